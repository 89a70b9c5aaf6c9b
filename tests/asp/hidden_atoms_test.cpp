// Whether answer sets can differ in their hidden atoms alone, judged on
// programs as gringo grounds them.
#include "asp/hidden_atoms.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace {

lparse_program ground(const std::string& program) {
  ztest::result r = ztest::run("gringo --output=smodels", program);
  EXPECT_EQ(r.status, 0) << r.err;
  return read_lparse_program(r.out);
}

struct hidden_case {
  const char* program;
  bool can_vary;
};

TEST(HiddenAtoms, VaryOnlyWhereChosenOrOnANegativeLoop) {
  const std::vector<hidden_case> cases = {
      {"{a; b}.", false},
      // The grounder's own atoms for the bounds, one read under "not".
      {"1 { p(1..5) } 1.", false},
      {"{a}. h :- a. #show a/0.", false},
      {"{a}. h :- not a. g :- not h. #show a/0.", false},
      {"{a}. h1 :- h2, a. h2 :- h1. h2 :- a. #show a/0.", false},
      {"{a}. h :- not a. a2 :- not h. #show a/0. #show a2/0.", false},
      {"{a}. h1 :- not h2, a. h2 :- not h1. #show a/0.", true},
      {"{a}. {h}. #show a/0.", true},
      {"a | h. #show a/0.", true},
      {"#external e. a :- e. #show a/0.", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hidden_atoms_can_vary(ground(c.program)), c.can_vary) << c.program;
}

// A name the solver does not show: printed by the solver only without the
// projection, so the projection stays.
TEST(HiddenAtoms, NameWithALeadingUnderscoreCounts) {
  EXPECT_TRUE(hidden_atoms_can_vary(read_lparse_program("1 2 0 0\n0\n2 _h\n0\nB+\n0\nB-\n1\n0\n1\n")));
  EXPECT_FALSE(hidden_atoms_can_vary(read_lparse_program("1 2 0 0\n0\n2 h\n0\nB+\n0\nB-\n1\n0\n1\n")));
}

}  // namespace
