// The Prolog front ends "sicstus" and "bp": loading and running programs,
// labeling/2, reification, the global constraints, clpq/clpr, fdbg and the
// B-Prolog dialect, each checked against answers computed here.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "prolog_run.h"
#include "support/case_names.h"

// Declared for posix_spawn, which passes the test's own environment on to the launcher.
extern char** environ;

namespace {

using ptest::ints;
using ptest::tagged;
using Tuple = std::vector<int>;

// ---- labeling/2 on 8-queens ------------------------------------------------

std::set<Tuple> queens_by_search() {
  // Brute force over all 8! = 40320 permutations of 1..8. A permutation already puts one queen per
  // row and per column, so only diagonals are checked: queens i and j clash when their column
  // difference equals their row distance j - i. Starting sorted, next_permutation visits each
  // order once.
  std::set<Tuple> out;
  Tuple q = {1, 2, 3, 4, 5, 6, 7, 8};
  do {
    bool ok = true;
    for (int i = 0; i < 8 && ok; ++i)
      for (int j = i + 1; j < 8 && ok; ++j) ok = std::abs(q[i] - q[j]) != j - i;
    if (ok) out.insert(q);
  } while (std::next_permutation(q.begin(), q.end()));
  return out;
}

// mysel always takes the leftmost variable, and myenum tries the smallest value first and then
// excludes it, so these keep the smallest-first order. count_event increments the events flag on
// each labeling hook call, and the program prints that flag after the search.
const char* const QUEENS = R"(
:- use_module(library(clpfd)).
:- use_module(library(fdbg)).
queens(Qs, Opts) :- length(Qs, 8), domain(Qs, 1, 8), safe(Qs), labeling(Opts, Qs).
safe([]).
safe([Q|Qs]) :- noatt(Q, Qs, 1), safe(Qs).
noatt(_, [], _).
noatt(Q, [Q1|Qs], D) :- Q #\= Q1, Q #\= Q1 + D, Q #\= Q1 - D, D1 is D + 1, noatt(Q, Qs, D1).
mysel([X|Xs], X, Xs).
myenum(X, _, BB0, BB) :- fd_min(X, Min), ( first_bound(BB0, BB), X #= Min ; later_bound(BB0, BB), X #\= Min ).
count_event(_, _, _) :- flag(events, N, N + 1).
show(Qs) :- atomic_list_concat(Qs, ',', A), write(A), nl.
)";

// One labeling run; the options text goes into labeling/2 unchanged.
struct labeling_case {
  std::string options;
  bool hook;  // a labeling hook forces the front end's own search loop
  int order;  // 1: first solution is the smallest, -1: the largest, 0: not checked
};

class QueensLabeling : public ::testing::TestWithParam<labeling_case> {};

TEST_P(QueensLabeling, FindsAll92SolutionsOnce) {
  const auto& c = GetParam();
  ztest::scratch_dir dir;
  // Every solution is printed as one comma-separated line, followed by a single events(N) line
  // with the number of hook calls.
  std::string prog = std::string(QUEENS) +
                     (c.hook ? ":- fdbg_on([labeling_hook(count_event)]).\n" : "") +
                     ":- forall(queens(Qs, " + c.options + "), show(Qs)),"
                     " flag(events, N, N), write(events(N)), nl, halt.\n";
  auto r = ptest::sicstus(dir, prog);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<Tuple> found;
  // Only the events line starts with 'e'; all other non-empty lines are solutions.
  for (const auto& l : ztest::lines(r.out))
    if (!l.empty() && l[0] != 'e') found.push_back(ints(l));
  std::set<Tuple> distinct(found.begin(), found.end());
  EXPECT_EQ(found.size(), distinct.size()) << "a solution came twice";
  EXPECT_EQ(distinct, queens_by_search());
  ASSERT_FALSE(found.empty());
  // The set sorts tuples lexicographically, so its first and last elements are the smallest and
  // largest solutions. Rows with order 0 may start anywhere.
  if (c.order == 1) {
    EXPECT_EQ(found.front(), *distinct.begin());
  }
  if (c.order == -1) {
    EXPECT_EQ(found.front(), *distinct.rbegin());
  }
  // A nonzero count means the hook was called, which must happen exactly when the row installs the
  // hook.
  bool events = r.out.find("events(0)") == std::string::npos;
  EXPECT_EQ(events, c.hook) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Options, QueensLabeling,
    ::testing::Values(labeling_case{"[]", false, 1}, labeling_case{"[leftmost,step,up]", false, 1},
                      labeling_case{"[down]", false, -1}, labeling_case{"[ff]", false, 0},
                      labeling_case{"[ffc,bisect]", false, 0}, labeling_case{"[min,enum]", false, 0},
                      labeling_case{"[max,bisect,down]", false, 0}, labeling_case{"[all]", false, 1},
                      labeling_case{"[variable(mysel),value(myenum)]", false, 1},
                      labeling_case{"[variable(mysel)]", false, 1},
                      labeling_case{"[value(myenum)]", false, 1},
                      labeling_case{"[discrepancy(1000)]", false, 1},
                      labeling_case{"[leftmost,step]", true, 1},
                      labeling_case{"[leftmost,enum,down]", true, -1},
                      labeling_case{"[leftmost,bisect]", true, 1},
                      labeling_case{"[ff,step,down]", true, 0}, labeling_case{"[ffc,enum]", true, 0},
                      labeling_case{"[min,bisect,down]", true, 0}, labeling_case{"[max,step]", true, 0},
                      labeling_case{"[variable(mysel),value(myenum)]", true, 1}),
    ztest::named_by([](const labeling_case& c) {
      // Gives the empty option list a readable test name.
      return (c.options == "[]" ? "no options" : c.options) + (c.hook ? " hook" : "");
    }));

// With discrepancy(D) the number of solutions may only grow with D. There is at most one with 0,
// fewer than all 92 with 4, and all 92 once the limit is 1000.
TEST(Labeling, DiscrepancyLimitsTheSearch) {
  ztest::scratch_dir dir;
  auto r = ptest::sicstus(
      dir, std::string(QUEENS) +
               ":- forall(member(D, [0, 2, 4, 8, 1000]), (findall(Q, queens(Q, [discrepancy(D)]), L),"
               " length(L, N), write(d(D, N)), nl)), halt.\n");
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<int> counts;
  for (const auto& l : ztest::lines(r.out)) {
    int d, n;
    // Lines that do not parse as d(D,N) are skipped; the size check below catches a missing one.
    if (std::sscanf(l.c_str(), "d(%d,%d)", &d, &n) == 2) counts.push_back(n);
  }
  ASSERT_EQ(counts.size(), 5u) << r.out;
  EXPECT_LE(counts[0], 1);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << r.out;
  EXPECT_LT(counts[2], 92);
  EXPECT_EQ(counts[4], 92);
}

TEST(Labeling, MinimizeAndMaximizeGiveTheOptimalSolutionsOnly) {
  ztest::scratch_dir dir;
  // forall over labeling prints every solution labeling yields, so a non-optimal one would show up
  // as an extra line.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpfd)).
p(X, Y) :- X in 0..4, Y in 0..4, X + Y #>= 3, X #\= Y.
:- forall((p(X, Y), labeling([minimize(2*X + Y)], [X, Y])), (write(min(X, Y)), nl)),
   forall((p(X, Y), labeling([ff, maximize(X - Y)], [X, Y])), (write(max(X, Y)), nl)),
   halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  // 2X+Y over X+Y>=3, X!=Y, 0..4: the minimum 3 only at (0,3); X-Y at most 4 only at (4,0).
  EXPECT_EQ(r.out, "min(0,3)\nmax(4,0)\n");
}

// Both goals must raise an error: one uses an unknown option, the other a variable with no finite
// domain. Each must give status 1, nothing on standard output and ERROR on standard error.
TEST(Labeling, BadOptionsAndInfiniteDomainsAreErrors) {
  ztest::scratch_dir dir;
  for (const std::string goal : {"X in 1..3, labeling([foo], [X])", "labeling([ff], [_])"}) {
    auto r = ptest::sicstus(dir, ":- use_module(library(clpfd)).\n:- " + goal + ".\n:- halt.\n");
    EXPECT_EQ(r.status, 1) << goal;
    EXPECT_EQ(r.out, "") << goal;
    EXPECT_NE(r.err.find("ERROR"), std::string::npos) << goal;
  }
}

// ---- reification and global constraints, against brute force -------------

// A case: a goal over the variables Vars (domains given), and the test of a
// tuple of values that it must accept exactly.
struct enum_case {
  std::string name;
  std::vector<std::pair<int, int>> domains;  // one per variable V1, V2, ...
  std::string goal;                           // uses V1, V2, ...
  std::function<bool(const Tuple&)> holds;
};

// Enumerates the Cartesian product of the domains depth first. go(i) tries each value for variable
// i, t holds the values chosen so far, and a full tuple is kept when holds accepts it. With
// domains 0..3, 0..3, 0..1 that is 4*4*2 = 32 tuples.
std::set<Tuple> tuples_by_search(const enum_case& c) {
  std::set<Tuple> out;
  Tuple t;
  std::function<void(size_t)> go = [&](size_t i) {
    if (i == c.domains.size()) {
      if (c.holds(t)) out.insert(t);
      return;
    }
    for (int v = c.domains[i].first; v <= c.domains[i].second; ++v) {
      t.push_back(v);
      go(i + 1);
      t.pop_back();
    }
  };
  go(0);
  return out;
}

// One Prolog run for all cases; each solution is a line "name:v1,v2,...".
std::map<std::string, std::set<Tuple>> tuples_by_front_end(const std::vector<enum_case>& cases,
                                                           const std::string& header,
                                                           bool bprolog) {
  // show/2 prints one solution as name:v1,v2,... for the parser below.
  std::string prog = header + "show(N, Vs) :- atomic_list_concat(Vs, ',', A), write(N:A), nl.\n";
  for (const auto& c : cases) {
    // For domains {0,3} and {0,1} this builds "V1,V2" and "V1 in 0..3, V2 in 0..1, ", which
    // precede the case's goal.
    std::string vars, doms;
    for (size_t i = 0; i < c.domains.size(); ++i) {
      std::string v = "V" + std::to_string(i + 1);
      vars += (i ? "," : "") + v;
      doms += v + " in " + std::to_string(c.domains[i].first) + ".." +
              std::to_string(c.domains[i].second) + ", ";
    }
    // Each case is its own directive, so no variable is shared between cases, and forall prints
    // every labeled solution.
    prog += ":- forall((Vs = [" + vars + "], " + doms + c.goal + ", labeling([], Vs)), show(" +
            c.name + ", Vs)).\n";
  }
  prog += ":- halt.\n";
  ztest::scratch_dir dir;
  auto r = bprolog ? ptest::bp(dir, prog) : ptest::sicstus(dir, prog);
  EXPECT_EQ(r.status, 0) << r.err;
  std::map<std::string, std::set<Tuple>> out;
  for (const auto& l : ztest::lines(r.out)) {
    auto colon = l.find(':');
    // Lines without a colon are ignored, and a case with no solutions leaves no key.
    if (colon != std::string::npos) out[l.substr(0, colon)].insert(ints(l.substr(colon + 1)));
  }
  return out;
}

void expect_same_solutions(const std::vector<enum_case>& cases, const std::string& header,
                           bool bprolog = false) {
  auto found = tuples_by_front_end(cases, header, bprolog);
  // operator[] gives an empty set for a case that printed nothing, which matches only when the
  // search also finds none.
  for (const auto& c : cases) EXPECT_EQ(found[c.name], tuples_by_search(c)) << c.name << ": " << c.goal;
}

TEST(Reification, ConnectivesAtAnyDepthAndConstraintsAsNumbers) {
  // V1 and V2 range over 0..3, and V3 is a truth value in 0..1.
  const std::vector<std::pair<int, int>> xyb = {{0, 3}, {0, 3}, {0, 1}};
  // Each holds states its connective in C++: implication as !a || b, equivalence as equal truth
  // values, exclusive or as unequal ones. In times_truth the reified V2 #= 3 counts as 0 or 1, so
  // (1,3,1) holds as 1 + 2 = 1 + 2.
  std::vector<enum_case> cases = {
      {"equiv", xyb, "V3 #<=> (V1 #> 2)", [](const Tuple& t) { return t[2] == (t[0] > 2); }},
      {"nested", xyb, "V3 #<=> ((V1 #> 1) #=> (V2 #= 1))",
       [](const Tuple& t) { return t[2] == (!(t[0] > 1) || t[1] == 1); }},
      {"swi_names", xyb, "V3 #<==> ((V1 #> 1) #==> (V2 #= 1))",
       [](const Tuple& t) { return t[2] == (!(t[0] > 1) || t[1] == 1); }},
      {"in_or", xyb, "(V1 #= 1 #<=> V3) #\\/ (V2 #= 2)",
       [](const Tuple& t) { return (t[0] == 1) == (t[2] == 1) || t[1] == 2; }},
      {"implied_by", xyb, "#\\ (V1 #= V2) #<= (V3 #= 1)",
       [](const Tuple& t) { return t[2] == 0 || t[0] != t[1]; }},
      {"exclusive_or", xyb, "(V1 #> 1) #\\ (V2 #> 1)", [](const Tuple& t) { return (t[0] > 1) != (t[1] > 1); }},
      {"not_equiv", xyb, "#\\ V3 #<=> (V1 #=< V2)",
       [](const Tuple& t) { return (t[2] == 0) == (t[0] <= t[1]); }},
      {"as_number", xyb, "V3 #= (V1 #> 2)", [](const Tuple& t) { return t[2] == (t[0] > 2); }},
      {"sum_of_truths", {{0, 3}, {0, 3}, {0, 2}}, "V3 #= (V1 #> 1) + (V2 #> 1)",
       [](const Tuple& t) { return t[2] == (t[0] > 1) + (t[1] > 1); }},
      {"times_truth", {{0, 3}, {0, 3}, {0, 3}}, "V1 + (V2 #= 3) * 2 #= V3 + 2",
       [](const Tuple& t) { return t[0] + (t[1] == 3) * 2 == t[2] + 2; }},
  };
  expect_same_solutions(cases, ":- use_module(library(clpfd)).\n");
}

TEST(GlobalConstraints, AgreeWithTheirDefinitions) {
  // A task with start s and duration d runs at the times s..s+d-1.
  auto running = [](int t, int s, int d) { return s <= t && t < s + d; };
  std::vector<enum_case> cases = {
      {"minimum", {{0, 3}, {0, 3}, {0, 3}, {0, 3}}, "minimum(V4, [V1,V2,V3])",
       [](const Tuple& t) { return t[3] == std::min({t[0], t[1], t[2]}); }},
      {"maximum", {{0, 3}, {0, 3}, {0, 3}, {0, 3}}, "maximum(V4, [V1,V2,V3])",
       [](const Tuple& t) { return t[3] == std::max({t[0], t[1], t[2]}); }},
      {"count_eq", {{0, 2}, {0, 2}, {0, 2}, {0, 3}}, "count(1, [V1,V2,V3], #=, V4)",
       [](const Tuple& t) { return t[3] == (t[0] == 1) + (t[1] == 1) + (t[2] == 1); }},
      {"count_geq", {{0, 2}, {0, 2}, {0, 2}, {0, 3}}, "count(2, [V1,V2,V3], #>=, V4)",
       [](const Tuple& t) { return (t[0] == 2) + (t[1] == 2) + (t[2] == 2) >= t[3]; }},
      {"assignment", {{1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 3}},
       "assignment([V1,V2,V3], [V4,V5,V6])",
       [](const Tuple& t) {
         // Each V(i) = j needs its inverse entry V(3+j) = i; for V1 = 2 that is V5 = 1.
         for (int i = 0; i < 3; ++i)
           if (t[3 + t[i] - 1] != i + 1) return false;
         return true;
       }},
      {"circuit2", {{1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}, {1, 4}},
       "circuit([V1,V2,V3,V4], [V5,V6,V7,V8])",
       [](const Tuple& t) {
         // Follows successors from node 1, stopping on return or after 5 steps. Only a return
         // after exactly 4 steps is one cycle through all nodes, as for successors (2,3,4,1).
         int at = 1, steps = 0;
         do {
           at = t[at - 1];
           ++steps;
         } while (at != 1 && steps <= 4);
         if (steps != 4) return false;
         // The second list must be the inverse of the first, as in assignment.
         for (int i = 0; i < 4; ++i)
           if (t[4 + t[i] - 1] != i + 1) return false;
         return true;
       }},
      {"serialized_var", {{0, 3}, {0, 3}, {1, 2}, {1, 2}}, "serialized([V1,V2], [V3,V4])",
       [](const Tuple& t) { return t[0] + t[2] <= t[1] || t[1] + t[3] <= t[0]; }},
      {"cumulative_var_limit", {{0, 3}, {0, 3}, {1, 2}, {1, 2}, {1, 3}},
       "cumulative([task(V1,2,_,V3,1), task(V2,2,_,V4,2)], [limit(V5)])",
       [&](const Tuple& t) {
         // Times 0..5 cover every start up to 3 plus duration 2. At each time, the heights V3 and
         // V4 of the running tasks must stay within the limit V5.
         for (int time = 0; time <= 5; ++time)
           if (running(time, t[0], 2) * t[2] + running(time, t[1], 2) * t[3] > t[4]) return false;
         return true;
       }},
      {"cumulative4", {{0, 3}, {0, 3}, {0, 3}}, "cumulative([V1,V2,V3], [2,2,1], [1,1,2], 2)",
       [&](const Tuple& t) {
         // Durations 2, 2, 1 and heights 1, 1, 2 against limit 2, so the third task cannot run
         // together with either of the others.
         for (int time = 0; time <= 5; ++time)
           if (running(time, t[0], 2) + running(time, t[1], 2) + 2 * running(time, t[2], 1) > 2)
             return false;
         return true;
       }},
      {"scalar_product5", {{0, 3}, {0, 3}, {0, 5}}, "scalar_product([2,3], [V1,V2], #=<, V3, [])",
       [](const Tuple& t) { return 2 * t[0] + 3 * t[1] <= t[2]; }},
      {"domain3", {{-5, 5}, {-5, 5}}, "domain([V1,V2], -1, 1), V1 #< V2",
       [](const Tuple& t) { return t[0] >= -1 && t[1] <= 1 && t[0] < t[1]; }},
  };
  expect_same_solutions(cases, ":- use_module(library(clpfd)).\n");
}

// Integer arithmetic as SICStus defines it: / truncates toward zero, mod
// takes the sign of the divisor, rem that of the dividend; a power with a
// negative exponent has an integer value for the bases 1 and -1 only;
// division by zero has no value. Nothing is cut to 32 bits.
int floored_mod(int x, int y) {
  int r = x % y;
  return r != 0 && ((r < 0) != (y < 0)) ? r + y : r;
}

// x to the power y, false where it has no integer value.
bool int_power(long long x, long long y, long long& out) {
  // With a negative exponent only 1 and -1 have integer values: (-1)^-3 is -1, 1^-2 is 1, and 2^-1
  // has none.
  if (y < 0) {
    if (x != 1 && x != -1) return false;
    out = (x == -1 && y % 2 != 0) ? -1 : 1;
    return true;
  }
  // For y >= 0 the result is repeated multiplication, so 0^0 gives 1; the test ranges keep results
  // small.
  out = 1;
  for (long long i = 0; i < y; ++i) out *= x;
  return true;
}

TEST(Arithmetic, AgreesWithIntegerDefinitions) {
  const std::vector<std::pair<int, int>> xyz = {{-7, 7}, {-3, 3}, {-10, 10}};
  // True when V1^V2 has an integer value and it equals V3.
  auto power = [](const Tuple& t) {
    long long p;
    return int_power(t[0], t[1], p) && p == t[2];
  };
  // C++ / and % truncate like / and rem here, and each case that divides rejects V2 = 0. In
  // division_in_element, V2 / 2 truncates, so V1 = 1 (element 2) accepts V2 = 4 and V2 = 5.
  std::vector<enum_case> cases = {
      {"division", xyz, "V3 #= V1 / V2", [](const Tuple& t) { return t[1] != 0 && t[2] == t[0] / t[1]; }},
      {"division_in_sum", xyz, "sum([V1], #=, V3 / V2)",
       [](const Tuple& t) { return t[1] != 0 && t[0] == t[2] / t[1]; }},
      {"division_in_element", {{1, 3}, {-9, 9}}, "element(V1, [2, 4, 6], V2 / 2)",
       [](const Tuple& t) { return t[1] / 2 == 2 * t[0]; }},
      {"modulo", xyz, "V3 #= V1 mod V2",
       [](const Tuple& t) { return t[1] != 0 && t[2] == floored_mod(t[0], t[1]); }},
      {"remainder", xyz, "V3 #= V1 rem V2", [](const Tuple& t) { return t[1] != 0 && t[2] == t[0] % t[1]; }},
      {"pow", {{-2, 2}, {-2, 3}, {-10, 10}}, "V3 #= pow(V1, V2)", power},
      {"caret", {{-2, 2}, {-2, 3}, {-10, 10}}, "V3 #= V1 ^ V2", power},
      // The result labeled first: SWI-Prolog's own power loops on 2 #= (-1)^N.
      {"power_result_first", {{-10, 10}, {-2, 2}, {-2, 3}}, "V1 #= V2 ^ V3",
       [&](const Tuple& t) { return power({t[1], t[2], t[0]}); }},
      // A comparison of an undefined value (division by zero) is false.
      {"reified_division", {{-3, 3}, {-2, 2}, {0, 1}}, "V3 #<=> (V1 / V2 #= 1)",
       [](const Tuple& t) { return t[2] == (t[1] != 0 && t[0] / t[1] == 1); }},
      {"abs_min_max", {{-3, 3}, {-3, 3}, {-6, 6}}, "V3 #= abs(V1) + min(V1, V2) - max(V1, -V2)",
       [](const Tuple& t) {
         return t[2] == std::abs(t[0]) + std::min(t[0], t[1]) - std::max(t[0], -t[1]);
       }},
      {"beyond_32_bits", {{60000, 80000}}, "V1 * 70000 #= 4900000000",
       [](const Tuple& t) { return 70000LL * t[0] == 4900000000LL; }},
      {"square_beyond_32_bits", {{0, 100000}}, "V1 * V1 #= 70000 * 70000",
       [](const Tuple& t) { return 1LL * t[0] * t[0] == 4900000000LL; }},
  };
  // The last two cases need more than 32 bits: 70000 * 70000 = 4900000000 exceeds 2147483647, and
  // only V1 = 70000 satisfies either of them.
  expect_same_solutions(cases, ":- use_module(library(clpfd)).\n");
  expect_same_solutions(cases, "", true);  // B-Prolog kind: built in
}

TEST(Domains, BoundsAndSetsInSICStusNames) {
  ztest::scratch_dir dir;
  // Removing 5 from 1..9 leaves 8 values in two intervals, printed as 1..4\/6..9.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpfd)).
:- X in 1..9, X #\= 5, fd_min(X, A), fd_max(X, B), fd_size(X, S), fd_set(X, F), fdset_to_range(F, R),
   write([A, B, S, R]), nl, halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[1,9,8,1..4\\/6..9]\n");
}

// ---- clpq and clpr ---------------------------------------------------------

TEST(LinearConstraints, RationalsComeOutAsRatTerms) {
  ztest::scratch_dir dir;
  // 7/3 and -1/6 stay exact as rat/2 terms, while 4/2 reduces to the integer 2. The last directive
  // bounds Y strictly below 9 through X > Y + 1 and X =< 10.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpq)).
:- {Z = 7/3, W = -1/6, I = 4/2}, writeq([Z, W, I]), nl.
:- {X = 2*Y + 1/3, Y >= 1}, dump([X, Y], [x, y], C), writeq(C), nl.
:- {X > Y + 1, X =< 10, Y >= 0}, dump([Y], [y], C), writeq(C), nl, halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  auto l = ztest::lines(r.out);
  ASSERT_EQ(l.size(), 3u) << r.out;
  EXPECT_EQ(l[0], "[rat(7,3),rat(-1,6),2]");
  // x >= 7/3 and y expressed by x, in whichever order the library gives them
  EXPECT_NE(l[1].find("x>=rat(7,3)"), std::string::npos) << l[1];
  EXPECT_NE(l[1].find("y=rat(-1,6)+rat(1,2)*x"), std::string::npos) << l[1];
  EXPECT_NE(l[2].find("y<9"), std::string::npos) << l[2];
  EXPECT_NE(l[2].find("y>=0"), std::string::npos) << l[2];
}

TEST(LinearConstraints, RealsAreFloats) {
  ztest::scratch_dir dir;
  // Under clpr, 7/2 becomes the float 3.5, and Y >= X + 1 gives the bound 4.5.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpr)).
:- {X = 7/2, Y >= X + 1, Y =< 5}, dump([Y], [y], C), writeq([X|C]), nl, halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[3.5,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("y>=4.5"), std::string::npos) << r.out;
}

// ---- fdbg -------------------------------------------------------------------

TEST(Fdbg, LabelingHookSeesStartStepsAndFail) {
  ztest::scratch_dir dir;
  // The hook prints start with the name and domain, each step with relation, value and mode, and
  // fail once a variable's choices are used up. bisect splits 0..3 at 1 into =< 1 and > 1, each
  // half getting a new start. The unnamed Z is shown as fdvar_1, and value(forced) reports its own
  // step through fdbg_labeling_step.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpfd)).
:- use_module(library(fdbg)).
hook(start, _, X) :- fdbg_annotate(X, fdvar(N, _, S), _), fdset_to_range(S, R), write(start(N, R)), nl.
hook(fail, _, X) :- fdbg_get_name(X, N), write(fail(N)), nl.
hook(step('$labeling_step'(_, Rel, V, Mode)), _, _) :- write(step(Rel, V, Mode)), nl.
hook(step(forced(N, Rel, V)), _, _) :- write(forced(N, Rel, V)), nl.
forced(X, _, BB0, BB) :- fd_min(X, M), first_bound(BB0, BB), clpfd:fdbg_labeling_step(X, forced(x, =, M)), X #= M.
:- fdbg_on([labeling_hook(hook), no_constraint_hook]).
:- X in 1..2, fdbg_assign_name([X], v), forall(labeling([], [X]), (write(sol(X)), nl)).
:- Y in 0..3, fdbg_assign_name([Y], w), forall(labeling([bisect], [Y]), (write(sol(Y)), nl)).
:- Z in 0..3, forall(labeling([value(forced)], [Z]), (write(sol(Z)), nl)), halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "start(v_1,1..2)\nstep(=,1,step)\nsol(1)\nstep(\\=,1,step)\nsol(2)\nfail(v_1)\n"
            "start(w_1,0..3)\nstep(=<,1,bisect)\nstart(w_1,0..1)\nstep(=<,0,bisect)\nsol(0)\n"
            "step(>,0,bisect)\nsol(1)\nfail(w_1)\nstep(>,1,bisect)\nstart(w_1,2..3)\n"
            "step(=<,2,bisect)\nsol(2)\nstep(>,2,bisect)\nsol(3)\nfail(w_1)\nfail(w_1)\n"
            "start(fdvar_1,0..3)\nforced(x,=,0)\nsol(0)\nfail(fdvar_1)\n");
}

