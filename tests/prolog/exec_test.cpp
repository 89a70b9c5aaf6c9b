// The execution program run by the front ends with hand-written solve/1
// programs: result lines, recorded solutions, failure and time-out lines,
// errors, and the rectangle and cumulative wrappers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include "prolog/prolog_texts.h"
#include "prolog_run.h"

namespace {

// The program as the translation step writes it: the problem, the execution
// program, the directive that reads the recorded solutions, the entry goal.
std::string program(const std::string& problem, const ztest::scratch_dir& dir,
                    const std::string& recorded, const std::string& goal) {
  // The recorded solutions go to their own file in the scratch directory. The returned path is
  // quoted into the load_recorded_solutions/1 directive, so the run reads them as a separate file,
  // not as part of the program text.
  std::string sols = dir.write("sols.pl", recorded);
  // Order counts here. The problem's solve/1 comes first and the execution program next. The ?-
  // entry goal comes last, so it runs after the directive that loads the recorded solutions.
  return problem + "\n" + exec_pl + "\n:- load_recorded_solutions('" + sols + "').\n?- " + goal +
         ".\n";
}

// Shared problem whose solutions (A,B) come in labeling order as (1,2), (1,3), (2,3). The compound
// name b(2) shows that a name need not be an atom. Skipping (1,2) leaves (1,3) as the first
// result, and skipping all three gives ++failed.
const char* const FD_PAIRS = R"(
:- use_module(library(clpfd)).
solve([(a, A), (b(2), B)]) :- domain([A, B], 1, 3), A #< B, labeling([], [A, B]).
)";

// One row of the table: the solve/1 program, the skip_solution/1 facts written to the solutions
// file, and the exact standard output that both entry goals must give. The name becomes the test
// name through the lambda at the end of the instantiation.
struct exec_case {
  std::string name;
  std::string problem;
  std::string recorded;  // skip_solution/1 facts
  std::string out;       // expected standard output
};

class ExecProgram : public ::testing::TestWithParam<exec_case> {};

// Each row runs under both entry goals: the plain one, and the timed one with a limit this problem
// does not reach. Both must exit 0 and print the same lines, and a ++failed result is still status
// 0.
TEST_P(ExecProgram, WritesTheResultLines) {
  const auto& c = GetParam();
  ztest::scratch_dir dir;
  for (const std::string goal : {"batch(sicstus)", "batch_to(sicstus, 20000)"}) {
    auto r = ptest::sicstus(dir, program(c.problem, dir, c.recorded, goal));
    EXPECT_EQ(r.status, 0) << goal << "\n" << r.err;
    EXPECT_EQ(r.out, c.out) << goal;
  }
}

// Each binding prints as ++name=value. An equality element prints as one bracketed term, and
// another element such as x >= 2 prints unbracketed. A rational prints as NrD, and a negative
// number after the operator gets a space, as in ++x= -4. An empty solution prints nothing at all,
// not ++failed.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExecProgram,
    ::testing::Values(
        exec_case{"first", FD_PAIRS, "", "++a=1\n++b(2)=2\n"},
        exec_case{"skips_recorded", FD_PAIRS,
                  "skip_solution([\n ( a, 1 )\n, ( b(2), 2 )\n]).\n", "++a=1\n++b(2)=3\n"},
        exec_case{"skips_all_recorded", FD_PAIRS,
                  "skip_solution([ ( a, 1 ), ( b(2), 2 ) ]).\nskip_solution([ ( a, 1 ), ( b(2), 3 ) ]).\n"
                  "skip_solution([ ( a, 2 ), ( b(2), 3 ) ]).\n",
                  "++failed\n"},
        exec_case{"no_solution", ":- use_module(library(clpfd)).\nsolve([(a, A)]) :- A in 1..2, A #> 2.\n",
                  "", "++failed\n"},
        // An equality among the elements is a constraint left over, in
        // brackets, never the value of a variable.
        exec_case{"equality_element", "solve([x = 3, (y, 4)]).\n", "", "++(x=3)\n++y=4\n"},
        exec_case{"equality_matches_its_record", "solve([x = 3]).\n", "skip_solution([ ( x, 3 ) ]).\n",
                  "++failed\n"},
        exec_case{"other_element", "solve([x >= 2, (y, a)]).\n", "", "++x>=2\n++y=a\n"},
        exec_case{"other_element_record", "solve([x >= 2]).\n", "skip_solution([ ( x>=2 ) ]).\n",
                  "++failed\n"},
        exec_case{"quoted_name", "solve([('My var', 3), ('X', f(a, b))]).\n", "",
                  "++'My var'=3\n++'X'=f(a,b)\n"},
        exec_case{"empty_solution", "solve([]).\n", "", ""},
        exec_case{"negative_value", "solve([(x, -4), y = -2.5]).\n", "", "++x= -4\n++(y= -2.5)\n"},
        exec_case{"value_expressions", "solve([(x, -1 + 2 * y), (y, (a :- b)), z = - w]).\n", "",
                  "++x= -1+2*y\n++y=(a:-b)\n++(z= -w)\n"},
        exec_case{"negative_bounds", "solve([x =< -1, x >= -2.5, x =\\= 0, y < -1r3]).\n", "",
                  "++x=< -1\n++x>= -2.5\n++x=\\=0\n++y< -1r3\n"},
        exec_case{"negative_record",
                  ":- use_module(library(clpfd)).\nsolve([(x, X)]) :- X in -3 .. -1, labeling([], [X]).\n",
                  "skip_solution([ ( x, -3 ) ]).\nskip_solution([ ( x, -2 ) ]).\n", "++x= -1\n"},
        exec_case{"rational", ":- use_module(library(clpq)).\nsolve([(z, Z), (w, W)]) :- {Z = 7/3, W = Z - 3}.\n",
                  "", "++z=7r3\n++w= -2r3\n"},
        exec_case{"rational_record", ":- use_module(library(clpq)).\nsolve([(z, Z)]) :- {Z = 7/3}.\n",
                  "skip_solution([ ( z, 7r3 ) ]).\n", "++failed\n"},
        // A name that looks like a rational stays the name it is.
        exec_case{"rational_lookalike_name",
                  ":- use_module(library(clpq)).\nsolve([(rat(1, 2), Z)]) :- {Z = 1/2}.\n",
                  "skip_solution([ ( rat(1,2), 1r2 ) ]).\n", "++failed\n"},
        exec_case{"residual_rational",
                  ":- use_module(library(clpq)).\nsolve(C) :- {X >= 1/3 + 2}, dump([X], [x], C).\n", "",
                  "++x>=7r3\n"},
        exec_case{"real", ":- use_module(library(clpr)).\nsolve([(r, R)]) :- {R * 2 = 7}.\n", "",
                  "++r=3.5\n"}),
    [](const ::testing::TestParamInfo<exec_case>& i) { return i.param.name; });

