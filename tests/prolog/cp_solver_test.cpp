// The constraint-solver run: command lines, merged output, classification
// with real front-end runs, the error report, and the recording of
// solutions so that the next run passes over them.
#include "csp/cp_solver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

#include "prolog/prolog_texts.h"
#include "driver/run_plan.h"
#include "prolog_run.h"
#include "support/run_errors.h"
#include "util/phpemu.h"
#include "util/temp_files.h"

namespace {

struct work_files {
  ztest::scratch_dir dir;
  std::string PL_TRANS = dir.path() + "/prog.pl";
  std::string TFILE1 = dir.path() + "/out";
  std::string TFILE2 = dir.path() + "/err";
  std::string CSP_MOD = dir.path() + "/csp_mod";
  std::string DEST_FILE = dir.path() + "/sols.pl";
};

// The text that a run sends to the run's report (the Prolog system's
// output when it is asked for), collected.
struct collected : message_out {
  std::string text;
  void message(const std::string& t) override { text += t; }
};
collected shown;

// ---- command lines ------------------------------------------------------------

struct command_case {
  int type;
  int stack;
  std::string args;  // as the fake solver saw them, one per line; PROG stands for PL_TRANS
};

class SolverCommand : public ::testing::TestWithParam<command_case> {};

TEST_P(SolverCommand, HasTheLoadingPartOfItsKind) {
  const auto& c = GetParam();
  work_files w;
  std::string args_file = w.dir.path() + "/args";
  std::string fake = w.dir.write("fake.sh", "for a; do printf '%s\\n' \"$a\"; done > " +
                                                ztest::q(args_file) +
                                                "\necho '++x=1'\necho 'a warning' >&2\n");
  w.dir.write("prog.pl", "");
  cmdline_params p;
  p.CPSOLVER = "sh " + ztest::q(fake);
  p.CPSOLVER_TYPE = c.type;
  p.bprolog_stack_size = c.stack;
  EXPECT_TRUE(call_cp_solver(p, w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown));
  std::string expected = c.args;
  for (size_t at; (at = expected.find("PROG")) != std::string::npos;)
    expected.replace(at, 4, w.PL_TRANS);
  EXPECT_EQ(ztest::read_file(args_file), expected);
  EXPECT_EQ(ztest::read_file(w.TFILE1), "++x=1\n");
  EXPECT_EQ(ztest::read_file(w.TFILE2), "a warning\n");
  EXPECT_EQ(ztest::read_file(w.CSP_MOD), "a warning\n++x=1\n");
}

INSTANTIATE_TEST_SUITE_P(Kinds, SolverCommand,
                         ::testing::Values(command_case{0, 0, "-l\nPROG\n"},
                                           command_case{1, 100, "-l\nPROG\n"},
                                           command_case{2, 0, "-g\n['PROG']\n"},
                                           command_case{2, 4000000, "-g\n['PROG']\n-s\n4000000\n"},
                                           command_case{7, 0, ""}),
                         [](const ::testing::TestParamInfo<command_case>& i) {
                           return "type" + std::to_string(i.param.type) + "_stack" +
                                  std::to_string(i.param.stack);
                         });

// ---- classification with the real front end ------------------------------------

cmdline_params front_end(int type = 0) {
  cmdline_params p;
  p.CPSOLVER = ztest::q(ptest::launcher(type == 2 ? "bp" : "sicstus"));
  p.CPSOLVER_TYPE = type;
  return p;
}

// A translated program: problem, execution program, recorded solutions, goal.
void write_program(const work_files& w, const std::string& problem, const std::string& goal) {
  std::ofstream(w.PL_TRANS) << problem << "\n" << exec_pl << "\n:- load_recorded_solutions('"
                            << w.DEST_FILE << "').\n?- " << goal << ".\n";
}

struct class_case {
  std::string name;
  std::string problem;
  std::string goal;
  bool result;
};

class Classification : public ::testing::TestWithParam<class_case> {};

TEST_P(Classification, ReturnsWhetherASolutionCame) {
  const auto& c = GetParam();
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, c.problem, c.goal);
  EXPECT_EQ(call_cp_solver(front_end(), w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown), c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Classification,
    ::testing::Values(
        class_case{"solution", "solve([(x, 1)]).", "batch(sicstus)", true},
        class_case{"empty_solution", "solve([]).", "batch(sicstus)", true},
        class_case{"no_solution", "solve(_) :- fail.", "batch(sicstus)", false},
        class_case{"variable_named_failed", "solve([(failed, 1)]).", "batch(sicstus)", true},
        class_case{"solution_with_diagnostic",
                   "solve([(x, 1)]) :- write('***unhandled expression foo'), nl.", "batch(sicstus)", true}),
    [](const ::testing::TestParamInfo<class_case>& i) { return i.param.name; });

// The program's own time-out is the budget running out: the run ends as it
// does then (status 2 here, as the budget's setting says), never with "no
// solution".
TEST(Classification, TimeOutEndsTheRunAsTheBudgetDoes) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, "solve(_) :- repeat, fail.", "batch_to(sicstus, 300)");
  for (bool error_on_timeout : {true, false}) {
    phpemu::set_error_on_timeout(error_on_timeout);
    auto e = ztest::raised(
        [&] { call_cp_solver(front_end(), w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), run_error_kind::time_limit);
    EXPECT_EQ(e->status(), 2);
    // Silent unless --noerror-on-timeout asked for the message.
    EXPECT_EQ(std::string(e->what()).empty(), error_on_timeout) << e->what();
  }
}

