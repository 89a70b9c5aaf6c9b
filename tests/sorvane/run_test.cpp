// Runs of the sorvane program with the real gringo and, as solver, clasp
// behind a small wrapper that speaks zivor's one-fact-per-line output.
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/run.h"

namespace {

using ztest::answer_set;
using ztest::answer_sets;

// sorvane sits in the helpers directory; the default solver is a script in the test directory.
std::string sorvane() { return ztest::helpers_dir() + "/sorvane"; }
std::string plain_solver() { return std::string(SORVANE_TEST_DIR) + "/plain_solver.sh"; }

// Options are pasted in unquoted so that they split into words; the solver and file are quoted
// with ztest::q.
ztest::result run_sorvane(const std::string& options, const std::string& file,
                          const std::string& solver = plain_solver()) {
  return ztest::run(ztest::q(sorvane()) + " --grounder 'gringo --output=smodels' --solver " +
                    ztest::q(solver) + " " + options + " " + ztest::q(file));
}

// Whether a process runs (a killed child that nobody reaps yet does not).
bool running(pid_t pid) {
  // The command name in parentheses may itself hold ")", so the last ")" is searched for; the
  // state letter sits two characters after it. For "123 (sleep) S ..." the letter is 'S', so
  // running. A 'Z' zombie, or an unreadable file with no ")", gives false.
  std::string stat = ztest::read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t paren = stat.rfind(')');
  return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

std::string last_line(const std::string& out) {
  auto ls = ztest::lines(out);
  // Empty output gives "" instead of calling back() on an empty vector.
  return ls.empty() ? "" : ls.back();
}

// A described CR-Prolog program and every answer set expected when all answers are asked for.
struct program_case {
  const char* what;
  const char* program;
  answer_sets expected;  // all answers
};

// Later tests reuse entries by index: cases[1] has two answers, cases[2] answers needing one and
// two cr-rules, and cases[6] none.
const program_case cases[] = {
    {"consistent without any cr-rule: none is applied",
     "a.\nr1: b +-\n  .\n\nc :- b.\n", {{"a"}}},
    {"needs exactly one of two cr-rules",
     "q.\nr1: a +-\n  q.\n\nr2: b +-\n  .\n\n:-\n  not a, not b.\n", {{"q", "a"}, {"q", "b"}}},
    {"{r1} and {r2, r3} minimal, {r1, r2} not",
     "r1: a +- .\nr2: b +- .\nr3: c +- .\nbc :- b, c.\n:- not a, not bc.\n",
     {{"a"}, {"b", "c", "bc"}}},
    {"unnamed cr-rules and ground instances are rules of their own",
     "p(1..3).\nab(X) +- p(X).\nok(X) :- p(X), not ab(X).\n:- ok(2).\n", 
     {{"p(1)", "p(2)", "p(3)", "ok(1)", "ok(3)", "ab(2)"}}},
    {"an answer reached through two sets of cr-rules is one answer",
     "b.\nr1: a +- .\nr2: a +- b.\n:- not a.\n", {{"a", "b"}}},
    {"program hiding atoms with #show keeps the bookkeeping out of sight",
     "r1: a +- .\nr2: b +- .\n:- not a, not b.\nc :- a.\n#show c/0.\n#show b/0.\n",
     {{"c"}, {"b"}}},
    {"inconsistent whatever is applied", "a.\n:- a.\nr: b +- .\n", {}},
};

// "--state-aware-solver 0" asks for all answers. Each run must exit 0, list exactly the expected
// sets in any order, end with "False" and leave no new temporary files. A new_temp_files per case
// blames leftovers on that case alone.
TEST(SorvaneRun, AllAnswersAsSetsThenFalse) {
  ztest::scratch_dir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ztest::new_temp_files tmp;
    auto r = run_sorvane("--state-aware-solver 0", dir.write("p.lp", c.program));
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(ztest::numbered_listing(r.out), c.expected) << r.out;
    EXPECT_EQ(last_line(r.out), "False");
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

// The final line tells whether the number of answers asked for was reached: "True" if so, "False"
// if the answers ran out first.
TEST(SorvaneRun, StopsAtTheAnswersWanted) {
  ztest::scratch_dir dir;
  // {a} needs one cr-rule, {b, c, bc} two: the first answer wanted is the smaller one
  auto file = dir.write("p.lp", cases[2].program);
  auto r = run_sorvane("--state-aware-solver 1", file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ztest::numbered_listing(r.out), (answer_sets{{"a"}}));
  EXPECT_EQ(last_line(r.out), "True");
  // two wanted: the second comes from the next size, numbered on from the first
  r = run_sorvane("--state-aware-solver 2", file);
  EXPECT_EQ(ztest::numbered_listing(r.out), cases[2].expected);
  EXPECT_NE(r.out.find("Answer: 2\n"), std::string::npos);
  EXPECT_EQ(last_line(r.out), "True");
  // more wanted than there are
  r = run_sorvane("--state-aware-solver 3", file);
  EXPECT_EQ(ztest::numbered_listing(r.out), cases[2].expected);
  EXPECT_EQ(last_line(r.out), "False");
}

// Three different size-one sets give the same answer; since a repeated answer counts once, the
// second wanted answer, {c, b}, must still be found, and the run ends with "True".
TEST(SorvaneRun, AsksAgainWhenRepeatedAnswersLeaveTooFew) {
  ztest::scratch_dir dir;
  // r1, r2 and r3 each give {a, b}; only r4 gives the second answer {c, b}
  auto file = dir.write("p.lp",
                        "b.\nr1: a +- .\nr2: a +- b.\nr3: a +- not c.\nr4: c +- .\n"
                        ":- not a, not c.\n");
  auto r = run_sorvane("--state-aware-solver 2", file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ztest::numbered_listing(r.out), (answer_sets{{"a", "b"}, {"c", "b"}})) << r.out;
  EXPECT_EQ(last_line(r.out), "True");
}

// --tarnex prints one atom per line and ends each model with "::endmodel". Adding -a prints the
// atoms as facts ending in "." and ends models with "%%endmodel", and the no-models message then
// starts with "%".
TEST(SorvaneRun, OneItemPerLineStyles) {
  ztest::scratch_dir dir;
  auto file = dir.write("p.lp", cases[1].program);
  auto r = run_sorvane("--tarnex --state-aware-solver 0", file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ztest::one_per_line(r.out), cases[1].expected);
  EXPECT_EQ(last_line(r.out), "::endmodel");
  r = run_sorvane("--tarnex -a --state-aware-solver 0", file);
  EXPECT_EQ(ztest::one_per_line(r.out), (answer_sets{{"q.", "a."}, {"q.", "b."}}));
  EXPECT_EQ(last_line(r.out), "%%endmodel");

  auto none = dir.write("none.lp", cases[6].program);
  EXPECT_EQ(run_sorvane("--tarnex --state-aware-solver 0", none).out, "*** no models found.\n");
  EXPECT_EQ(run_sorvane("--tarnex -a --state-aware-solver 0", none).out, "%*** no models found.\n");
}

// A grounder error gives a non-zero status and passes on the grounder's message. A failing
// solver's own status and output pass through. prefer/2, a missing file, a folder or an option
// without a value each end with status 1 and a message naming the cause. No temporary files may
// remain after any of them.
TEST(SorvaneRun, FailuresEndWithTheirStatusAndMessages) {
  ztest::scratch_dir dir;
  ztest::new_temp_files tmp;
  auto good = dir.write("good.lp", cases[1].program);

  auto r = run_sorvane("", dir.write("bad.lp", "a +- .\np(X.\n"));
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.out.find("the grounder failed"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("syntax error"), std::string::npos) << r.out;

  // Exit status 7 checks that the solver's own status, not a fixed one, becomes sorvane's.
  auto failing = dir.write("failing.sh", "#!/bin/sh\necho '***oops: no solver here'\nexit 7\n");
  ztest::run("chmod +x " + ztest::q(failing));
  r = run_sorvane("", good, failing);
  EXPECT_EQ(r.status, 7);
  EXPECT_NE(r.out.find("***oops: no solver here"), std::string::npos) << r.out;

  r = run_sorvane("", dir.write("pref.lp", "r1: a +- .\nr2: b +- .\nprefer(r1, r2).\n"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("prefer/2"), std::string::npos);

  r = run_sorvane("", dir.path() + "/missing.lp");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("missing.lp"), std::string::npos);

  r = run_sorvane("", dir.path());  // a folder
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("cannot read"), std::string::npos);

  r = ztest::run(ztest::q(sorvane()) + " --state-aware-solver");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("requires a value"), std::string::npos);

  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

// The name holds a quote, a command substitution and spaces; had any shell interpreted it, "touch
// pwned" would have created a file that access then finds.
TEST(SorvaneRun, FileNamesReachNoShell) {
  ztest::scratch_dir dir;
  auto file = dir.write("it's $(touch pwned) a b.lp", cases[1].program);
  auto r = run_sorvane("--state-aware-solver 0", file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ztest::numbered_listing(r.out), cases[1].expected);
  EXPECT_NE(access("pwned", F_OK), 0);
}

// The solver spins forever; with a one-second CPU budget that the solver counts against, sorvane
// must end with status 2 and still remove its temporary files.
TEST(SorvaneRun, BudgetUsedUpEndsWithStatusTwo) {
  ztest::scratch_dir dir;
  ztest::new_temp_files tmp;
  auto burner = dir.write("burn.sh", "#!/bin/sh\nwhile :; do :; done\n");
  ztest::run("chmod +x " + ztest::q(burner));
  auto r = run_sorvane("--cputime 1 --cputime-aware-solver", dir.write("p.lp", cases[1].program),
                       burner);
  EXPECT_EQ(r.status, 2) << r.out << r.err;
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

// sorvane runs in the background until the solver script has written its pid, so the solver surely
// runs, and is then sent SIGTERM. It must exit with status 1, the solver must stop and no
// temporary files may remain.
TEST(SorvaneRun, TerminationEndsTheSolverAndRemovesTemporaryFiles) {
  ztest::scratch_dir dir;
  ztest::new_temp_files tmp;
  auto pidfile = dir.path() + "/solver.pid";
  // exec replaces the shell with sleep, so the recorded pid is the process that keeps running.
  auto sleeper = dir.write("sleep.sh", "#!/bin/sh\necho $$ > " + ztest::q(pidfile) + "\nexec sleep 30\n");
  ztest::run("chmod +x " + ztest::q(sleeper));
  auto file = dir.write("p.lp", cases[1].program);
  auto r = ztest::run(ztest::q(sorvane()) + " --solver " + ztest::q(sleeper) + " " + ztest::q(file) +
                      " & p=$!; while [ ! -s " + ztest::q(pidfile) + " ]; do sleep 0.1; done; "
                      "kill -TERM $p; wait $p");
  EXPECT_EQ(r.status, 1);
  pid_t solver = std::stoi(ztest::read_file(pidfile));
  // Polls up to 20 times at 0.1 s, giving the solver about two seconds to end.
  for (int i = 0; i < 20 && running(solver); ++i) usleep(100000);
  EXPECT_FALSE(running(solver)) << "the solver still runs";
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

// Each option must appear indented by two spaces and followed by a space, as in the option list,
// so a mention in prose does not count.
TEST(SorvaneRun, Help) {
  auto r = ztest::run(ztest::q(sorvane()) + " --help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--tarnex", "-a", "--cputime-aware-solver", "--cputime", "--grounder",
                             "--solver", "--state-aware-solver"})
    EXPECT_NE(r.out.find(std::string("  ") + option + " "), std::string::npos) << option;
}

}  // namespace
