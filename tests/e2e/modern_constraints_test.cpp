// Constraint programs written in the grounder's modern language: every
// solution zivor prints equals one found by a brute-force enumeration here,
// with the quick translator and with the Prolog translator.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using solution = std::set<std::string>;
using solution_set = std::multiset<solution>;

// The items of the printed solutions that carry values, and the atoms named
// in keep.
solution_set printed(const std::string& out, const std::set<std::string>& keep) {
  // Any Prolog internals left in the output fail the test, for every case and translator alike.
  EXPECT_EQ(ztest::prolog_internals(out), "") << out;
  solution_set result;
  for (const auto& s : ztest::one_per_line(out)) {
    solution items;
    // Only value items such as x=2 and the atoms in keep are compared; required(...) atoms are
    // left out even when they contain '=', as in required(w(I) = 0).
    for (const auto& a : s)
      if ((a.find('=') != std::string::npos && a.rfind("required(", 0) != 0) || keep.count(a)) items.insert(a);
    // A multiset keeps duplicates: in the choice case, x=2,y=0 satisfies both the x >= 1 and the x
    // >= 2 choice, so it is expected twice, once per answer set.
    result.insert(items);
  }
  return result;
}

// Every tuple of values in lo..hi for n variables.
void each_tuple(int n, int lo, int hi, const std::function<void(const std::vector<int>&)>& f) {
  // The tuple counts like an odometer from all lo, with element 0 turning fastest.
  std::vector<int> t(static_cast<size_t>(n), lo);
  for (;;) {
    f(t);
    int k = 0;
    while (k < n && t[static_cast<size_t>(k)] == hi) t[static_cast<size_t>(k++)] = lo;
    // Every element at hi means all tuples were passed to f: (hi-lo+1)^n calls, so 3 variables
    // over 0..6 give 343.
    if (k == n) return;
    ++t[static_cast<size_t>(k)];
  }
}

// The item has the name=value form that printed picks out of the output.
std::string item(const std::string& name, int value) { return name + "=" + std::to_string(value); }

struct program_case {
  const char* name;
  std::string text;
  std::set<std::string> keep;            // atoms compared besides the values
  // The brute-force enumeration gives the solutions the program must have.
  std::function<solution_set()> expected;
};

