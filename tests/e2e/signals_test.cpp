// Termination signals while a grounder or solver runs: "*** Aborted",
// status 1, no temporary file left, the command gone; Ctrl-C and typed input
// on a terminal.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

// A command that writes its process id to pidfile, then sleeps.
std::string sleeper(const std::string& pidfile) {
  return q("sh -c 'echo $$ > " + pidfile + "; exec sleep 30'");
}

struct signal_case {
  const char* where;  // the option that runs the sleeper
  const char* mode;   // the rest of the command line
};

const signal_case WHERE[] = {
    {"--grounder", "--pure -n 0"},
    {"--solver", "--pure -n 0"},
    {"--solver", "--pure"},  // shortcut road
    {"--solver", "-n 0"},
    {"--cpsolver", "-n 0"},  // the Prolog run, on a constraint program
};

}  // namespace

TEST(RunSignals, TerminationDuringACommandAbortsCleanly) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\ncspdomain(fd).\ncspvar(x,1,2).\n");
  int n = 0;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    for (const auto& w : WHERE) {
      std::string pidfile = d.path() + "/pid" + std::to_string(n++);
      e2e::new_temp_files tmp;
      e2e::background z("", std::string("-q ") + w.mode + " " + w.where + " " +
                                sleeper(pidfile) + " " + q(f));
      std::string child = ztest::lines(e2e::wait_for_file(pidfile, 10)).at(0);
      kill(z.pid(), sig);
      EXPECT_EQ(z.wait(5), 1) << sig << w.where << w.mode;
      EXPECT_EQ(z.err(), "*** Aborted\n");
      EXPECT_TRUE(e2e::ended_within(child, 1)) << sig << w.where << w.mode;
      EXPECT_THAT(tmp.now(), testing::IsEmpty()) << sig << w.where << w.mode;
    }
  }
}

// The solver that streams answer sets runs while the loop goes on: it is
// ended with the run, whether the run is aborted or ends normally.
TEST(RunSignals, StreamingSolverEndsWithTheRun) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n");
  std::string pidfile = d.path() + "/pid";
  // A solver named clasp prints two answer sets and then searches on.
  auto clasp = d.write("clasp", "#!/bin/sh\necho $$ > " + q(pidfile) +
                                    "\nprintf 'Answer: 1\\na\\nAnswer: 2\\n\\n'\nexec sleep 30\n");
  ztest::run("chmod +x " + q(clasp));
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    e2e::new_temp_files tmp;
    e2e::background z("", "-q --pure -n 0 --solver " + q(clasp) + " " + q(f));
    std::string child = ztest::lines(e2e::wait_for_file(pidfile, 10)).at(0);
    kill(z.pid(), sig);
    EXPECT_EQ(z.wait(5), 1) << sig;
    EXPECT_EQ(z.err(), "*** Aborted\n");
    EXPECT_TRUE(e2e::ended_within(child, 1)) << sig;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << sig;
    std::remove(pidfile.c_str());
  }
  // Enough answer sets printed: the run ends at once, and so does the solver.
  e2e::new_temp_files tmp;
  auto r = e2e::run_zivor("-q --pure -n 2 --solver " + q(clasp) + " " + q(f));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Answer: 1\nStable Model: a \nAnswer: 2\nStable Model: \nTrue\n");
  EXPECT_TRUE(e2e::ended_within(ztest::lines(ztest::read_file(pidfile)).at(0), 1));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(RunSignals, IgnoredInterruptStaysIgnored) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n");
  std::string pidfile = d.path() + "/pid";
  e2e::new_temp_files tmp;
  e2e::background z("trap '' INT;", "-q --pure -n 0 --grounder " + sleeper(pidfile) + " " + q(f));
  std::string child = ztest::lines(e2e::wait_for_file(pidfile, 10)).at(0);
  kill(z.pid(), SIGINT);
  EXPECT_EQ(z.wait(1), -1);  // still running
  EXPECT_FALSE(e2e::ended(child));
  kill(z.pid(), SIGTERM);
  EXPECT_EQ(z.wait(5), 1);
  EXPECT_EQ(z.err(), "*** Aborted\n");
  EXPECT_TRUE(e2e::ended_within(child, 1));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(RunSignals, CtrlCAtTheTerminalEndsTheRun) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n");
  std::string pidfile = d.path() + "/pid";
  e2e::new_temp_files tmp;
  e2e::on_terminal t("-q --pure -n 0 --grounder " + sleeper(pidfile) + " " + q(f));
  std::string child = ztest::lines(e2e::wait_for_file(pidfile, 10)).at(0);
  t.type("\x03");
  EXPECT_EQ(t.finish(5), 1);
  EXPECT_THAT(t.screen(), testing::HasSubstr("*** Aborted"));
  EXPECT_TRUE(e2e::ended_within(child, 1));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(RunSignals, ProgramTypedAtTheTerminalIsRead) {
  for (const char* mode : {"--pure -n 0", "-n 0", "--pure"}) {
    e2e::on_terminal t(std::string("-q ") + mode);
    t.type("p. q :- p.\n");
    t.type("\x04");
    EXPECT_EQ(t.finish(10), 0) << mode << t.screen();
    EXPECT_THAT(t.screen(), testing::ContainsRegex("Stable Model: (p q|q p) ")) << mode;
  }
}

TEST(RunSignals, StopAtTheTerminalDoesNotHangTheRun) {
  // Ctrl-Z stops the command that reads the terminal; the run stops with it
  // where job control allows it, and both go on afterwards.
  e2e::on_terminal t("-q --pure -n 0");
  t.type("p.\n");
  usleep(300000);  // let cat read the line: a stop flushes unread input
  t.type("\x1a");
  t.type("q.\n");
  t.type("\x04");
  EXPECT_EQ(t.finish(10), 0) << t.screen();
  EXPECT_THAT(t.screen(), testing::ContainsRegex("Stable Model: (p q|q p) "));
}

TEST(RunSignals, ClosedOutputPipeEndsTheRunWithoutLeftovers) {
  ztest::scratch_dir d;
  // 2^12 answer sets: far more output than the reader of the pipe takes.
  std::string prog;
  for (int i = 0; i < 12; ++i) prog += "{p" + std::to_string(i) + "}.\n";
  auto f = d.write("p.lp", prog);
  e2e::new_temp_files tmp;
  auto r = ztest::run(e2e::zivor() + " -q --pure -n 0 " + q(f) + " | head -n 2");
  EXPECT_EQ(ztest::lines(r.out).size(), 2u);
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(RunSignals, TerminationDuringTranslationLeavesNoWorkFiles) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "cspdomain(fd).\ncspvar(x,1,2).\n");
  std::string pidfile = d.path() + "/pid";
  e2e::new_temp_files tmp;
  // The Prolog translator's run is the sleeper: the work files exist meanwhile.
  e2e::background z("", "-q --no-quick-trans --cpsolver " + sleeper(pidfile) + " " + q(f));
  std::string child = ztest::lines(e2e::wait_for_file(pidfile, 10)).at(0);
  kill(z.pid(), SIGTERM);
  EXPECT_EQ(z.wait(5), 1);
  EXPECT_EQ(z.err(), "*** Aborted\n");
  EXPECT_TRUE(e2e::ended_within(child, 1));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}