// The recorded solutions are data: a directive in the file does not run,
// and anything but skip_solution/1 facts ends the run with a message.
TEST(ExecProgram, RecordedSolutionsAreReadAsData) {
  // A directive that ran would touch this file, so its absence after the run shows the solutions
  // file was not consulted.
  ztest::scratch_dir dir;
  std::string marker = dir.path() + "/ran";
  // Each input must be refused: a lone directive, a directive after a good fact, a term that is
  // not skip_solution/1, an argument that is not a list, a syntax error and an unbound argument.
  const char* const bad[] = {
      ":- shell('touch MARKER').\n",
      "skip_solution([ ( a, 1 ) ]).\n:- shell('touch MARKER').\n",
      "skip_solution([ ( a, 1 ) ]).\nfoo.\n",
      "skip_solution(x).\n",
      "skip_solution([ ( a, 1 ) ).\n",
      "skip_solution(_).\n",
  };
  // Taken by value so the placeholder can be replaced in this copy only.
  for (std::string recorded : bad) {
    size_t at = recorded.find("MARKER");
    // 6 is the length of MARKER; rows without it are used as they are.
    if (at != std::string::npos) recorded.replace(at, 6, marker);
    auto r = ptest::sicstus(dir, program(FD_PAIRS, dir, recorded, "batch(sicstus)"));
    EXPECT_EQ(r.status, 1) << recorded << r.out << r.err;
    // rfind at position 0 tests that the output starts with the message, so nothing was written
    // before it.
    EXPECT_EQ(r.out.rfind("***cannot read the recorded solutions in ", 0), 0u) << recorded << r.out;
    EXPECT_EQ(r.out.find("++"), std::string::npos) << recorded << r.out;
    EXPECT_NE(access(marker.c_str(), F_OK), 0) << recorded << ": the directive ran";
  }
}