TEST(Classification, ByStatusAndOutput) {
  ztest::scratch_dir dir;
  struct {
    int status;
    std::string output;
    prolog_run_result result;
  } rows[] = {
      {0, "++x=1\n", prolog_run_result::solution},
      {0, "", prolog_run_result::solution},
      {0, "***unhandled expression foo\n++x=1\n", prolog_run_result::solution},
      {0, "++failed\n", prolog_run_result::no_solution},
      {0, "++failed (TIMEOUT)\n", prolog_run_result::timed_out},
      {0, "***note\n++failed (TIMEOUT)\n", prolog_run_result::timed_out},
      {0, "***unhandled constraint\n++failed\n", prolog_run_result::error},
      {1, "++x=1\n", prolog_run_result::error},
      {1, "++failed (TIMEOUT)\n", prolog_run_result::error},
      {128 + 9, "", prolog_run_result::error},
  };
  for (const auto& r : rows)
    EXPECT_EQ(classify_prolog_run(r.status, dir.write("out", r.output)), r.result)
        << r.status << " " << r.output;
}

struct error_case {
  std::string name;
  std::string CPSOLVER;  // empty: the front end
  std::string problem;
  std::vector<std::string> shown;  // what the report must say, in this order
};

class ErrorReport : public ::testing::TestWithParam<error_case> {};

// What a failed Prolog run prints, with the message of the error that
// ends the run as the run's ending prints it.
template <typename Call>
std::string failure_report(Call&& call) {
  shown.text.clear();
  auto e = ztest::raised(call);
  std::string text = shown.text;
  EXPECT_TRUE(e) << "the run was not ended";
  if (!e) return text;
  EXPECT_EQ(e->kind(), run_error_kind::failure);
  EXPECT_EQ(e->status(), 1);
  return text + e->what() + "\n";
}

