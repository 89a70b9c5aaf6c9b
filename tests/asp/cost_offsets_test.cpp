// The constants that turn the costs of the lparse/smodels program into
// clingo's, from the grounder's intermediate format.
#include "asp/cost_offsets.h"

#include <gtest/gtest.h>

#include "support/run.h"

namespace {

TEST(CostOffsets, NegativeWeightsPerPriorityHighestFirst) {
  ztest::scratch_dir d;
  // Minimize statements "2 priority n literal weight ...": level 2 has -1
  // and -3, level 0 has -5 (twice in two statements), level 1 none.
  auto f = d.write("p.aspif",
                   "asp 1 0 0\n1 1 1 1 0 0\n2 0 2 1 -5 2 4\n2 2 3 1 -1 -2 3 3 -3\n2 1 1 1 7\n"
                   "2 0 1 3 -5\n4 4 p(1) 1 1\n0\n");
  EXPECT_EQ(cost_offsets(f), (cost_vector{-4, 0, -10}));
  EXPECT_TRUE(cost_offsets(d.write("none.aspif", "asp 1 0 0\n1 0 1 1 0 0\n0\n")).empty());
  EXPECT_TRUE(cost_offsets(d.path() + "/missing").empty());
}

TEST(CostOffsets, AddedWhereTheLevelsMatch) {
  EXPECT_EQ(with_offsets({6, 2}, {-6, 0}), (cost_vector{0, 2}));
  EXPECT_EQ(with_offsets({6, 2}, {-6}), (cost_vector{6, 2}));
  EXPECT_EQ(with_offsets({}, {}), cost_vector{});
}

// Only a minimize statement with a negated literal can hide a shift.
TEST(CostOffsets, MinimizeWithNegatedLiterals) {
  ztest::scratch_dir d;
  auto negated = ztest::run("printf '{p(1..3)}.\\n#maximize{X : p(X)}.\\n' | gringo --output=smodels > " +
                            ztest::q(d.path() + "/max.sm"));
  auto plain = ztest::run("printf '{p(1..3)}.\\n#minimize{X : p(X)}.\\n' | gringo --output=smodels > " +
                          ztest::q(d.path() + "/min.sm"));
  ASSERT_EQ(negated.status, 0);
  ASSERT_EQ(plain.status, 0);
  EXPECT_TRUE(minimize_negates_literals(d.path() + "/max.sm"));
  EXPECT_FALSE(minimize_negates_literals(d.path() + "/min.sm"));
  EXPECT_FALSE(minimize_negates_literals(d.path() + "/missing"));
}

}  // namespace
