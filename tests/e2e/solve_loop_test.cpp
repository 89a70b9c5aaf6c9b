// The solve loop: limits, end-of-run lines, output styles and search states.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using ztest::q;

// Both programs fix the expected counts: three.lp has exactly three answer sets, one atom each,
// and none.lp has none. The last line is True when the run stopped at its -n limit, and False when
// the search ran out first. For example, -n 3 on three sets gives True, while -n 4 lists the same
// three and gives False.
TEST(RunSolveLoop, LimitsAndEndLines) {
  ztest::scratch_dir d;
  auto three = d.write("three.lp", "1 {a;b;c} 1.\n");
  auto none = d.write("none.lp", "a.\n:- a.\n");
  struct {
    std::string args;
    size_t sets;
    std::string last;
  } cases[] = {
      {"--pure -n 0 " + q(three), 3, "False"},
      {"--pure -n 2 " + q(three), 2, "True"},
      {"--pure -n 3 " + q(three), 3, "True"},
      {"--pure -n 4 " + q(three), 3, "False"},
      {"--pure -n 0 " + q(none), 0, "False"},
      {"-n 2 " + q(three), 2, "True"},
      {"--cmodels -n 0 " + q(three), 3, "False"},
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor("-q " + c.args);
    EXPECT_EQ(r.status, 0) << c.args;
    auto sets = ztest::numbered_listing(r.out);
    EXPECT_EQ(sets.size(), c.sets) << c.args << r.out;
    // Putting the listing into a set drops duplicates, so equal sizes mean no answer set was
    // printed twice.
    EXPECT_EQ(std::set<ztest::answer_set>(sets.begin(), sets.end()).size(), sets.size());
    // back() assumes the output has at least one line, even when no answer set is found.
    EXPECT_EQ(ztest::lines(r.out).back(), c.last) << c.args;
  }
  // A negative number of solutions is no number of solutions: an error,
  // not a run that prints nothing but "True".
  for (const char* n : {"-1", "abc", "1x"}) {
    // The temporary files are taken before the run, so that the check below can show a refused -n
    // leaves none behind.
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor(std::string("-q --pure -n ") + n + " " + q(three));
    EXPECT_EQ(r.status, 1) << n;
    EXPECT_EQ(r.out, std::string("Error: -n takes the number of solutions wanted, 0 for all, not '") +
                         n + "'.\n*** Aborting.\n");
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

TEST(RunSolveLoop, TarnexStyleEndsWithoutTrueOrFalse) {
  ztest::scratch_dir d;
  auto one = d.write("one.lp", "a.\n");
  auto none = d.write("none.lp", "a.\n:- a.\n");
  EXPECT_EQ(e2e::run_zivor("-q --tarnex -n 0 --pure " + q(one)).out, "a\n::endmodel\n");
  EXPECT_EQ(e2e::run_zivor("-q --tarnex -a -n 0 --pure " + q(one)).out, "a.\n%%endmodel\n");
  EXPECT_EQ(e2e::run_zivor("-q --tarnex -a -n 0 " + q(none)).out, "%*** no models found.\n");
  EXPECT_EQ(e2e::run_zivor("-q --tarnex -n 0 " + q(none)).out, "*** no models found.\n");
}

// {a;b;c} has eight answer sets. The first run stops after three and saves where it was; the
// resumed run must give exactly the other five.
TEST(RunSolveLoop, SavedStateResumesWithoutRepeats) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a;b;c}.\n");
  auto state = d.path() + "/state";
  auto first = e2e::run_zivor("-q --pure -n 3 --save-search-state " + q(state) + " " + q(f));
  auto rest = e2e::run_zivor("-q --pure -n 0 --load-search-state " + q(state) + " " + q(f));
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(rest.status, 0);
  auto a = ztest::numbered_listing(first.out);
  auto b = ztest::numbered_listing(rest.out);
  EXPECT_EQ(a.size(), 3u);
  EXPECT_EQ(b.size(), 5u);
  ztest::answer_sets all(a);
  all.insert(b.begin(), b.end());
  // Sizes 3 and 5 plus a union equal to all eight of clingo's sets show that nothing was repeated
  // or lost across the two runs.
  EXPECT_EQ(all, ztest::clingo_answer_sets(f));
}

