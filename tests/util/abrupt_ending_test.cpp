// The endings of a run that cannot wait for main's ending (a termination
// signal, the budget alarm) and the exit-time clean-up of the temporary
// files.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "util/abrupt_ending.h"
#include "util/temp_files.h"
#include "support/run.h"
#include "util/phpemu.h"

namespace {

bool exists(const std::string& f) { return access(f.c_str(), F_OK) == 0; }

// A process that has ended (possibly a zombie nobody has reaped yet).
bool ended(const std::string& pid) {
  std::string stat = ztest::read_file("/proc/" + pid + "/stat");
  std::size_t close = stat.rfind(')');
  return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

}  // namespace

TEST(TempFiles, ExitRemovesRegisteredFiles) {
  ztest::scratch_dir d;
  std::string a = d.write("a", "x"), b = d.write("b", "y");
  std::vector<std::string> files{a, d.path() + "/never-made", b};
  EXPECT_EXIT(
      {
        ALL_FILES = files;
        install_abrupt_endings();
        std::exit(5);
      },
      ::testing::ExitedWithCode(5), "");
  EXPECT_FALSE(exists(a));
  EXPECT_FALSE(exists(b));
}

TEST(TempFiles, TerminationSignalAbortsAndCleansUp) {
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
    ztest::scratch_dir d;
    std::string a = d.write("a", "x");
    EXPECT_EXIT(
        {
          ALL_FILES = std::vector<std::string>(1, a);
          install_abrupt_endings();
          raise(sig);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), "^\\*\\*\\* Aborted\n$");
    EXPECT_FALSE(exists(a)) << sig;
  }
}

TEST(TempFiles, IgnoredSignalStaysIgnored) {
  EXPECT_EXIT(
      {
        signal(SIGINT, SIG_IGN);
        install_abrupt_endings();
        raise(SIGINT);
        raise(SIGTERM);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^\\*\\*\\* Aborted\n$");
}

TEST(TempFiles, SignalEndsTheRunningCommandFirst) {
  ztest::scratch_dir d;
  std::string pidfile = d.path() + "/pid";
  EXPECT_EXIT(
      {
        install_abrupt_endings();
        // The command signals us once it runs, then would sleep on.
        phpemu::cppsystem("echo $$ > " + phpemu::shell_quote(pidfile) + "; kill -TERM " +
                          std::to_string(getpid()) + "; sleep 30");
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "^\\*\\*\\* Aborted\n$");
  std::string pid = phpemu::trim(ztest::read_file(pidfile));
  ASSERT_FALSE(pid.empty());
  // Gone within a second.
  bool gone = false;
  for (int i = 0; i < 20 && !gone; ++i) {
    gone = ended(pid);
    if (!gone) usleep(50000);
  }
  EXPECT_TRUE(gone);
}

// The main flow burns CPU without ever looking at the budget: the alarm
// marks it, and the budget's ending ends the run a second later.
TEST(BudgetEnding, AlarmEndsARunThatNeverChecks) {
  EXPECT_EXIT(
      {
        install_abrupt_endings();
        phpemu::set_cputime_limit(1);
        phpemu::set_error_on_timeout(false);
        volatile unsigned long x = 0;
        while (phpemu::get_total_cpu_secs() < 30) ++x;
        std::exit(0);
      },
      ::testing::ExitedWithCode(2), "^\\*\\*\\*zivor: timeout\n$");
}
