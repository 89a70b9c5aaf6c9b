// Running shell commands, the CPU-time budget and temporary file names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "support/run.h"
#include "util/phpemu.h"

using namespace phpemu;

namespace {

// Uses this process's own CPU until the budget measure reaches secs.
void burn_cpu_until(int secs) {
  volatile unsigned long x = 0;
  while (get_total_cpu_secs() < secs) ++x;
}

const char* const BURN = "sh -c 'while :; do :; done'";

}  // namespace

TEST(Cppsystem, ReturnsTheExitStatus) {
  EXPECT_EQ(cppsystem("exit 3"), 3);
  EXPECT_EQ(timed_cppsystem("exit 3"), 3);
  EXPECT_EQ(cppsystem("true"), 0);
  EXPECT_EQ(cppsystem("no-such-command-zivor 2>/dev/null"), 127);
}

TEST(Cppsystem, ShellKilledBySignalIsNotReportedAsSuccess) {
  EXPECT_EQ(cppsystem("kill -USR1 $$"), 128 + SIGUSR1);
}

TEST(Cppsystem, RunsInTheSameShellLanguageWithStdoutOrdered) {
  ztest::scratch_dir d;
  std::string f = d.path() + "/out";
  std::printf("before ");  // buffered output must reach the file first
  EXPECT_EQ(cppsystem("echo \"$((2+3))\" >> " + shell_quote(f)), 0);
  EXPECT_EQ(ztest::read_file(f), "5\n");
}

TEST(Cppsystem, DebugEchoAroundEveryCommand) {
  testing::internal::CaptureStderr();
  set_cppsystem_debug(true);
  cppsystem("true");
  timed_cppsystem("exit 0");
  set_cppsystem_debug(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Exec: true\nDone: true\nExec: exit 0\nDone: exit 0\n");
}

TEST(TimedCppsystem, CommandKilledBySignalRaisesItHere) {
  EXPECT_EXIT(timed_cppsystem("kill -USR1 $$"), ::testing::KilledBySignal(SIGUSR1), "");
}

TEST(TimedCppsystem, WithoutBudgetRunsCommandAsGiven) {
  ztest::scratch_dir d;
  std::string f = d.path() + "/limit";
  EXPECT_EQ(timed_cppsystem("ulimit -t > " + shell_quote(f)), 0);
  EXPECT_EQ(ztest::read_file(f), "unlimited\n");
}

TEST(Budget, UlimitPrefixCarriesSecondsLeft) {
  ztest::scratch_dir d;
  std::string f = d.path() + "/limit";
  EXPECT_EXIT(
      {
        set_cputime_limit(100);
        set_error_on_timeout(true);
        int left = get_cputime_left();
        timed_cppsystem("ulimit -t > " + shell_quote(f));
        std::exit(ztest::read_file(f) == std::to_string(left) + "\n" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Budget, CpuBurningCommandEndsSilentlyWithStatusTwo) {
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(true);
        timed_cppsystem(BURN);
        std::exit(0);
      },
      // The shell may report its killed command ("Killed"); zivor says nothing.
      ::testing::ExitedWithCode(2), ::testing::Not(::testing::HasSubstr("zivor")));
}

TEST(Budget, CpuBurningCommandRaisesTimeoutNamingTheCommand) {
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(false);
        try {
          timed_cppsystem(BURN);
        } catch (const timeout_error& e) {
          std::cerr << e.what() << std::endl;
          std::exit(3);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3),
      "\\*\\*\\*zivor: timeout while executing sh -c 'while :; do :; done'\n$");
}

TEST(Budget, ExhaustedBudgetStopsTheNextCommandBeforeItStarts) {
  ztest::scratch_dir d;
  std::string marker = d.path() + "/started";
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(false);
        burn_cpu_until(1);
        try {
          timed_cppsystem("touch " + shell_quote(marker));
        } catch (const timeout_error& e) {
          std::cerr << e.what() << std::endl;
          std::exit(access(marker.c_str(), F_OK) == 0 ? 4 : 3);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "^\\*\\*\\*zivor: timeout\n$");
}

TEST(Budget, AlarmEndsARunThatNeverChecks) {
  // The main flow burns CPU without ever looking at the budget: the alarm
  // marks it, and ends the run itself a second later.
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(false);
        burn_cpu_until(30);
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), "^\\*\\*\\*zivor: timeout\n$");
}

TEST(Budget, DisarmedBudgetNeverFires) {
  set_cputime_limit(0);
  EXPECT_NO_THROW(verify_cputime("x"));
  EXPECT_FALSE(budget_armed());
}

TEST(Tmpfname, CreatesEmptyUniqueFile) {
  std::string tmpl = "/tmp/tzivor-t-XXXXXX";
  std::string a = tmpfname(tmpl), b = tmpfname(tmpl);
  EXPECT_EQ(a.size(), tmpl.size());
  EXPECT_NE(a.substr(a.size() - 6), "XXXXXX");
  EXPECT_NE(a, b);
  EXPECT_EQ(ztest::read_file(a), "");
  EXPECT_EQ(access(a.c_str(), F_OK), 0);
  unlink(a.c_str());
  unlink(b.c_str());
}

TEST(Tmpfname, ImpossibleTemplateEndsTheRun) {
  EXPECT_EXIT(tmpfname("/tmp/tzivor-t-XXXX"), ::testing::ExitedWithCode(1),
              "Unable to create temporary file from template \"/tmp/tzivor-t-XXXX\"\\.\\.\\.");
  EXPECT_EXIT(tmpfname("/nonexistent-dir/f-XXXXXX"), ::testing::ExitedWithCode(1),
              "Unable to create temporary file from template");
}

TEST(ShellQuote, EveryByteArrivesUnchanged) {
  std::string nasty = "a b'c\"d$e`f\\g\nh*;|&";
  ztest::scratch_dir d;
  std::string f = d.path() + "/o";
  cppsystem("printf '%s' " + shell_quote(nasty) + " > " + shell_quote(f));
  EXPECT_EQ(ztest::read_file(f), nasty);
  EXPECT_EQ(shell_quote("plain"), "'plain'");
}
