/*
 * Writes a term back as answer-set text by recursion over its kind. Integers within 32 bits are
 * written as digits, and larger ones are wrapped in zivor__num("..."). Atoms are written bare when
 * they read as constants, and in quotes otherwise. Compounds first get their special forms
 * (decimals, strings, unary minus, tuples), and every other compound is written as a name followed
 * by its arguments in brackets.
 */
#include "translator/asp_text.h"

#include <cctype>

namespace pelvane {

namespace {

// A constant of the answer-set language: a lower-case letter or underscore
// first, then letters, digits, underscores and primes.
bool plain_name(const std::string& s) {
  if (s.empty() || !(std::islower(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '\'') return false;
  return true;
}

std::string string_text(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out + "\"";
}

bool is_int32(const term& t) {
  // These are the bounds of a signed 32-bit integer.
  return t.kind == term::integer && t.value >= -2147483648LL && t.value <= 2147483647LL;
}

}  // namespace

std::string decimal_text(const term& mantissa, long long exponent) {
  std::string digits = to_text(mantissa);
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  // For M = -125 and E = 3, "125" is padded to "0125", and the point goes before the last three
  // digits: "0.125", then "-0.125".
  if (static_cast<long long>(digits.size()) < exponent + 1)
    digits.insert(0, static_cast<size_t>(exponent + 1) - digits.size(), '0');
  digits.insert(digits.size() - static_cast<size_t>(exponent), ".");
  return (negative ? "-" : "") + digits;
}

std::string asp_text(const term& t) {
  std::string out;
  append_asp_text(t, out);
  return out;
}

void append_asp_text(const term& t, std::string& out) {
  switch (t.kind) {
    case term::integer:
      if (is_int32(t)) {
        out += t.digits;
      } else {
        out += "zivor__num(\"" + t.digits + "\")";
      }
      return;
    case term::atom:
      // The bare atom zivor__tuple stands for the empty tuple "()".
      if (t.name == "zivor__tuple")
        out += "()";
      else if (plain_name(t.name) || t.name == "#sup" || t.name == "#inf")
        out += t.name;
      else
        out += string_text(t.name);
      return;
    case term::compound:
      break;
  }
  // Only a non-negative integer exponent is written as a decimal; other zivor__dec terms fall
  // through to the plain form.
  if (t.is_callable("zivor__dec", 2) && t.args[1].kind == term::integer && t.args[1].value >= 0) {
    out += "zivor__num(\"" + decimal_text(t.args[0], t.args[1].value) + "\")";
    return;
  }
  if (t.is_callable("zivor__str", 1) && t.args[0].kind == term::atom) {
    out += string_text(t.args[0].name);
    return;
  }
  std::vector<const term*> items;
  // ','(a, ','(b, c)) is flattened to the items a, b, c, the last one being the first tail that is
  // not a two-argument "," compound.
  if (t.name == "," && t.arity() == 2) {  // a tuple (a,b,c) is ','(a, ','(b, c))
    for (const term* r = &t; ; r = &r->args[1]) {
      if (r->name != "," || r->arity() != 2 || r->kind != term::compound) {
        items.push_back(r);
        break;
      }
      items.push_back(&r->args[0]);
    }
  } else {
    // A one-element tuple keeps its comma, as "(x,)", so that it is not read as a term in
    // brackets.
    if (t.name == "zivor__tuple" && t.arity() == 1) {
      out += "(";
      append_asp_text(t.args[0], out);
      out += ",)";
      return;
    }
    if (t.name == "-" && t.arity() == 1) {
      out += "-";
      append_asp_text(t.args[0], out);
      return;
    }
    // A zivor__tuple of any other arity gets brackets without a name.
    if (t.name != "zivor__tuple") out += t.name;
    for (const term& a : t.args) items.push_back(&a);
  }
  out += "(";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ",";
    append_asp_text(*items[i], out);
  }
  out += ")";
}

}  // namespace pelvane