// The short report (the messages and the "***" lines, not the program) and
// status 1.
TEST_P(ErrorReport, ShowsTheMessagesAndEndsTheRun) {
  const auto& c = GetParam();
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, c.problem, "batch(sicstus)");
  cmdline_params p = front_end();
  if (!c.CPSOLVER.empty()) p.CPSOLVER = c.CPSOLVER;
  p.show_cpsolver_output = true;
  std::string text =
      failure_report([&] { call_cp_solver(p, w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown); });
  std::string output = ztest::read_file(w.CSP_MOD);
  std::string shown = "Output of the CP solver:\n" + output + "------------End of output\n";
  ASSERT_EQ(text.compare(0, shown.size(), shown), 0) << text;
  std::string rest = text.substr(shown.size());
  auto lines = ztest::lines(rest);
  ASSERT_GE(lines.size(), 2u) << rest;
  EXPECT_EQ(lines.front(), "***Error while executing the Prolog program:");
  EXPECT_EQ(lines.back(), "***(zivor --show-encoding-only prints the program)");
  size_t at = 0;
  for (const auto& s : c.shown) {
    size_t found = rest.find(s, at);
    EXPECT_NE(found, std::string::npos) << s << " in\n" << rest;
    if (found != std::string::npos) at = found + s.size();
  }
  // A few lines, not the program.
  EXPECT_EQ(rest.find("batch(sicstus) :-"), std::string::npos) << rest;
  EXPECT_EQ(rest.find("++failed"), std::string::npos) << rest;
  EXPECT_LE(lines.size(), 8u) << rest;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ErrorReport,
    ::testing::Values(
        error_case{"failed_with_diagnostic", "",
                   "solve(_) :- write('***unhandled constraint: between(x,1,2)'), nl, "
                   "write(informational), nl, fail.",
                   {"\n***unhandled constraint: between(x,1,2)\n"}},
        error_case{"prolog_error", "", "solve([(x, X)]) :- X is foo + 1.",
                   {"ERROR", "foo"}},
        error_case{"error_while_posting", "",
                   "solve([(x, X)]) :- post_constraint(X is foo + 1, 'required(x==foo)').",
                   {"ERROR", "foo", "\n***in constraint: required(x==foo)\n"}},
        error_case{"command_not_found", "/nonexistent/sicstus", "solve([]).",
                   {"/nonexistent/sicstus"}},
        error_case{"killed_without_a_message", "sh -c 'kill -KILL $$'", "solve([]).",
                   {"\n***The Prolog system ended with killed by signal 9 (Killed).\n"}},
        error_case{"silent_failure", "sh -c 'exit 3'", "solve([]).",
                   {"\n***The Prolog system ended with exit status 3.\n"}}),
    [](const ::testing::TestParamInfo<error_case>& i) { return i.param.name; });

// A runaway message is cut: the report stays short and says how much was left out.
TEST(ErrorReportLength, LongMessagesAreCut) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, "solve(_) :- forall(between(1, 500, I), format(user_error, \"noise ~w~n\", [I])),"
                   " write('***bad'), nl, fail.",
                "batch(sicstus)");
  std::string text = failure_report(
      [&] { call_cp_solver(front_end(), w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown); });
  auto lines = ztest::lines(text);
  EXPECT_LE(lines.size(), 25u) << text;
  EXPECT_NE(text.find("noise 1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("noise 500"), std::string::npos) << text;
  EXPECT_NE(text.find("***(480 more lines of messages)"), std::string::npos) << text;
  EXPECT_NE(text.find("\n***bad\n"), std::string::npos) << text;
}

TEST(SolverOutput, ShownBetweenMarkersBeforeTheResult) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, "solve([(x, 2)]).", "batch(sicstus)");
  cmdline_params p = front_end();
  p.show_cpsolver_output = true;
  shown.text.clear();
  EXPECT_TRUE(call_cp_solver(p, w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown));
  EXPECT_EQ(shown.text, "Output of the CP solver:\n++x=2\n------------End of output\n");
}

TEST(SolverOutput, PrologErrorStandsBeforeTheResultLines) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, "solve([(x, 2)]) :- print_message(warning, format(\"careful\", [])).", "batch(sicstus)");
  EXPECT_TRUE(call_cp_solver(front_end(), w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown));
  std::string merged = ztest::read_file(w.CSP_MOD);
  EXPECT_LT(merged.find("careful"), merged.find("++x=2")) << merged;
}

// ---- recording solutions ---------------------------------------------------------

