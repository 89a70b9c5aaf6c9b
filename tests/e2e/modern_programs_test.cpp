// Programs written in the grounder's own language, with no constraint part,
// give on the constraint road the answer sets that the grounder and the
// solver give on the same text.
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

std::string modern_dir() { return ztest::source_dir() + "/tests/e2e/modern"; }

// The answer sets zivor prints, without the grounder's own atoms (such as
// _heuristic(...)), which the solver does not print either.
ztest::answer_sets users_atoms(const ztest::answer_sets& sets) {
  ztest::answer_sets kept;
  for (const ztest::answer_set& s : sets) {
    ztest::answer_set atoms;
    for (const std::string& a : s)
      if (a.rfind("_", 0) != 0) atoms.insert(a);
    kept.insert(atoms);
  }
  return kept;
}

// Every answer set of the file by the grounder and the solver; an
// optimization statement does not narrow them down (zivor -n 0 prints every
// answer set too, best first).
ztest::answer_sets by_grounder_and_solver(const std::string& file) {
  ztest::result r = ztest::run("gringo " + q(file) + " | clasp 0 --opt-mode=enum");
  EXPECT_EQ(r.err.find("ERROR"), std::string::npos) << r.err;
  return ztest::clingo_output(r.out);
}

void expect_same_answer_sets(const std::string& file) {
  const ztest::answer_sets expected = by_grounder_and_solver(file);
  ASSERT_FALSE(expected.empty()) << file;
  // run from elsewhere: included files are found next to the including one
  ztest::result r = e2e::run_zivor("-q -n 0 " + q(file));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(users_atoms(ztest::numbered_listing(r.out)), expected) << r.out;
  EXPECT_NE(r.out.find("\nFalse\n"), std::string::npos) << r.out;
}

class ModernProgram : public testing::TestWithParam<const char*> {};

TEST_P(ModernProgram, HasTheAnswerSetsOfTheGrounderAndSolver) {
  expect_same_answer_sets(modern_dir() + "/" + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Corpus, ModernProgram,
                         testing::Values("choices.lp", "disjunction.lp", "conditions.lp", "arithmetic.lp",
                                         "strings.lp", "comments.lp", "directives.lp", "aggregates.lp",
                                         "optimize.lp", "include.lp"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

// Statements far longer than a screenful: a pool of facts, a choice rule of
// many elements, a body of many literals.
TEST(ModernProgram, LongStatementsAreRead) {
  std::string facts = "p(1", choice = "{ c(1)", body = "all :- p(1)";
  for (int k = 2; k <= 3000; ++k) facts += ";" + std::to_string(k);
  for (int k = 2; k <= 1500; ++k) choice += "; c(" + std::to_string(k) + ")";
  for (int k = 2; k <= 1500; ++k) body += ", p(" + std::to_string(k) + ")";
  ztest::scratch_dir dir;
  const std::string file = dir.write("long.lp", facts + ").\n" + choice + " } = 1 :- p(3000).\n" +
                                                    ":- c(X), X < 1498.\n" + body + ".\n#show c/1.\n#show all/0.\n");
  ASSERT_GT(facts.size() + choice.size() + body.size(), 3u * 10240);
  expect_same_answer_sets(file);
}

// The README's optimization example, on the constraint road: one answer set
// wanted gives an optimal one, all wanted gives the 24 colourings, best first.
TEST(ModernProgram, ReadmeOptimizationExampleRunsAsShown) {
  ztest::scratch_dir dir;
  const std::string file = dir.write("colour.lp",
                                     "1 { color(N,C) : col(C) } 1 :- N = 1..4.\n"
                                     "col(r; g; b).\n"
                                     ":- color(N,C), color(N+1,C).\n"
                                     "#minimize { 1,N : color(N,r); 2,N : color(N,g) }.\n");
  auto cost = [](const ztest::answer_set& s) {
    int c = 0;
    for (const std::string& a : s) c += a.find(",r)") != std::string::npos ? 1 : a.find(",g)") != std::string::npos ? 2 : 0;
    return c;
  };
  ztest::result one = e2e::run_zivor("-q " + ztest::q(file));
  EXPECT_EQ(one.status, 0) << one.out;
  const ztest::answer_sets first = ztest::numbered_listing(one.out);
  ASSERT_EQ(first.size(), 1u) << one.out;
  EXPECT_EQ(cost(*first.begin()), 2) << one.out;

  ztest::result all = e2e::run_zivor("-q -n 0 " + ztest::q(file));
  EXPECT_EQ(all.status, 0);
  EXPECT_EQ(ztest::numbered_listing(all.out), by_grounder_and_solver(file));
  EXPECT_EQ(ztest::numbered_listing(all.out).size(), 24u);
  const size_t at = all.out.find("Stable Model:");
  const ztest::answer_sets best = ztest::numbered_listing(all.out.substr(at, all.out.find('\n', at) - at));
  ASSERT_EQ(best.size(), 1u);
  EXPECT_EQ(cost(*best.begin()), 2);
}

}  // namespace
