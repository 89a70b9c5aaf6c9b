/*
 * Computes each minimize or maximize objective of an answer set as an exact rational, from the
 * values that the solver's result lines give its variables, and formats it for printing. Value
 * texts are first parsed into a table keyed by variable name. The evaluator walks each objective
 * term recursively, looks up variables in that table, and combines results with fraction
 * arithmetic. Every step goes through make, which reduces the fraction and rejects division by
 * zero and magnitudes of 2^100 or more.
 */
#include "output/constraint_objective.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "util/ground_terms.h"
#include "util/prolog_syntax.h"

namespace {

using big = __int128;

// Magnitudes up to 2^100 stay exact through one more product.
const big LIMIT = static_cast<big>(1) << 100;

// An exact rational, in lowest terms with a positive denominator; decimal
// when a decimal took part, so that the value prints as a decimal.
struct exact {
  big num = 0, den = 1;
  bool decimal = false;
};

// Euclid on magnitudes; gcd(0, d) is d, so make turns any zero into 0/1.
big gcd(big a, big b) {
  if (a < 0) a = -a;
  while (b != 0) {
    big t = a % b;
    a = b;
    b = t < 0 ? -t : t;
  }
  return a;
}

std::optional<exact> make(big num, big den, bool decimal) {
  if (den == 0) return std::nullopt;
  // Moves the sign to the numerator so the denominator is always positive, which the
  // cross-multiplied comparison in min and max relies on.
  if (den < 0) num = -num, den = -den;
  big g = gcd(num, den);
  if (g > 1) num /= g, den /= g;
  if (num >= LIMIT || num <= -LIMIT || den >= LIMIT) return std::nullopt;
  return exact{num, den, decimal};
}

// An integer or a decimal literal ("3", "-4", "1.25").
std::optional<exact> number_text(const std::string& s) {
  // A lone "-" has no digits and is rejected. A second '.' falls through to the digit test and is
  // rejected too.
  size_t i = s[0] == '-' ? 1 : 0;
  if (i >= s.size()) return std::nullopt;
  big num = 0, den = 1;
  bool point = false;
  for (; i < s.size(); ++i) {
    if (s[i] == '.' && !point) {
      point = true;
      continue;
    }
    if (s[i] < '0' || s[i] > '9' || num >= LIMIT || den >= LIMIT) return std::nullopt;
    num = num * 10 + (s[i] - '0');
    // Each digit after the point scales the denominator: "1.25" gives 125/100, which make reduces
    // to 5/4 marked decimal.
    if (point) den *= 10;
  }
  return make(s[0] == '-' ? -num : num, den, point);
}

// A printed value: a number, or rat(N,D).
std::optional<exact> value_text(const std::string& s) {
  if (s.empty()) return std::nullopt;
  term_parts t = split_term(s);
  if (t.name == "rat" && t.args.size() == 2) {
    auto n = number_text(t.args[0]), d = number_text(t.args[1]);
    // Both arguments must be integers, and the result is not decimal, so it prints back as
    // rat(N,D).
    if (!n || !d || n->den != 1 || d->den != 1) return std::nullopt;
    return make(n->num, d->num, false);
  }
  return t.args.empty() ? number_text(s) : std::nullopt;
}

class evaluator {
 public:
  explicit evaluator(std::map<std::string, exact> values) : values_(std::move(values)) {}