TEST(Recording, OneFactPerSolutionInTheRecordForm) {
  work_files w;
  std::string sol = w.dir.write("sol", "banner of the system\n++a=1\n++b>=2\n  ++c=3.5  \n");
  reset_solutions_found(w.DEST_FILE);
  mark_solution_found(sol, w.DEST_FILE);
  std::string first = "skip_solution([\n ( a, 1 )\n, ( b>=2 )\n, ( c, 3.5 )\n]).\n";
  EXPECT_EQ(ztest::read_file(w.DEST_FILE), first);
  w.dir.write("sol", "++q(1)=f(a,b)\n++'X'=3\n++x=-4\n++r=rat(-7,3)\n++s=1.0e-5\n"
                     "++y=rat(-1,2)+rat(1,2)*x\n++z=<10\n");
  mark_solution_found(sol, w.DEST_FILE);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE),
            first + "skip_solution([\n ( q(1), f(a,b) )\n, ( 'X', 3 )\n, ( x, -4 )\n, ( r, rat(-7,3) )\n"
                    ", ( s, 1.0e-5 )\n, ( y, rat(-1,2)+rat(1,2)*x )\n, ( z=<10 )\n]).\n");
  // The forms the execution program writes: a blank before a negative
  // value, exact rationals, an equality left over in brackets (recorded as
  // the pair the execution program compares it as), relations.
  w.dir.write("sol", "++x= -4\n++w=1r3\n++(y= -1r2+1r2*x)\n++z=< -1\n++v=\\= -2.5\n++u< -7r3\n");
  reset_solutions_found(w.DEST_FILE);
  mark_solution_found(sol, w.DEST_FILE);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE),
            "skip_solution([\n ( x, -4 )\n, ( w, 1r3 )\n, ( y, -1r2+1r2*x )\n, ( z=< -1 )\n"
            ", ( v=\\= -2.5 )\n, ( u< -7r3 )\n]).\n");
  // Names are read whole and written back as Prolog reads them.
  w.dir.write("sol", "++zivor__str('a=b,c)')=1\n++(p,q)=2\n++zivor__str('x')>=3\n");
  reset_solutions_found(w.DEST_FILE);
  mark_solution_found(sol, w.DEST_FILE);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE),
            "skip_solution([\n ( zivor__str('a=b,c)'), 1 )\n, ( (p,q), 2 )\n, ( zivor__str(x)>=3 )\n]).\n");
  // A result line that cannot be read is an error, and nothing is recorded.
  w.dir.write("sol", "++x=1\n++f(a\n");
  reset_solutions_found(w.DEST_FILE);
  EXPECT_THROW(mark_solution_found(sol, w.DEST_FILE), std::runtime_error);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE), "");
  w.dir.write("sol", "no result lines\n");
  reset_solutions_found(w.DEST_FILE);
  mark_solution_found(sol, w.DEST_FILE);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE), "skip_solution([\n]).\n");
}

TEST(Recording, OpenErrors) {
  work_files w;
  EXPECT_THROW(
      {
        try {
          reset_solutions_found("/nonexistent/dir/sols");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "***Unable to open file /nonexistent/dir/sols. Aborting.");
          throw;
        }
      },
      std::runtime_error);
  reset_solutions_found(w.DEST_FILE);
  EXPECT_THROW(mark_solution_found(w.dir.path() + "/missing", w.DEST_FILE), std::runtime_error);
  EXPECT_EQ(ztest::read_file(w.DEST_FILE), "") << "nothing written for a missing solution file";
}

// Every solution exactly once, then no more, for each kind of value.
struct enumeration_case {
  std::string name;
  int type;
  std::string problem;
  size_t solutions;
};

class Enumeration : public ::testing::TestWithParam<enumeration_case> {};

// The solutions of the problem, one run each, each recorded so that the
// next run passes over it; at most limit runs.
std::vector<std::string> run_by_run(const work_files& w, const enumeration_case& c, size_t limit) {
  reset_solutions_found(w.DEST_FILE);
  write_program(w, c.problem, c.type == 2 ? "batch(bprolog)" : "batch(sicstus)");
  std::vector<std::string> each;
  while (each.size() < limit &&
         call_cp_solver(front_end(c.type), w.PL_TRANS, w.TFILE1, w.TFILE2, w.CSP_MOD, shown)) {
    each.push_back(ztest::read_file(w.CSP_MOD));
    mark_solution_found(w.CSP_MOD, w.DEST_FILE);
  }
  return each;
}