// The entry goal names a system other than the one running it, so the run reports no solution but
// still ends normally with status 0.
TEST(ExecProgram, OtherSystemNameOnlyFails) {
  ztest::scratch_dir dir;
  auto r = ptest::sicstus(dir, program("solve([(a, 1)]).\n", dir, "", "batch(yap)"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "++failed\n");
}

// Thirty distinct values in 1..30 always sum to 30*31/2 = 465, so S #< 465 has no solution.
// Labeling does not prove this before the limit, and the expected output shows the time-out line
// alone.
TEST(ExecProgram, TimeOutWritesItsLineOnly) {
  ztest::scratch_dir dir;
  std::string slow = R"(
:- use_module(library(clpfd)).
solve([(a, 1)]) :- length(L, 30), domain(L, 1, 30), all_different(L), sum(L, #=, S), S #< 465,
                   labeling([], L).
)";
  for (const std::string goal : {"batch_to(sicstus, 500)"}) {
    auto start = std::chrono::steady_clock::now();
    auto r = ptest::sicstus(dir, program(slow, dir, "", goal));
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "++failed (TIMEOUT)\n");
    // The wall-clock bound shows the limit stopped the search instead of the search running on.
    EXPECT_LT(secs, 5.0);
  }
  // The same limit through the B-Prolog front end and its own entry goal.
  auto r = ptest::bp(dir, program(slow, dir, "", "batch_to(bprolog, 500)"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "++failed (TIMEOUT)\n");
}

// An error raised inside solve/1 must look like neither a result nor a failure. The run exits
// nonzero, prints no ++ lines and names foo on standard error, under both entry goals.
TEST(ExecProgram, ErrorInsideSolveIsNotASolution) {
  ztest::scratch_dir dir;
  for (const std::string goal : {"batch(sicstus)", "batch_to(sicstus, 5000)"}) {
    auto r = ptest::sicstus(dir, program("solve([(a, X)]) :- X is foo + 1.\n", dir, "", goal));
    EXPECT_NE(r.status, 0) << goal;
    EXPECT_EQ(r.out.find("++"), std::string::npos) << goal;
    EXPECT_NE(r.err.find("foo"), std::string::npos) << goal;
  }
}

// A in 1..3 without 1 gives 2 first. With a = 2 recorded, the timed entry goal skips that solution
// and reports 3.
TEST(ExecProgram, BPrologEntryPoints) {
  ztest::scratch_dir dir;
  std::string problem = "solve([(a, A)]) :- A in 1..3, A #\\= 1, labeling([], [A]).\n";
  auto r = ptest::bp(dir, program(problem, dir, "", "batch(bprolog)"), "-s 1000000");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "++a=2\n");
  r = ptest::bp(dir, program(problem, dir, "skip_solution([ ( a, 2 ) ]).\n", "batch_to(bprolog, 5000)"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "++a=3\n");
}

// T0 shows the counter starts at 0. Each list takes the next identifiers and numbers its own tasks
// downward: the first list gets [1,0], the second [3,2]. The first task's end follows from start
// and duration: A = 2 with duration 1 gives end(3).
TEST(ExecProgram, CumulativeTaskIdentifiersCountDownPerListAndUpOverall) {
  ztest::scratch_dir dir;
  auto r = ptest::sicstus(dir, std::string(":- use_module(library(clpfd)).\n") + exec_pl + R"(
:- get_tid(T0), write(T0), nl,
   prepare_cumulative_list([A, B], [1, 2], [1, 1], T1), prepare_cumulative_list([C, D], [1, 1], [1, 1], T2),
   findall(I, member(task(_, _, _, _, I), T1), I1), findall(I, member(task(_, _, _, _, I), T2), I2),
   write(I1-I2), nl,
   [A, B, C, D] ins 0..5, A = 2, T1 = [task(_, _, E, _, _)|_], write(end(E)), nl, halt.
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0\n[1,0]-[3,2]\nend(3)\n");
}

// Two tasks of duration 2, each using the whole limit 1, must not overlap within 0..2, so only
// starts (0,2) and (2,0) remain. disjoint2 with width 2 and height 1 at y = 0 gives the same
// pairs. Lists of unequal length make prepare_disjoint2_list fail.
TEST(ExecProgram, CumulativeAndRectangleWrappersConstrain) {
  ztest::scratch_dir dir;
  auto r = ptest::sicstus(dir, std::string(":- use_module(library(clpfd)).\n") + exec_pl + R"(
:- Ss = [S1, S2], Ss ins 0..2, sics4_cumulative(Ss, [2, 2], [1, 1], 1),
   findall(Ss, labeling([], Ss), L), write(L), nl.
:- Xs = [X1, X2], Xs ins 0..2, disjoint2(Xs, [2, 2], [0, 0], [1, 1]),
   findall(Xs, labeling([], Xs), L), write(L), nl.
:- ( prepare_disjoint2_list([1], [1, 2], [1], [1], _) -> write(uneven) ; write(fails) ), nl, halt.
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "[[0,2],[2,0]]\n[[0,2],[2,0]]\nfails\n");
}

// A single task needing 3 against a limit of 2 is refused, and one needing 2 fits; S stays unbound
// after both checks. bp_prepare_disjoint2_list makes one list per rectangle, taking its items from
// the first, third, second and fourth list in that order.
TEST(ExecProgram, BPrologWrappers) {
  ztest::scratch_dir dir;
  auto r = ptest::bp(dir, std::string(exec_pl) + R"(
:- ( bp_cumulative([S], [2], [3], 2) -> write(fits) ; write(too_big) ), nl,
   ( bp_cumulative([S], [2], [2], 2) -> write(fits) ; write(too_big) ), nl,
   ( var(S) -> write(unconstrained) ; true ), nl.
:- Ss = [S1, S2], Ss in 0..2, bp_cumulative(Ss, [2, 2], [1, 1], 1),
   findall(Ss, labeling([], Ss), L), write(L), nl.
:- Xs = [X1, X2], Xs in 0..2, bp_disjoint2(Xs, [2, 2], [0, 0], [1, 1]),
   findall(Xs, labeling([], Xs), L), write(L), nl,
   bp_prepare_disjoint2_list([a], [b], [c], [d], R), write(R), nl, halt.
)");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "too_big\nfits\nunconstrained\n[[0,2],[2,0]]\n[[0,2],[2,0]]\n[[a,c,b,d]]\n");
}

}  // namespace
