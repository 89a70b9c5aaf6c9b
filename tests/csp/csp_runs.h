// Running zivor on constraint programs in the tests: the translation
// configurations, and brute-force enumerations to compare the printed
// solutions with.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run.h"

namespace ctest {

using solution_set = std::multiset<std::set<std::string>>;

// Calls f on every tuple of the ranges.
inline void each_tuple(const std::vector<std::pair<int, int>>& ranges,
                       const std::function<void(const std::vector<int>&)>& f) {
  std::vector<int> t;
  std::function<void(size_t)> rec = [&](size_t i) {
    if (i == ranges.size()) return f(t);
    for (int v = ranges[i].first; v <= ranges[i].second; ++v) {
      t.push_back(v);
      rec(i + 1);
      t.pop_back();
    }
  };
  rec(0);
}

// Brute force: the items name=value of every tuple that passes ok.
inline solution_set enumerate(const std::vector<std::string>& names,
                              const std::vector<std::pair<int, int>>& ranges,
                              const std::function<bool(const std::vector<int>&)>& ok,
                              const std::set<std::string>& extra = {}) {
  solution_set out;
  each_tuple(ranges, [&](const std::vector<int>& t) {
    if (!ok(t)) return;
    std::set<std::string> s = extra;
    for (size_t i = 0; i < names.size(); ++i) s.insert(names[i] + "=" + std::to_string(t[i]));
    out.insert(s);
  });
  return out;
}

// The items of the printed solutions that carry values, and the atoms named
// in keep. An answer that shows the Prolog system's inner workings (a
// variable, a predicate of a solver) is a failure of the test.
inline solution_set printed(const std::string& out, const std::set<std::string>& keep = {}) {
  EXPECT_EQ(ztest::prolog_internals(out), "") << out;
  solution_set result;
  for (const auto& s : ztest::one_per_line(out)) {
    std::set<std::string> items;
    for (const auto& a : s) {
      bool value = a.find_first_of("=<>") != std::string::npos && a.rfind("required(", 0) != 0;
      if (value || keep.count(a)) items.insert(a);
    }
    result.insert(items);
  }
  return result;
}

inline std::string example(const std::string& name) {
  return ztest::source_dir() + "/examples/" + name;
}

inline ztest::result zivor(const std::string& args) {
  return ztest::run(ztest::q(ztest::zivor()) + " " + args);
}

// The translation configurations the examples run in: quick or Prolog
// translator, separate or combined, and the three kinds of Prolog system.
inline const char* const CONFIGURATIONS[] = {
    "",                                                 // quick, separate
    "--no-quick-trans",                                 // Prolog translator, separate
    "--no-separate-translation-step",                   // combined
    "--no-separate-translation-step --no-quick-trans",  // combined
    "--sicstus3",
    "--bprolog",
    "--bprolog --no-quick-trans",
};

}  // namespace ctest