TEST(Fdbg, NamesAndAnnotation) {
  ztest::scratch_dir dir;
  // fdbg_assign_name numbers the list's variables myvars_1 and myvars_2. Annotation replaces each
  // variable with fdvar(Name, Var, Set) and keeps 7, and it returns the two variables met. B's set
  // is 0..4 without 2.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(clpfd)).
:- use_module(library(fdbg)).
:- L = [A, B], domain(L, 0, 4), B #\= 2, fdbg_assign_name(L, myvars),
   fdbg_annotate(f(A, B, 7), f(fdvar(NA, VA, _), fdvar(NB, _, SB), 7), Vs), length(Vs, N),
   fdset_to_range(SB, RB), (VA == A -> Same = yes ; Same = no),
   write([NA, NB, RB, N, Same]), nl, halt.
)");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[myvars_1,myvars_2,0..1\\/3..4,2,yes]\n");
}

// ---- the loader --------------------------------------------------------------

TEST(Loader, GoalDirectivesRunAfterLoadingInFileOrder) {
  ztest::scratch_dir dir;
  // p/1 and the ===> operator are used before they are defined, because goal directives run after
  // loading, in file order. The op/3 directive still takes effect while reading, since q(a ===> b)
  // parses. initialization/1 runs after every other directive, and a double-quoted string is a
  // code list.
  auto r = ptest::sicstus(dir, R"(
:- p(X), write(first(X)), nl.
?- write(second), nl.
:- op(700, xfx, ===>).
p(1).
q(a ===> b).
:- q(T), T = (A ===> B), write(third(A, B)), nl.
:- initialization((write(last), nl)).
:- X = "ab", write(X), nl.
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "first(1)\nsecond\nthird(a,b)\n[97,98]\nlast\n");
  EXPECT_EQ(r.err, "");
}

