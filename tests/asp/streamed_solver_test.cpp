// Answer sets from one clasp run: every answer set once, answer sets
// excluded while the run goes on are passed over, and a core starts the run
// anew without bringing back what was returned.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/atom_names.h"
#include "asp/streamed_solver.h"
#include "support/run.h"

namespace {

using atom_set = std::set<std::string>;

class StreamedSolver : public testing::Test {
 protected:
  void SetUp() override {
    clear_names_table();
    p.SOLVER = "clasp";
    denials = dir.write("denials", "");
  }
  void TearDown() override { clear_names_table(); }

  std::string ground(const std::string& program) {
    std::string parsed = dir.path() + "/parsed";
    auto r = ztest::run("gringo --output=smodels > " + ztest::q(parsed), program);
    EXPECT_EQ(r.status, 0) << r.err;
    return parsed;
  }

  ztest::scratch_dir dir;
  cmdline_params p;
  std::string denials;
};

TEST_F(StreamedSolver, EveryAnswerSetOnceThenNone) {
  std::string parsed = ground("{a;b;c}.\n");
  streamed_solver source(p, parsed, denials, false);
  std::multiset<atom_set> seen;
  std::vector<std::string> atoms;
  while (source.next(atoms)) seen.insert(atom_set(atoms.begin(), atoms.end()));
  EXPECT_EQ(seen, ztest::clingo_answer_sets(dir.write("p.lp", "{a;b;c}.\n")));
  EXPECT_FALSE(source.next(atoms));
  source.write_denials();
  EXPECT_EQ(ztest::read_file(denials), "");  // nothing was asked to be excluded
}

// An answer set whose constraint part has no solution: every later answer
// set with the same constraint part is passed over.
TEST_F(StreamedSolver, AnswerSetsOfAnExcludedConstraintPartArePassedOver) {
  std::string parsed = ground("cspdomain(fd). cspvar(x,1,2). {p;q}. {required(gt(x,1))}.\n");
  streamed_solver source(p, parsed, denials, true);
  std::vector<std::string> atoms;
  std::set<atom_set> parts;
  int returned = 0;
  while (source.next(atoms)) {
    ++returned;
    atom_set part;
    for (const auto& a : atoms)
      if (a.rfind("required(", 0) == 0) part.insert(a);
    EXPECT_TRUE(parts.insert(part).second) << "a constraint part came back";
    source.exclude(atoms, false);
  }
  EXPECT_EQ(returned, 2);
  source.write_denials();
  EXPECT_EQ(ztest::lines(ztest::read_file(denials)).size(), 2u);
}

// A core: no later answer set holds its atoms, and the new run does not
// repeat an answer set returned before it.
TEST_F(StreamedSolver, CoreStartsTheRunAnewWithoutRepeats) {
  std::string parsed = ground("{a;b;c;d}.\n");
  streamed_solver source(p, parsed, denials, true);
  std::vector<std::string> atoms;
  std::set<atom_set> seen;
  bool core_added = false;
  while (source.next(atoms)) {
    atom_set s(atoms.begin(), atoms.end());
    EXPECT_TRUE(seen.insert(s).second) << "repeated";
    if (core_added) {
      EXPECT_FALSE(s.count("a") && s.count("b")) << "the core came back";
    }
    if (seen.size() == 3 && !core_added) {
      source.exclude(atoms, true);
      source.exclude_core({{"a", "b"}, {}});
      core_added = true;
    } else {
      source.exclude(atoms, true);
    }
  }
  // 16 answer sets, 4 of them hold a and b; those returned before the core
  // came once.
  size_t with_core_before = 0;
  for (const auto& s : seen) with_core_before += s.count("a") && s.count("b");
  EXPECT_EQ(seen.size(), 12 + with_core_before);
}

}  // namespace
