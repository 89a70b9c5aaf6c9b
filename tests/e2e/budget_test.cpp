// The CPU-time budget of a whole run.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

// A command that loops forever on the CPU, quoted as one argument, so a run that uses it as
// grounder or solver can end only by the CPU-time budget.
const std::string BURN = q("sh -c 'while :; do :; done'");

}  // namespace

TEST(RunBudget, CpuBurningCommandEndsTheRunWithStatusTwo) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n");
  for (const char* where : {"--grounder", "--solver"}) {
    for (const char* mode : {"--pure -n 0", "--pure"}) {
      e2e::new_temp_files tmp;
      // With a one-second budget, each of the four grounder/solver and mode pairs must end with
      // status 2, an empty standard output and no zivor message.
      auto silent = e2e::run_zivor(std::string("-q --cputime 1 ") + mode + " " + where + " " +
                                   BURN + " " + q(f));
      EXPECT_EQ(silent.status, 2) << where << mode;
      EXPECT_EQ(silent.out, "") << where << mode;
      EXPECT_THAT(silent.err, testing::Not(testing::HasSubstr("zivor")));
      EXPECT_THAT(tmp.now(), testing::IsEmpty());

      // With --noerror-on-timeout the status is still 2, but standard error names the command that
      // ran out of time.
      auto told = e2e::run_zivor(std::string("-q --noerror-on-timeout --cputime 1 ") + mode +
                                 " " + where + " " + BURN + " " + q(f));
      EXPECT_EQ(told.status, 2) << where << mode;
      EXPECT_THAT(told.err, testing::ContainsRegex("\\*\\*\\*zivor: timeout while executing "
                                                   ".*sh -c 'while :; do :; done'"));
      EXPECT_THAT(tmp.now(), testing::IsEmpty());
    }
  }
}

TEST(RunBudget, GenerousBudgetChangesNothing) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a;b}.\n");
  auto r = e2e::run_zivor("-q --cputime 100 --pure -n 0 " + q(f));
  EXPECT_EQ(r.status, 0);
  // The choice {a;b} has four answer sets: none, a, b, and both.
  EXPECT_EQ(ztest::numbered_listing(r.out).size(), 4u);
}