TEST(Loader, ExitStatusFollowsHaltErrorsAndLoadErrors) {
  struct row {
    std::string program;
    int status;
    std::string out;
  };
  // halt(N) ends the run with status N and skips later directives, while a failing directive is
  // quiet and the run goes on. An error stops at its directive with status 1, and a syntax error
  // runs nothing at all.
  std::vector<row> rows = {
      {":- write(a), nl.\n", 0, "a\n"},
      {":- write(a), nl, halt(3).\n:- write(b), nl.\n", 3, "a\n"},
      {":- fail.\n:- write(b), nl.\n", 0, "b\n"},
      {":- write(a), nl.\n:- X is foo + 1, write(X).\n:- write(b), nl.\n", 1, "a\n"},
      {":- write(a), nl.\np(.\n:- write(b), nl.\n", 1, ""},
      {":- write(a), nl.\n:- throw(oops).\n", 1, "a\n"},
  };
  ztest::scratch_dir dir;
  for (const auto& row : rows) {
    auto r = ptest::sicstus(dir, row.program);
    EXPECT_EQ(r.status, row.status) << row.program << r.err;
    EXPECT_EQ(r.out, row.out) << row.program;
  }
}

TEST(Loader, MissingFileAndBadCommandLine) {
  // A missing file gives status 1 and a message naming it; an unknown option gives a failure
  // status and no output.
  auto r = ztest::run(ztest::q(ptest::launcher("sicstus")) + " -l /nonexistent/x.pl");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("nonexistent"), std::string::npos) << r.err;
  r = ztest::run(ztest::q(ptest::launcher("sicstus")) + " --bogus");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST(Loader, UnknownFailIsQuietAndLibrariesStillWork) {
  ztest::scratch_dir dir;
  // With unknown set to fail, an undefined call just fails, and standard error must stay empty.
  // The remaining directives check library results, such as nth/3 counting from 1 like nth1/3.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(system)).
:- use_module(library(lists)).
:- use_module(library(codesio)).
:- use_module(library(charsio)).
:- set_prolog_flag(unknown, fail).
:- set_prolog_flag(fileerrors, off), nodebug.
:- ( no_such_predicate(1) -> write(defined) ; write(undefined) ), nl.
:- last([1, 2, 3], L), nth(2, [a, b, c], N), nth1(3, [a, b, c], M), write([L, N, M]), nl.
:- must_be(integer, 3), msort([b, a], S), sum_list([1, 2], T), write([S, T]), nl.
:- write_to_codes(f(x), C), write_to_chars(g(y), D), atom_codes(A, C), atom_codes(B, D), write([A, B]), nl.
:- ( file_exists('/nonexistent') -> write(yes) ; write(no) ), nl.
:- portray_clause((h(X) :- X > 1)).
:- numbervars(f(_, _), 0, E), keysort([b-1, a-2], K), findall(Z, member(Z, [1, 2]), F), write([E, K, F]), nl.
:- halt.
)");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "undefined\n[3,b,c]\n[[a,b],3]\n[f(x),g(y)]\nno\nh(A) :-\n    A>1.\n"
            "[2,[a-2,b-1],[1,2]]\n");
}