  // The value of the expression as the answer set writes it.
  std::optional<exact> operator()(const std::string& text) const {
    // Variable names are checked before numbers, so a name that looks like a number still takes
    // its solved value.
    if (auto v = values_.find(text); v != values_.end()) return v->second;
    term_parts t = split_term(text);
    if (t.args.empty()) return number_text(text);
    if (t.name == "zivor__num" && t.args.size() == 1 && t.args[0].size() >= 2)
      return number_text(t.args[0].substr(1, t.args[0].size() - 2));
    std::vector<exact> a;
    for (const std::string& arg : t.args) {
      auto v = (*this)(arg);
      if (!v) return std::nullopt;
      a.push_back(*v);
    }
    bool decimal = false;
    // The result is decimal if any operand is, so 1.5 plus 1 prints as 2.5 and not as rat(5,2).
    for (const exact& e : a) decimal = decimal || e.decimal;
    auto is = [&](const char* name, size_t n) { return t.name == name && a.size() == n; };
    if (is("zivor__pl", 2)) return make(a[0].num * a[1].den + a[1].num * a[0].den, a[0].den * a[1].den, decimal);
    if (is("zivor__mn", 2)) return make(a[0].num * a[1].den - a[1].num * a[0].den, a[0].den * a[1].den, decimal);
    if (is("zivor__tm", 2)) return make(a[0].num * a[1].num, a[0].den * a[1].den, decimal);
    if (is("zivor__dv", 2)) return make(a[0].num * a[1].den, a[0].den * a[1].num, decimal);
    if (is("zivor__neg", 1)) return make(-a[0].num, a[0].den, decimal);
    if (is("zivor__abs", 1)) return make(a[0].num < 0 ? -a[0].num : a[0].num, a[0].den, decimal);
    if (is("zivor__max", 2) || is("zivor__min", 2)) {
      bool first_less = a[0].num * a[1].den < a[1].num * a[0].den;
      // Example: max(1/2, 2/3) compares 1*3 < 2*4 is false... compares 3 < 4, which is true, so
      // max picks a[1] (2/3) and min picks a[0].
      const exact& pick = (t.name == "zivor__max") == first_less ? a[1] : a[0];
      return make(pick.num, pick.den, decimal);
    }
    return std::nullopt;
  }

 private:
  std::map<std::string, exact> values_;
};

std::string digits(big v) {
  if (v == 0) return "0";
  std::string s;
  bool negative = v < 0;
  if (negative) v = -v;
  for (; v > 0; v /= 10) s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
  return negative ? "-" + s : s;
}

objective_value shown(const exact& e) {
  // Whole values print as integers even when decimal, so 5/1 prints as 5.
  if (e.den == 1) return {digits(e.num), true};
  if (e.decimal) {
    char text[64];
    // 5/4 prints as 1.25; this is the one inexact step.
    std::snprintf(text, sizeof text, "%.15g",
                  static_cast<double>(e.num) / static_cast<double>(e.den));
    return {text, true};
  }
  // Exact fractions such as 1/3 print as rat(1,3), which is not a JSON number.
  return {"rat(" + digits(e.num) + "," + digits(e.den) + ")", false};
}

}  // namespace

std::vector<objective_value> constraint_objectives(const std::vector<std::string>& atoms,
                                                   const std::vector<result_element>& values) {
  std::map<std::string, exact> by_name;
  for (const result_element& e : values) {
    // Only elements that assign a value enter the table; values that cannot be parsed are left
    // out, so objectives using them fail.
    if (!e.is_value) continue;
    auto v = value_text(terms::write_term_text(e.tree, e.value, terms::term_style::user_text));
    if (v) by_name[terms::write_term_text(e.tree, e.name, terms::term_style::user_text)] = *v;
  }
  evaluator evaluate(std::move(by_name));
  std::vector<objective_value> found;
  for (const std::string& atom : atoms) {
    term_parts option = split_term(atom);
    // Atoms other than label_option(minimize(E)) or label_option(maximize(E)) are skipped.
    if (option.name != "label_option" || option.args.size() != 1) continue;
    term_parts goal = split_term(option.args[0]);
    if ((goal.name != "minimize" && goal.name != "maximize") || goal.args.size() != 1) continue;
    auto v = evaluate(goal.args[0]);
    // A single objective that cannot be evaluated empties the whole result.
    if (!v) return {};
    found.push_back(shown(*v));
  }
  return found;
}