std::vector<program_case> cases() {
  return {
      {"StepsNamedByTermArithmetic",
       "cspdomain(fd).\n"
       "step(0..2).\n"
       "cspvar(t(N), 0, 6) :- step(N).\n"
       "required(t(N+1) - t(N) >= 2) :- step(N), step(N+1).\n"
       "required(t(0) >= 1).\n",
       {},
       [] {
         solution_set s;
         // The three tests mirror the required rules: each step at least 2 after the one before,
         // and t(0) at least 1.
         each_tuple(3, 0, 6, [&](const std::vector<int>& t) {
           if (t[1] - t[0] >= 2 && t[2] - t[1] >= 2 && t[0] >= 1)
             s.insert({item("t(0)", t[0]), item("t(1)", t[1]), item("t(2)", t[2])});
         });
         return s;
       }},
      {"ChoiceWithBoundAndAVariableNamedMin",
       "item(a; b; c).\n"
       "{ use(I) : item(I) } = 2.\n"
       "cspvar(w(I), 0, 2) :- item(I).\n"
       "cspvar(min, 0, 2).\n"
       "required(w(I) > min) :- use(I).\n"
       "required(w(I) = 0) :- item(I), not use(I).\n"
       "required(abs(w(a) - w(b)) <= 1).\n"
       "required(max(w(b), w(c)) >= 2).\n",
       {"use(a)", "use(b)", "use(c)"},
       [] {
         solution_set s;
         const char* names[] = {"a", "b", "c"};
         // Exactly two of the three items are used, so each solution leaves out one item, named by
         // its index here.
         for (int unused = 0; unused < 3; ++unused)
           each_tuple(4, 0, 2, [&](const std::vector<int>& v) {  // w(a), w(b), w(c), min
             for (int k = 0; k < 3; ++k)
               if (k == unused ? v[k] != 0 : v[k] <= v[3]) return;
             if (std::abs(v[0] - v[1]) > 1 || std::max(v[1], v[2]) < 2) return;
             // use atoms are added only for the two items chosen, as keep compares them.
             solution sol{item("w(a)", v[0]), item("w(b)", v[1]), item("w(c)", v[2]), item("min", v[3])};
             for (int k = 0; k < 3; ++k)
               if (k != unused) sol.insert(std::string("use(") + names[k] + ")");
             s.insert(sol);
           });
         return s;
       }},
      {"ConstraintsChosenInChoiceElementsAndConditions",
       "cspvar(x, 0, 3). cspvar(y, 0, 3).\n"
       "lim(1..2).\n"
       "{ required(x >= L) : lim(L) ; required(y >= 2) } = 1.\n"
       "required(x + y <= 3).\n"
       "high :- required(y >= 2).\n"
       "every :- required(x >= L) : lim(L).\n",
       {"high", "every"},
       [] {
         solution_set s;
         for (int choice = 1; choice <= 3; ++choice)  // x >= 1, x >= 2, y >= 2
           each_tuple(2, 0, 3, [&](const std::vector<int>& v) {
             // Choices 1 and 2 stand for x >= choice; choice 3 stands for y >= 2.
             if (v[0] + v[1] > 3 || (choice < 3 && v[0] < choice) || (choice == 3 && v[1] < 2)) return;
             solution sol{item("x", v[0]), item("y", v[1])};
             // every is never expected: with exactly one element chosen, x >= 1 and x >= 2 are
             // never required together.
             if (choice == 3) sol.insert("high");
             s.insert(sol);
           });
         return s;
       }},
      {"DisjunctionOfConstraintsWithGrounderModulo",
       "n(1..4).\n"
       "cspvar(v(N), 0, 2) :- n(N).\n"
       "even(N) :- n(N), N \\ 2 = 0.\n"
       "required(v(N) != v(N+1)) :- n(N), n(N+1).\n"
       "required(v(N) = 0) ; required(v(N) = 2) :- even(N).\n",
       {},
       [] {
         solution_set s;
         each_tuple(4, 0, 2, [&](const std::vector<int>& v) {
           for (int k = 0; k < 3; ++k)
             if (v[k] == v[k + 1]) return;
           // The even indices 2 and 4 are v[1] and v[3]; they must be 0 or 2.
           if ((v[1] != 0 && v[1] != 2) || (v[3] != 0 && v[3] != 2)) return;
           s.insert({item("v(1)", v[0]), item("v(2)", v[1]), item("v(3)", v[2]), item("v(4)", v[3])});
         });
         return s;
       }},
  };
}

// gtest then shows the case name instead of the bytes of the struct.
void PrintTo(const program_case& c, std::ostream* os) { *os << c.name; }

class ModernConstraints : public testing::TestWithParam<program_case> {};

TEST_P(ModernConstraints, PrintedSolutionsEqualBruteForce) {
  const program_case& c = GetParam();
  const solution_set want = c.expected();
  // A brute force with no solutions would let a run that prints nothing pass.
  ASSERT_FALSE(want.empty());
  ztest::scratch_dir dir;
  const std::string file = dir.write("prog.lp", c.text);
  // The empty config runs the quick translator and --no-quick-trans runs the Prolog translator.
  for (const char* config : {"", "--no-quick-trans"}) {
    ztest::result r = e2e::run_zivor(std::string("-q -n 0 --tarnex ") + config + " " + ztest::q(file));
    EXPECT_EQ(r.status, 0) << config << "\n" << r.out << r.err;
    EXPECT_EQ(printed(r.out, c.keep), want) << config << "\n" << r.out;
  }
}

// Each case name becomes the test name, so it must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Programs, ModernConstraints, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<program_case>& info) { return info.param.name; });

}  // namespace