TEST(Loader, ProgramsMayDefineTheirOwnLibraryPredicates) {
  ztest::scratch_dir dir;
  // The program's own clauses for append/3, last/2, nth/3 and count/4 are used over library ones.
  // last(Y, [z]) follows the program's argument order, and count/4 is the program's fact even
  // after clpfd is loaded, while domain/3 still comes from clpfd.
  auto r = ptest::sicstus(dir, R"(
append([], L, L).
append([H|T], L, [H|R]) :- append(T, L, R).
last(X, [X]).
nth(_, _, mine).
:- use_module(library(clpfd)).
count(a, b, c, d).
:- append(X, [c], [a, b, c]), last(Y, [z]), nth(1, [q], N), count(A, _, _, _), write([X, Y, N, A]), nl.
:- domain([V], 1, 1), write(V), nl.
)");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "[[a,b],z,mine,a]\n1\n");
}

TEST(Loader, TimeOutWorksInsideDirectives) {
  ztest::scratch_dir dir;
  auto start = std::chrono::steady_clock::now();
  // time_out/3 gives time_out for the endless loop and success for true. halt(4) inside a time_out
  // still ends the process with status 4, and the time bound shows the loop was stopped by its
  // limit.
  auto r = ptest::sicstus(dir, R"(
:- use_module(library(timeout)).
loop :- loop.
:- time_out(loop, 300, R), write(R), nl.
:- time_out(true, 300, R), write(R), nl.
:- time_out((write(inside), nl, halt(4)), 5000, _).
)");
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_EQ(r.out, "time_out\nsuccess\ninside\n");
  EXPECT_LT(secs, 4.0);
}

