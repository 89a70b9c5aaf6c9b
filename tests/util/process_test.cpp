// Running shell commands, the CPU-time budget and temporary file names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/run_errors.h"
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

// A command ended by a termination signal passes it on (the run ends as if
// it had got it); any other signal is the command's failure, reported by its
// status: raising SIGSEGV or SIGKILL here would end the run without its
// clean-up.
TEST(TimedCppsystem, TerminationSignalsArePassedOnOthersReported) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT})
    EXPECT_EXIT(timed_cppsystem("kill -" + std::to_string(sig) + " $$"),
                ::testing::KilledBySignal(sig), "")
        << sig;
  for (int sig : {SIGUSR1, SIGSEGV, SIGKILL, SIGABRT}) {
    EXPECT_EQ(timed_cppsystem("kill -" + std::to_string(sig) + " $$"), 128 + sig) << sig;
    EXPECT_EQ(signal_of_status(128 + sig), sig);
  }
  // A command of the shell that was killed: the shell reports 128 + n.
  EXPECT_EQ(timed_cppsystem("sh -c 'kill -SEGV $$'; exit $?"), 128 + SIGSEGV);
  EXPECT_EQ(signal_of_status(0), 0);
  EXPECT_EQ(signal_of_status(128), 0);  // clasp's status for input it refused
  EXPECT_EQ(signal_of_status(255), 0);
}

TEST(TimedCppsystem, OutputIntoFiles) {
  ztest::scratch_dir d;
  output_files to;
  to.out = d.write("out", "old contents, longer than the new ones\n");
  to.err = d.path() + "/err";
  EXPECT_EQ(timed_cppsystem("echo one; echo two >&2; exit 4", to), 4);
  EXPECT_EQ(ztest::read_file(to.out), "one\n");
  EXPECT_EQ(ztest::read_file(to.err), "two\n");
  to.append_out = true;
  EXPECT_EQ(cppsystem("echo three", to), 0);
  EXPECT_EQ(ztest::read_file(to.out), "one\nthree\n");
  // Large output through the pipe, every byte.
  to.append_out = false;
  EXPECT_EQ(timed_cppsystem("head -c 3000000 /dev/zero | tr '\\0' x", to), 0);
  EXPECT_EQ(ztest::read_file(to.out), std::string(3000000, 'x'));
  // Into a file that is no regular file, which cannot be cut.
  output_files discard;
  discard.out = "/dev/null";
  EXPECT_EQ(timed_cppsystem("echo gone", discard), 0);
}

// A file that cannot be written (a full disk) ends the command and raises
// the write error naming the file: a file cut short must not pass for a
// whole one.
TEST(TimedCppsystem, UnwritableOutputIsAnError) {
  ztest::scratch_dir d;
  std::string pidfile = d.path() + "/pid";
  for (bool stderr_side : {false, true}) {
    output_files to;
    (stderr_side ? to.err : to.out) = "/dev/full";
    try {
      // The command would write for ever.
      timed_cppsystem("echo $$ > " + shell_quote(pidfile) + "; exec yes" +
                          (stderr_side ? " >&2" : ""),
                      to);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                "***Unable to write file /dev/full (No space left on device). Aborting.");
    }
    std::string pid = trim(ztest::read_file(pidfile));
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(kill(std::stoi(pid), 0), 0) << "the command is still running";
  }
  output_files nowhere;
  nowhere.out = "/nonexistent/dir/out";
  EXPECT_THROW(timed_cppsystem("echo x", nowhere), std::runtime_error);
}

TEST(TimedPipeline, EveryStageHasItsStatus) {
  ztest::scratch_dir d;
  output_files to;
  to.out = d.path() + "/out";
  EXPECT_EQ(timed_pipeline({"printf 'a\\nb\\n'; exit 3", "wc -l"}, to), (std::vector<int>{3, 0}));
  EXPECT_EQ(trim(ztest::read_file(to.out)), "2");
  EXPECT_EQ(timed_pipeline({"true", "cat; exit 20"}, to), (std::vector<int>{0, 20}));
  EXPECT_EQ(timed_pipeline({"no-such-command-zivor 2>/dev/null", "cat"}, to),
            (std::vector<int>{127, 0}));
  testing::internal::CaptureStderr();
  set_cppsystem_debug(true);
  timed_pipeline({"true", "cat"}, to);
  set_cppsystem_debug(false);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Exec: true | cat > \"" + to.out + "\"\nDone: true | cat > \"" + to.out + "\"\n");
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
        ztest::end_as_the_run_does([] { timed_cppsystem(BURN); });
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
        } catch (const run_error& e) {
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
        } catch (const run_error& e) {
          std::cerr << e.what() << std::endl;
          std::exit(access(marker.c_str(), F_OK) == 0 ? 4 : 3);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "^\\*\\*\\*zivor: timeout\n$");
}

