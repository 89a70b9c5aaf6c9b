// Reading answer-set terms. Functions and tuples that are still open are
// kept on an explicit stack instead of the call stack. Strings are taken as
// UTF-8; a byte that is not part of well-formed UTF-8 is read as the Latin-1
// character that it stands for.
#include "util/answer_set_terms.h"

#include <cctype>
#include <vector>

#include "util/prolog_syntax.h"
#include "util/utf8.h"

using terms::kind;
using terms::term_tree;

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_identifier_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'';
}

[[noreturn]] void fail(size_t pos, const std::string& what) {
  throw terms::syntax_error("column " + std::to_string(pos + 1) + ": " + what);
}

void skip_blanks(const std::string& text, size_t& pos) {
  while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
}

std::string without_leading_zeros(const std::string& digits) {
  size_t nz = digits.find_first_not_of('0');
  return nz == std::string::npos ? "0" : digits.substr(nz);
}

// "-" followed by digits: an integer in decimal, "-0" being 0.
std::string integer_text(bool negative, const std::string& digits) {
  std::string d = without_leading_zeros(digits);
  return negative && d != "0" ? "-" + d : d;
}

std::string read_string(const std::string& text, size_t& pos) {
  std::string out;
  ++pos;
  while (true) {
    if (pos >= text.size()) fail(pos, "unterminated string");
    char c = text[pos++];
    if (c == '"') return utf8::well_formed(out);
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) fail(pos, "unterminated string");
    char e = text[pos++];
    if (e == 'n')
      out += '\n';
    else if (e == '"' || e == '\\')
      out += e;
    else
      fail(pos - 2, std::string("unknown escape \\") + e + " in a string");
  }
}

// The number that zivor__num("<literal>") carries: the integer itself, or
// zivor__dec(M, E) for a decimal literal; false when the literal is neither.
bool exact_number(const std::string& literal, term_tree& tree, size_t& node) {
  size_t i = literal[0] == '-' ? 1 : 0;
  size_t int_start = i;
  while (i < literal.size() && is_digit(literal[i])) ++i;
  if (i == int_start) return false;
  std::string int_part = literal.substr(int_start, i - int_start);
  bool negative = int_start == 1;
  if (i == literal.size()) {
    node = tree.add_number(integer_text(negative, int_part));
    return true;
  }
  if (literal[i] != '.') return false;
  size_t frac_start = ++i;
  while (i < literal.size() && is_digit(literal[i])) ++i;
  if (i == frac_start || i != literal.size()) return false;
  std::string frac = literal.substr(frac_start);
  size_t m = tree.add_number(integer_text(negative, int_part + frac));
  size_t e = tree.add_number(std::to_string(frac.size()));
  node = tree.add(kind::compound, terms::ASP_DECIMAL, {m, e});
  return true;
}

struct open_term {
  std::string name;  // empty for a tuple
  bool negated;
  std::vector<size_t> args;
  bool trailing_comma = false;  // (a,) is a tuple of one
};

size_t close_term(open_term& t, term_tree& tree) {
  if (!t.name.empty()) {
    if (t.name == terms::ASP_NUMBER && t.args.size() == 1 && tree.is(t.args[0], terms::ASP_STRING, 1)) {
      size_t node;
      if (exact_number(tree[tree[t.args[0]].args[0]].text, tree, node)) return node;
    }
    return tree.add(kind::compound, t.name, std::move(t.args));
  }
  if (t.args.size() == 1 && !t.trailing_comma) return t.args[0];  // a term in brackets
  if (t.args.size() == 2) return tree.add(kind::compound, ",", std::move(t.args));
  return tree.add(kind::compound, terms::ASP_TUPLE, std::move(t.args));
}

size_t negation(size_t node, term_tree& tree) { return tree.add(kind::compound, "-", {node}); }

}  // namespace

size_t read_answer_set_term(const std::string& text, size_t& pos, term_tree& tree) {
  std::vector<open_term> open;
  while (true) {
    skip_blanks(text, pos);
    if (pos >= text.size()) fail(pos, "term expected");
    bool negated = false;
    if (text[pos] == '-') {
      negated = true;
      ++pos;
    }
    if (pos >= text.size()) fail(pos, "term expected");
    char c = text[pos];
    size_t node;
    if (is_digit(c)) {
      size_t b = pos;
      while (pos < text.size() && is_digit(text[pos])) ++pos;
      node = tree.add_number(integer_text(negated, text.substr(b, pos - b)));
      negated = false;
    } else if (c == '"') {
      size_t s = tree.add_atom(read_string(text, pos));
      node = tree.add(kind::compound, terms::ASP_STRING, {s});
    } else if (text.compare(pos, 4, "#sup") == 0 || text.compare(pos, 4, "#inf") == 0) {
      node = tree.add_atom(text.substr(pos, 4));
      pos += 4;
    } else if (c == '_' || std::islower(static_cast<unsigned char>(c))) {
      size_t b = pos;
      while (pos < text.size() && text[pos] == '_') ++pos;
      if (pos >= text.size() || !std::islower(static_cast<unsigned char>(text[pos])))
        fail(b, "constant expected");
      while (pos < text.size() && is_identifier_char(text[pos])) ++pos;
      std::string name = text.substr(b, pos - b);
      if (pos < text.size() && text[pos] == '(' && text.compare(pos, 2, "()") != 0) {
        ++pos;
        open.push_back(open_term{name, negated, {}});
        continue;
      }
      if (pos < text.size() && text[pos] == '(') pos += 2;  // f() is the constant f
      node = tree.add_atom(name);
    } else if (c == '(') {
      ++pos;
      skip_blanks(text, pos);
      if (pos < text.size() && text[pos] == ')') {
        ++pos;
        node = tree.add_atom(terms::ASP_TUPLE);
      } else {
        open.push_back(open_term{"", negated, {}});
        continue;
      }
    } else {
      fail(pos, std::string("unexpected character '") + c + "'");
    }
    if (negated) node = negation(node, tree);
    // The term is complete: it is an argument of the innermost open term,
    // which it may close, and so on outwards.
    while (true) {
      if (open.empty()) return node;
      open_term& top = open.back();
      top.args.push_back(node);
      skip_blanks(text, pos);
      if (pos >= text.size()) fail(pos, "')' expected");
      if (text[pos] == ',') {
        ++pos;
        skip_blanks(text, pos);
        if (!(top.name.empty() && top.args.size() == 1 && pos < text.size() && text[pos] == ')'))
          break;  // the next argument follows
        top.trailing_comma = true;
      } else if (text[pos] != ')') {
        fail(pos, "')' or ',' expected");
      }
      ++pos;
      node = close_term(top, tree);
      if (top.negated) node = negation(node, tree);
      open.pop_back();
    }
  }
}