// A session keeps what keep/1 loads and runs each program text in a module
// cleared of the run before: no clause or state of one run reaches the
// next, and time_out/3 (served there by one lasting timer) works in every
// run, also nested.
TEST(Session, KeptProgramAndTimeOutsAcrossRunTexts) {
  // Every command, keep/1 included, answers with a ++end_run(Status). line. The second run checks
  // that mine/1 and state/1 from the first are gone, and it nests one time_out inside another.
  // halt(3) ends only its run, reported as end_run(3), and the session still exits 0 at the end of
  // input.
  const std::string commands = R"(keep("kept(1).\n:- dynamic state/1.\n").
run_text(":- use_module(library(timeout)).\nloop :- loop.\nmine(a).\n?- time_out(loop, 200, R), write(R), nl.\n?- time_out(true, 200, R), write(R), nl.\n?- assertz(state(x)), kept(K), write(K), nl.\n").
run_text(":- use_module(library(timeout)).\n?- ( catch(mine(_), _, fail) -> write(leaked) ; write(clean) ), nl.\n?- ( state(_) -> write(leaked_state) ; write(no_state) ), nl.\n?- time_out((time_out(loop2, 100, R1), write(R1), nl), 5000, R2), write(R2), nl.\nloop2 :- loop2.\n").
run_text("?- halt(3).\n").
)";
  auto start = std::chrono::steady_clock::now();
  auto r = ztest::run(ztest::q(ptest::launcher("sicstus")) + " --session", commands);
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "++end_run(0).\n"
            "time_out\nsuccess\n1\n++end_run(0).\n"
            "clean\nno_state\ntime_out\nsuccess\n++end_run(0).\n"
            "++end_run(3).\n")
      << r.err;
  EXPECT_LT(secs, 4.0);
}