TEST(RunSolveLoop, ConstraintAnswerSetsInAspOnlyAndEncodingModes) {
  ztest::scratch_dir d;
  auto f = d.write("c.lp",
                   "cspdomain(fd).\ncspvar(x,1,3).\n{p}.\n"
                   "required(x > 1) :- p.\nrequired(x < 3) :- not p.\n");
  // {p} gives two ASP answer sets, and this mode lists them without the constraint solver, so the
  // run ends False.
  auto asp_only = e2e::run_zivor("-q --run-asp-only -n 0 " + q(f));
  EXPECT_EQ(asp_only.status, 0) << asp_only.out;
  EXPECT_EQ(ztest::numbered_listing(asp_only.out).size(), 2u) << asp_only.out;
  EXPECT_EQ(ztest::lines(asp_only.out).back(), "False");

  // Each answer set becomes an encoding, numbered from 1. This mode prints no True or False end
  // line.
  auto encodings = e2e::run_zivor("-q --show-encoding-only -n 2 " + q(f));
  EXPECT_EQ(encodings.status, 0) << encodings.out;
  EXPECT_THAT(encodings.out, testing::StartsWith("% Encoding: 1\n% Program: \n"));
  EXPECT_THAT(encodings.out, testing::HasSubstr("\n% Encoding: 2\n% Program: \n"));
  EXPECT_THAT(encodings.out, testing::Not(testing::HasSubstr("True")));
  EXPECT_THAT(encodings.out, testing::Not(testing::HasSubstr("False")));
}

namespace {

// The values of x in the solutions of a numbered listing, in order.
std::vector<std::string> x_values(const std::string& out) {
  std::vector<std::string> values;
  for (const auto& set : ztest::lines(out)) {
    auto at = set.find(" x=");
    // Only answer-set lines count. The value runs from after " x=" up to the next space, so
    // "Stable Model: p x=2 q" gives "2". With no later space, substr takes the rest of the line.
    if (set.rfind("Stable Model:", 0) == 0 && at != std::string::npos)
      values.push_back(set.substr(at + 3, set.find(' ', at + 1) - at - 3));
  }
  return values;
}

// x ranges over 1..5 and x > 0 holds for each value, so this program has exactly five constraint
// solutions.
const char* const FIVE_VALUES = "cspdomain(fd).\ncspvar(x,1,5).\nrequired(x > 0).\n";

}  // namespace

// The p answer set needs x > 5 with x in 1..3, so it has no solution and is skipped. Only q with
// x=2 is listed. With -n 1 that single solution reaches the limit and gives True; with -n 0 the
// search runs out and gives False.
TEST(RunSolveLoop, UnsolvableConstraintProblemIsSkipped) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp",
                   "cspdomain(fd).\ncspvar(x,1,3).\n1 {p; q} 1.\n"
                   "required(x > 5) :- p.\nrequired(x == 2) :- q.\n");
  for (const char* n : {"1", "0"}) {
    auto r = e2e::run_zivor(std::string("-q -n ") + n + " " + q(f));
    EXPECT_EQ(r.status, 0) << r.out;
    auto sets = ztest::numbered_listing(r.out);
    ASSERT_EQ(sets.size(), 1u) << r.out;
    EXPECT_TRUE(sets.begin()->count("q")) << r.out;
    EXPECT_TRUE(sets.begin()->count("x=2")) << r.out;
    EXPECT_EQ(ztest::lines(r.out).back(), std::string(n) == "1" ? "True" : "False");
  }
}

