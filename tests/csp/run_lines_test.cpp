// The lines of a run of the execution program: the output of each solution,
// the lines of a core, and the line that ends a run in a session.
#include "csp/run_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(RunLines, SolutionsAndTheRestOfTheOutput) {
  run_output o;
  EXPECT_FALSE(o.add("++x=1", false));
  EXPECT_FALSE(o.add("Warning: w", true));
  // Only the exact line on the standard output ends a solution.
  EXPECT_FALSE(o.add("++end_solution.", true));
  EXPECT_FALSE(o.add("++end_solution. ", false));
  EXPECT_TRUE(o.add("++end_solution.", false));
  EXPECT_EQ(o.out(), "++x=1\n++end_solution. \n");
  EXPECT_EQ(o.err(), "Warning: w\n++end_solution.\n");
  EXPECT_EQ(o.merged(), o.err() + o.out());
  o.clear();
  EXPECT_EQ(o.merged(), "");
  for (const char* line : {"++core required(zivor__gt(x,1))", "++core", "++core b", "+++core c"})
    o.add(line, false);
  o.add("++core e", true);
  EXPECT_EQ(o.core(), (std::vector<std::string>{"required(zivor__gt(x,1))", "b"}));
}

TEST(RunLines, EndOfARunInASession) {
  const struct {
    const char* line;
    bool is_end;
    int status;
  } cases[] = {
      {"++end_run(0).", true, 0},      {"++end_run(1).", true, 1},
      {"++end_run(255).", true, 255},  {"++end_run(256).", true, 1},
      {"++end_run(-1).", true, 1},     {"++end_run(99999999999999999999).", true, 1},
      {"++end_run(0)", false, 0},      {"++end_run(0). ", false, 0},
      {" ++end_run(0).", false, 0},    {"++end_run().", false, 0},
      {"++end_run(a).", false, 0},     {"++failed", false, 0},
  };
  for (const auto& c : cases) {
    int status = -7;
    EXPECT_EQ(end_of_run_line(c.line, status), c.is_end) << c.line;
    if (c.is_end) {
      EXPECT_EQ(status, c.status) << c.line;
    }
  }
}

}  // namespace