// Whatever a run defines goes with it, however it was defined: by its
// text, by a declaration, or while it ran, also a predicate that an earlier
// run had defined and that was taken away since.
TEST(Session, WhatARunDefinesGoesWithIt) {
  // Lists which of the four predicates exist; the expected output shows none after any run.
  const std::string check =
      "run_text(\"?- forall(member(N/A, [mine/1, decl/1, made/1, dyn/1]), "
      "(current_predicate(N/A) -> write(N), write(' ') ; true)), write(checked), nl.\\n\").\n";
  // The runs define mine/1 by clause, decl/1 by declaration, and made/1 and dyn/1 while running.
  // Later runs define made/1 and mine/1 again after they were removed.
  const std::string commands =
      "run_text(\"mine(a).\\n:- dynamic decl/1.\\n?- assertz(made(1)).\\n\").\n" + check +
      "run_text(\"?- assertz(made(2)), dynamic(dyn/1).\\n\").\n" + check +
      "run_text(\"mine(b).\\n?- dynamic(dyn/1), dynamic(made/1).\\n\").\n" + check +
      "run_text(\"?- assertz(mine(c)).\\n\").\n" + check;
  auto r = ztest::run(ztest::q(ptest::launcher("sicstus")) + " --session", commands);
  EXPECT_EQ(r.status, 0) << r.err;
  std::string expected;
  // Each pair is a run's end line, then the check's output and its own end line.
  for (int i = 0; i < 4; ++i) expected += "++end_run(0).\nchecked\n++end_run(0).\n";
  EXPECT_EQ(r.out, expected) << r.err;
}