// Without an ending for it, the alarm only marks the used-up budget: the
// main flow acts on the mark at its next check.
TEST(Budget, AlarmWithoutAnEndingLeavesTheEndToTheMainFlow) {
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(false);
        burn_cpu_until(3);
        try {
          verify_cputime("");
        } catch (const run_error& e) {
          std::exit(e.status() == 2 ? 7 : 1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(7), "");
}

// A command stopped by its CPU limit is recognised by the signal it got,
// whatever CPU time its usage report shows: a stage of a pipeline too.
TEST(Budget, CommandKilledUnderTheBudgetEndsTheRunWithStatusTwo) {
  for (std::vector<std::string> stages :
       {std::vector<std::string>{"kill -KILL $$"}, {"sh -c 'kill -XCPU $$'; exit $?"},
        {"true", "kill -KILL $$"}}) {
    EXPECT_EXIT(
        {
          set_cputime_limit(100);
          set_error_on_timeout(true);
          ztest::end_as_the_run_does([&] { timed_pipeline(stages, output_files{}); });
        },
        ::testing::ExitedWithCode(2), "")
        << stages.back();
  }
}

TEST(Budget, SecondsLeftAreNeverZeroOrLess) {
  EXPECT_EXIT(
      {
        set_cputime_limit(1);
        set_error_on_timeout(false);
        burn_cpu_until(1);
        try {
          cputime_left_checked();
        } catch (const run_error& e) {
          std::cerr << e.what() << std::endl;
          std::exit(3);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(3), "^\\*\\*\\*zivor: timeout\n$");
  EXPECT_EXIT(
      {
        set_cputime_limit(100);
        std::exit(cputime_left_checked() >= 99 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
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
  for (const char* tmpl : {"/tmp/tzivor-t-XXXX", "/nonexistent-dir/f-XXXXXX"}) {
    auto e = ztest::raised([&] { tmpfname(tmpl); });
    ASSERT_TRUE(e) << tmpl;
    EXPECT_EQ(e->what(),
              std::string("Unable to create temporary file from template \"") + tmpl + "\"...");
    EXPECT_EQ(e->kind(), run_error_kind::system);
    EXPECT_TRUE(e->on_standard_error());
    EXPECT_EQ(e->status(), 1);
  }
}

TEST(ShellQuote, EveryByteArrivesUnchanged) {
  std::string nasty = "a b'c\"d$e`f\\g\nh*;|&";
  ztest::scratch_dir d;
  std::string f = d.path() + "/o";
  cppsystem("printf '%s' " + shell_quote(nasty) + " > " + shell_quote(f));
  EXPECT_EQ(ztest::read_file(f), nasty);
  EXPECT_EQ(shell_quote("plain"), "'plain'");
}

// A program started directly: its arguments arrive unchanged, with no shell
// to expand them; one that does not exist gives the shell's status 127 and
// says so on its error output, and so does one that cannot be run.
TEST(ProgramCommand, ArgumentsArriveUnchanged) {
  ztest::scratch_dir d;
  output_files to;
  to.out = d.path() + "/out";
  to.err = d.path() + "/err";
  command c = command::program({"printf", "%s|", "a b", "$HOME", "'q'"});
  EXPECT_EQ(c.shown(), "'printf' '%s|' 'a b' '$HOME' ''\\''q'\\'''");
  EXPECT_EQ(timed_run(c, to), 0);
  EXPECT_EQ(ztest::read_file(to.out), "a b|$HOME|'q'|");
  EXPECT_EQ(timed_run(command::program({"no-such-program-zivor"}), to), 127);
  EXPECT_EQ(ztest::read_file(to.err), "no-such-program-zivor: not found\n");
  EXPECT_EQ(timed_run(command::program({d.path()}), to), 127);
  EXPECT_EQ(ztest::read_file(to.err), d.path() + ": cannot be started\n");
}

// The lines of both streams reach the handler as they come; its replies
// reach the command's standard input, and ending that input ends the
// command's reading.
TEST(Conversation, LinesInRepliesOut) {
  std::vector<std::string> out, err;
  auto on_line = [&](const std::string& line, bool from_error) {
    (from_error ? err : out).push_back(line);
    exchange_reply r;
    if (line == "ready") r.send = "a\n";
    if (line == "got a") r.send = "b\n";
    if (line == "got b") r.end_input = true;
    return r;
  };
  int status = timed_conversation(
      command::shell("echo ready; echo oops >&2; while read l; do echo \"got $l\"; done; "
                     "printf 'end without newline'; exit 3"),
      on_line);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out, (std::vector<std::string>{"ready", "got a", "got b", "end without newline"}));
  EXPECT_EQ(err, (std::vector<std::string>{"oops"}));
}

// A reply to a command that has stopped reading is dropped, not a SIGPIPE
// that would end this process.
TEST(Conversation, ReplyToAnEndedReaderIsDropped) {
  int lines = 0;
  int status = timed_conversation(command::shell("exec 0<&-; echo one; echo two"),
                                  [&](const std::string&, bool) {
                                    ++lines;
                                    exchange_reply r;
                                    r.send = std::string(1 << 20, 'x');
                                    return r;
                                  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(lines, 2);
}

// An exception from the handler ends the command and passes through.
TEST(Conversation, HandlerExceptionEndsTheCommand) {
  EXPECT_THROW(timed_conversation(command::shell("echo one; sleep 30"),
                                  [](const std::string&, bool) -> exchange_reply {
                                    throw std::runtime_error("stop");
                                  }),
               std::runtime_error);
}