// The limit counts constraint solutions, not answer sets. five.lp is one answer set with five x
// values. one.lp allows only x=1, so -n 2 finds one solution and ends False.
TEST(RunSolveLoop, LimitCountsConstraintSolutions) {
  ztest::scratch_dir d;
  auto five = d.write("five.lp", FIVE_VALUES);
  auto one = d.write("one.lp", "cspdomain(fd).\ncspvar(x,1,1).\n");
  struct {
    std::string args;
    size_t solutions;
    std::string last;
  } cases[] = {
      {"-n 3 " + q(five), 3, "True"},
      {"-n 0 " + q(five), 5, "False"},
      {"-n 2 " + q(one), 1, "False"},
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor("-q " + c.args);
    EXPECT_EQ(r.status, 0) << c.args << r.out;
    auto xs = x_values(r.out);
    EXPECT_EQ(xs.size(), c.solutions) << c.args << r.out;
    EXPECT_EQ(std::set<std::string>(xs.begin(), xs.end()).size(), xs.size()) << r.out;
    EXPECT_EQ(ztest::lines(r.out).back(), c.last) << c.args;
  }
}

TEST(RunSolveLoop, SavedStateResumesInsideAConstraintProblem) {
  ztest::scratch_dir d;
  auto f = d.write("five.lp", FIVE_VALUES);
  auto state = d.path() + "/state";
  auto first = e2e::run_zivor("-q -n 2 --save-search-state " + q(state) + " " + q(f));
  auto rest = e2e::run_zivor("-q -n 0 --load-search-state " + q(state) + " " + q(f));
  // Resuming must continue inside the same answer set's constraint search: two values, then the
  // other three, with no value repeated.
  auto a = x_values(first.out), b = x_values(rest.out);
  EXPECT_EQ(a.size(), 2u) << first.out;
  EXPECT_EQ(b.size(), 3u) << rest.out;
  std::set<std::string> all(a.begin(), a.end());
  all.insert(b.begin(), b.end());
  EXPECT_EQ(all, (std::set<std::string>{"1", "2", "3", "4", "5"}));
}

TEST(RunSolveLoop, DebugTimesAroundTheConstraintSolver) {
  ztest::scratch_dir d;
  auto f = d.write("five.lp", FIVE_VALUES);
  auto r = e2e::run_zivor("-q --debug-times -n 2 " + q(f));
  EXPECT_EQ(r.status, 0);
  // Matches the asctime layout of a time stamp, such as "Mon Jan  5 12:00:00 2024".
  const std::string stamp = "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9:]{8} [0-9]{4}\n";
  EXPECT_THAT(r.err, testing::ContainsRegex("Before constraint solver: " + stamp));
  auto before = r.err.find("Before constraint solver: ");
  // A second match after the first shows the line was written at least twice in this run.
  EXPECT_NE(r.err.find("Before constraint solver: ", before + 1), std::string::npos);
  EXPECT_EQ(x_values(r.out).size(), 2u);
}

// clasp prints the improving answer sets of an optimization before the best
// one; each step takes the best, so the run lists every answer set once, the
// optimal one first, and ends.
TEST(RunSolveLoop, OptimizationProgramsEnumerateEveryAnswerSetOnce) {
  ztest::scratch_dir d;
  auto f = d.write("color.lp",
                   "1 { color(N,C) : col(C) } 1 :- N = 1..4.\ncol(r; g; b).\n"
                   ":- color(N,C), color(N+1,C).\n"
                   "#minimize { 1,N : color(N,r); 2,N : color(N,g) }.\n");
  auto r = e2e::run_zivor("-q --pure -n 0 " + q(f));
  EXPECT_EQ(r.status, 0);
  auto sets = ztest::numbered_listing(r.out);
  // With --opt-mode=ignore, clingo lists every answer set regardless of the #minimize, which is
  // the set that zivor's full enumeration must equal.
  auto all = ztest::clingo_output(ztest::run("clingo 0 --opt-mode=ignore " + q(f)).out);
  EXPECT_EQ(sets, all);
  EXPECT_EQ(ztest::lines(r.out).back(), "False");
  // The first answer set is an optimal one: no green, red twice.
  auto first = ztest::lines(r.out).at(1);
  // Blue costs 0, but neighbours differ, so at most two of the four nodes are blue. The other two
  // cost at least 1 each: two reds give 2, and any green gives at least 3.
  EXPECT_EQ(first.find(",g)"), std::string::npos) << first;
}
