// What the exit statuses of the external tools mean, and the error of a
// failed tool.
#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>
#include <string>

#include "util/tool_status.h"

namespace {

TEST(ToolStatus, EachToolSucceedsOnlyWithItsOwnStatuses) {
  // Each row holds an exit status and whether each of the four tools counts it as success. Only
  // the solver accepts more than 0, namely 10, 20 and 30. The not-found status, the statuses of
  // signals and 255 fail for every tool.
  struct {
    int status;
    bool grounder, solver, tarnex, quick_translator;
  } rows[] = {
      {0, true, true, true, true},       {1, false, false, false, false},
      {2, false, false, false, false},   {10, false, true, false, false},
      {11, false, false, false, false},  {20, false, true, false, false},
      {30, false, true, false, false},   {33, false, false, false, false},
      {65, false, false, false, false},  {127, false, false, false, false},
      {128, false, false, false, false}, {128 + SIGKILL, false, false, false, false},
      {128 + SIGSEGV, false, false, false, false}, {255, false, false, false, false},
  };
  for (const auto& r : rows) {
    // The status is streamed after each expectation, so a failure names its row.
    EXPECT_EQ(grounder_succeeded(r.status), r.grounder) << r.status;
    EXPECT_EQ(solver_succeeded(r.status), r.solver) << r.status;
    EXPECT_EQ(tarnex_succeeded(r.status), r.tarnex) << r.status;
    EXPECT_EQ(quick_translator_succeeded(r.status), r.quick_translator) << r.status;
  }
}

TEST(ToolStatus, HowACommandEndedInWords) {
  // 126 and 127 get their own wording. A status above 128 is read as 128 plus a signal number and
  // shown with that signal's description.
  EXPECT_EQ(describe_exit_status(3), "exit status 3");
  EXPECT_EQ(describe_exit_status(127), "command not found (exit status 127)");
  EXPECT_EQ(describe_exit_status(126), "command not executable (exit status 126)");
  EXPECT_EQ(describe_exit_status(128 + SIGSEGV), "killed by signal 11 (Segmentation fault)");
  // 128 itself would mean signal 0, so it stays a plain exit status.
  EXPECT_EQ(describe_exit_status(128), "exit status 128");
}

TEST(ToolStatus, FailedToolRaisesItsError) {
  try {
    // tool_failed throws instead of returning. Its message wraps the tool name around the wording
    // from describe_exit_status, and ADD_FAILURE is reached only if nothing is thrown.
    tool_failed("tarnex", 127);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "***Error while executing tarnex: command not found (exit status 127). Aborting.");
  }
}

}  // namespace