// A run asked for more words than it reads leaves them to the session,
// which passes them over; any other stray term still ends the session.
TEST(Session, WordsLeftByARunArePassedOver) {
  // The first run reads one more.; the second more. is left over and passed over, as is the one
  // after the last run.
  const std::string commands = R"(run_text("?- read(W), write(W), nl.\n").
more.
more.
run_text("?- write(next), nl.\n").
more.
)";
  auto r = ztest::run(ztest::q(ptest::launcher("sicstus")) + " --session", commands);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "more\n++end_run(0).\nnext\n++end_run(0).\n") << r.err;
  // A stray term that is not a command ends the session with status 2.
  auto stray = ztest::run(ztest::q(ptest::launcher("sicstus")) + " --session", "less.\n");
  EXPECT_EQ(stray.status, 2);
  EXPECT_NE(stray.err.find("not a session command: less"), std::string::npos) << stray.err;
}

// Starts the launcher on program file and sends sig once it is searching.
double seconds_to_end_after(int sig, const std::string& file) {
  // posix_spawn takes an argv of non-const char pointers, hence the casts.
  std::string sh = ptest::launcher("sicstus");
  char* argv[] = {const_cast<char*>(sh.c_str()), const_cast<char*>("-l"),
                  const_cast<char*>(file.c_str()), nullptr};
  pid_t pid;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // default actions and no blocked signals, whatever the test runner set
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  // No file actions are set; the child gets the test's environment.
  int rc = posix_spawn(&pid, sh.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return -1;
  // The pause lets the child get into its search before the signal, so the time measured is the
  // time to stop a running search.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  auto start = std::chrono::steady_clock::now();
  kill(pid, sig);
  int status = 0;
  // Polls every 10 ms; after 5 s the child is killed outright and the run counts as a failure.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
      kill(pid, SIGKILL);  // the signal did not work; do not leave the search running
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Returns the seconds from signal to exit only if the child died from a signal or exited
  // nonzero. Otherwise it returns -1, as it does for a failed spawn.
  return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0) ? secs : -1;
}

