// Values worked out exactly in the tests: fractions for the rationals, the
// float text Prolog prints, and the optimum of a small linear problem found
// by trying every point of a grid.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace etest {

// Exact fractions, for the values over the rationals.
struct fraction {
  long long n, d;
  fraction(long long num = 0, long long den = 1) : n(num), d(den) {
    if (d < 0) n = -n, d = -d;
    long long g = std::gcd(n < 0 ? -n : n, d);
    if (g > 1) n /= g, d /= g;
  }
  friend fraction operator+(fraction a, fraction b) { return {a.n * b.d + b.n * a.d, a.d * b.d}; }
  friend fraction operator-(fraction a, fraction b) { return {a.n * b.d - b.n * a.d, a.d * b.d}; }
  friend fraction operator*(fraction a, fraction b) { return {a.n * b.n, a.d * b.d}; }
  friend fraction operator/(fraction a, fraction b) { return {a.n * b.d, a.d * b.n}; }
  friend bool operator<(fraction a, fraction b) { return a.n * b.d < b.n * a.d; }
  // As the front end writes a rational: rat(N,D), or the integer.
  std::string text() const {
    return d == 1 ? std::to_string(n) : "rat(" + std::to_string(n) + "," + std::to_string(d) + ")";
  }
};

// A decimal as written (-0.125, 3.0, 4): the exact fraction it stands for.
inline fraction decimal_fraction(const std::string& text) {
  size_t dot = text.find('.');
  if (dot == std::string::npos) return fraction(std::stoll(text));
  std::string digits = text.substr(0, dot) + text.substr(dot + 1);
  long long den = 1;
  for (size_t i = dot + 1; i < text.size(); ++i) den *= 10;
  return fraction(std::stoll(digits), den);
}

// A float as Prolog writes it: the shortest digits that read back the same.
inline std::string float_text(double v) {
  char buf[40];
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, v);
    if (std::strtod(buf, nullptr) == v) break;
  }
  std::string s = buf;
  if (s.find('.') == std::string::npos) s += ".0";
  return s;
}

// The optimum over a grid of halves that holds every vertex of the
// problem: the best point, which must be the only best one.
inline std::pair<fraction, fraction> grid_optimum(
    const std::function<bool(fraction, fraction)>& feasible,
    const std::function<fraction(fraction, fraction)>& objective, bool maximize) {
  std::vector<std::pair<fraction, fraction>> best;
  fraction best_value;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) {
      fraction x(i, 2), y(j, 2);
      if (!feasible(x, y)) continue;
      fraction v = objective(x, y);
      bool better = best.empty() || (maximize ? best_value < v : v < best_value);
      bool equal = !best.empty() && !(best_value < v) && !(v < best_value);
      if (better) best.clear(), best_value = v;
      if (better || equal) best.emplace_back(x, y);
    }
  EXPECT_EQ(best.size(), 1u);
  return best.at(0);
}

}  // namespace etest