TEST_P(Enumeration, RecordedSolutionsAreNotReportedAgain) {
  const auto& c = GetParam();
  work_files w;
  std::set<std::string> seen;
  for (const std::string& result : run_by_run(w, c, c.solutions + 2))
    EXPECT_TRUE(seen.insert(result).second) << "reported again:\n" << result;
  EXPECT_EQ(seen.size(), c.solutions);
}

INSTANTIATE_TEST_SUITE_P(
    Values, Enumeration,
    ::testing::Values(
        enumeration_case{"negative_only", 0,
                         ":- use_module(library(clpfd)).\n"
                         "solve([(x, X), (y, Y)]) :- X in -3 .. -1, Y in -9..9, Y #= 2 * X, labeling([], [X, Y]).",
                         3},
        enumeration_case{"negative_bprolog", 2,
                         "solve([(x, X)]) :- X in -2 .. 1, labeling([], [X]).", 4},
        enumeration_case{"quoted_and_compound", 0,
                         ":- use_module(library(clpfd)).\n"
                         "solve([('My v', X), (q(1, a), Y)]) :- [X, Y] ins 0..1, labeling([], [X, Y]).",
                         4},
        enumeration_case{"rational", 0,
                         ":- use_module(library(clpq)).\nsolve([(z, Z)]) :- {Z = -7/3}.", 1},
        enumeration_case{"residual_equality", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X = 2 * Y + 1, Y >= -1, Y =< 3}, dump([X, Y], [x, y], C).",
                         1},
        enumeration_case{"real_residual_equality", 0,
                         ":- use_module(library(clpr)).\n"
                         "solve(C) :- {X = 2 * Y + 1, Y >= -1, Y =< 3}, dump([X, Y], [x, y], C).",
                         1},
        enumeration_case{"residual", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X >= 1/3, X =< 2}, dump([X], [x], C).",
                         1},
        // Every relation, with negative, zero and positive bounds, integer,
        // rational and real.
        enumeration_case{"negative_bounds", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X >= -2, X =< -1, Y > -7/3, Y < 0, Z =\\= -1, Z >= 0}, "
                         "dump([X, Y, Z], [x, y, z], C).",
                         1},
        enumeration_case{"negative_real_bounds", 0,
                         ":- use_module(library(clpr)).\n"
                         "solve(C) :- {X >= -2.5, X =< -1.5, Y > -1/3, Y < 0.0, Z =\\= -1.5}, "
                         "dump([X, Y, Z], [x, y, z], C).",
                         1},
        enumeration_case{"negative_residual_equality", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X = -Y - 1/3, Y >= -1}, dump([X, Y], [x, y], C).",
                         1},
        enumeration_case{"nonlinear_residual", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X * Y = -2, max(X, Y) >= -1}, dump([X, Y], [x, y], C).",
                         1},
        enumeration_case{"negative_zero", 0, "solve([(x, -0.0), (y, 0.0)]).", 1},
        enumeration_case{"rational_lookalike_name", 0,
                         ":- use_module(library(clpq)).\n"
                         "solve(C) :- {X >= -1/2}, dump([X], [rat(1, 2)], C).",
                         1}),
    [](const ::testing::TestParamInfo<enumeration_case>& i) { return i.param.name; });

// ---- every solution from one run ------------------------------------------------

// The solutions that one streamed run reports, each as its result lines;
// wanted says how many are asked for (0: all).
std::vector<std::string> streamed(const work_files& w, int type, size_t wanted = 0) {
  std::vector<std::string> got;
  cmdline_params p = front_end(type);
  // The runner that the plan chooses for these options.
  stream_cp_solutions(p, make_run_plan(p).runner.value, w.PL_TRANS, w.TFILE1, w.TFILE2,
                      w.CSP_MOD, [&] {
                        got.push_back(ztest::read_file(w.CSP_MOD));
                        return wanted == 0 || got.size() < wanted;
                      }, shown);
  return got;
}