TEST(Loader, TerminationSignalsEndASearchAtOnce) {
  ztest::scratch_dir dir;
  std::string file = dir.write("long.pl", R"(
:- use_module(library(clpfd)).
:- length(L, 30), domain(L, 1, 30), all_different(L), sum(L, #=, S), S #< 465, labeling([], L).
)");
  // Each of SIGTERM, SIGINT and SIGHUP must end this search, which has no solution, in under a
  // second with a failure status.
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    double secs = seconds_to_end_after(sig, file);
    EXPECT_GE(secs, 0) << "signal " << sig << " did not end the run with a failure status";
    EXPECT_LT(secs, 1.0) << "signal " << sig;
  }
}

// ---- the B-Prolog dialect -------------------------------------------------------

TEST(BProlog, FiniteDomainBuiltinsWithoutLibraries) {
  ztest::scratch_dir dir;
  // The B-Prolog front end provides in/2, ::/2, reification, diffn/1, cumulative/4 and time_out/3
  // with no use_module. With X #< Y, Z is 1 exactly when X = 1, as the three pairs show.
  auto r = ptest::bp(dir, R"(
go :- Vs = [X, Y], Vs in 1..3, Z :: 0..1, X #< Y, Z #<=> (X #= 1),
      findall(Vs-Z, labeling([ff], [X, Y, Z]), L), write(L), nl.
rects :- [X1, X2] in 0..2, diffn([[X1, 0, 2, 1], [X2, 0, 2, 1]]), findall(X1-X2, labeling([], [X1, X2]), L),
      write(L), nl.
:- set_prolog_flag(debug, off), set_prolog_flag(unknown, fail).
:- go, rects, time_out(true, 100, R), write(R), nl,
   [S1, S2] in 0..2, cumulative([S1, S2], [2, 2], [1, 1], 1), findall(S1-S2, labeling([], [S1, S2]), C),
   write(C), nl, halt.
)",
                    "-s 4000000");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "[[1,2]-1,[1,3]-1,[2,3]-0]\n[0-2,2-0]\nsuccess\n[0-2,2-0]\n");
}

TEST(BProlog, ConsultFormAndLoadFormAgree) {
  ztest::scratch_dir dir;
  // Consulting the file through -g ['file'] and loading it with -l must both print the value 2.
  std::string file = dir.write("p.pl", ":- X in 1..2, X #\\= 1, write(X), nl, halt.\n");
  auto g = ztest::run(ztest::q(ptest::launcher("bp")) + " -g " + ztest::q("['" + file + "']"));
  auto l = ztest::run(ztest::q(ptest::launcher("bp")) + " -l " + ztest::q(file));
  EXPECT_EQ(g.status, 0);
  EXPECT_EQ(g.out, "2\n");
  EXPECT_EQ(l.out, g.out);
}

}  // namespace
