// The words a run in a session is asked for: solutions ahead of the one it
// reports, never beyond those wanted, and "stop." once no more is wanted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "csp/prolog_session_slot.h"

namespace {

// Feeds the run the given number of solutions; returns the words asked for
// with the program and after each solution, joined by "|".
std::string words_of_a_run(int wanted, int solutions) {
  int reported = 0;
  solution_lines lines(true, [&](const std::string&) {
    ++reported;
    return wanted == 0 || reported < wanted;
  });
  std::string words = lines.ask_ahead(SOLUTIONS_AHEAD, wanted);
  for (int i = 0; i < solutions && !lines.stopped(); ++i) {
    lines.take("++x=" + std::to_string(i), false);
    words += "|" + lines.take("++end_solution.", false).send;
  }
  return words;
}

std::string mores(int n) {
  std::string words;
  for (int i = 0; i < n; ++i) words += "more.\n";
  return words;
}

TEST(SolutionLines, AskedAheadWithinTheSolutionsWanted) {
  // One solution wanted: the run is not asked for a second one.
  EXPECT_EQ(words_of_a_run(1, 1), "|stop.\n");
  // Three wanted: two words ahead in all, then "stop." at the third.
  EXPECT_EQ(words_of_a_run(3, 3), mores(1) + "|" + mores(1) + "||stop.\n");
  // All wanted: the window doubles with the solutions given.
  EXPECT_EQ(words_of_a_run(0, 4), mores(1) + "|" + mores(1) + "|" + mores(2) + "|" + mores(2) +
                                      "|" + mores(2));
  // A run with no solution was asked for one word.
  EXPECT_EQ(words_of_a_run(0, 0), mores(1));
}

TEST(SolutionLines, TheWindowStopsGrowingAtItsSize) {
  int reported = 0;
  solution_lines lines(true, [&](const std::string&) { return ++reported > 0; });
  int asked = static_cast<int>(lines.ask_ahead(SOLUTIONS_AHEAD, 0).size() / 6);
  for (int i = 0; i < 500; ++i) {
    asked += static_cast<int>(lines.take("++end_solution.", false).send.size() / 6);
    EXPECT_LE(asked - reported, SOLUTIONS_AHEAD);
  }
  EXPECT_EQ(asked - reported, SOLUTIONS_AHEAD);
}

}  // namespace