// One run reports, in order, exactly the solutions that one run each
// reports, the recorded ones left out; asked for fewer, it stops there.
TEST_P(Enumeration, OneRunReportsTheSameSolutionsInOrder) {
  const auto& c = GetParam();
  work_files w;
  std::vector<std::string> each = run_by_run(w, c, c.solutions + 2);
  ASSERT_EQ(each.size(), c.solutions);

  reset_solutions_found(w.DEST_FILE);
  write_program(w, c.problem, c.type == 2 ? "batch_all(bprolog)" : "batch_all(sicstus)");
  EXPECT_EQ(streamed(w, c.type), each);
  EXPECT_EQ(streamed(w, c.type, 1), std::vector<std::string>(each.begin(), each.begin() + 1));
  // Recorded solutions (a resumed search) are passed over.
  mark_solution_found(w.CSP_MOD, w.DEST_FILE);
  EXPECT_EQ(streamed(w, c.type), std::vector<std::string>(each.begin() + 1, each.end()));
}

// A solution that the search gives twice is reported once, as across runs:
// from clauses of solve/1, from a constraint whose posting leaves a choice
// point (before or after others), and with a labeling after it.
TEST(Streaming, RepeatedSolutionIsReportedOnce) {
  const std::vector<std::string> once = {"++x=1\n", "++x=2\n", "++x=3\n"};
  const std::vector<std::string> problems = {
      "solve([(x, 1)]).\nsolve([(x, 2)]).\nsolve([(x, 1)]).\nsolve([(x, 3)]).",
      "solve([(x, X)]) :- post_constraint(member(X, [1, 2, 1, 3]), c).",
      "solve([(x, X)]) :- post_constraint(true, a), post_constraint(member(X, [1, 2, 1, 3]), c).",
      ":- use_module(library(clpfd)).\n"
      "solve([(x, X)]) :- post_constraint(member(Y, [1, 2, 1]), c), X in 1..3,\n"
      "    post_constraint(X #>= Y, d), labeling([], [X]).",
  };
  for (const auto& problem : problems) {
    work_files w;
    reset_solutions_found(w.DEST_FILE);
    write_program(w, problem, "batch_all(sicstus)");
    EXPECT_EQ(streamed(w, 0), once) << problem;
  }
}

// Standard error stands before the result lines of the solution it came
// with; the run's own lines (not "++") are kept too.
TEST(Streaming, EachSolutionCarriesTheOutputBeforeIt) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w,
                "solve([(x, 1)]) :- write(user_error, warn1), nl(user_error), flush_output(user_error).\n"
                "solve([(x, 2)]) :- write(note), nl.",
                "batch_all(sicstus)");
  EXPECT_EQ(streamed(w, 0), (std::vector<std::string>{"warn1\n++x=1\n", "note\n++x=2\n"}));
}

// An error after some solutions: those were reported, then the error
// report ends the run; a time-out ends it as the budget does.
TEST(Streaming, ErrorAndTimeOutAfterSolutions) {
  work_files w;
  reset_solutions_found(w.DEST_FILE);
  write_program(w, "solve([(x, 1)]).\nsolve(_) :- throw(broken).", "batch_all(sicstus)");
  std::string got;
  failure_report([&] {
    stream_cp_solutions(front_end(0), make_run_plan(front_end(0)).runner.value, w.PL_TRANS,
                        w.TFILE1, w.TFILE2, w.CSP_MOD, [&] {
                          got += ztest::read_file(w.CSP_MOD);
                          return true;
                        }, shown);
  });
  EXPECT_EQ(got.rfind("++x=1", 0), 0u) << got;
  write_program(w, "solve([(x, 1)]).\nsolve(_) :- repeat, fail.", "batch_all_to(sicstus, 300)");
  for (bool error_on_timeout : {true, false}) {
    phpemu::set_error_on_timeout(error_on_timeout);
    int reported = 0;
    auto e = ztest::raised([&] {
      stream_cp_solutions(front_end(0), make_run_plan(front_end(0)).runner.value, w.PL_TRANS,
                          w.TFILE1, w.TFILE2, w.CSP_MOD, [&] { return ++reported > 0; }, shown);
    });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->kind(), run_error_kind::time_limit);
    EXPECT_EQ(e->status(), 2);
    EXPECT_EQ(reported, 1);
  }
}

}  // namespace
