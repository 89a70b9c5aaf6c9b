// Denial lines of both kinds, appended to the denials file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/answer_set_files.h"
#include "asp/atom_names.h"
#include "asp/denials.h"
#include "helpers_on_path.h"
#include "support/run.h"

namespace {

class Denials : public testing::Test {
 protected:
  void SetUp() override {
    asptest::put_helpers_on_path();
    clear_names_table();
    tfile1 = dir.write("tfile1", "");
    dest = dir.write("dest", "");
  }
  void TearDown() override { clear_names_table(); }

  // Appends the denial of the answer set whose solver output is given.
  std::string deny(const std::string& parsed, const std::string& solver_output, bool full_model) {
    std::vector<std::string> atoms;
    read_answer_set_file(dir.write("asp_mod", solver_output), atoms);
    append_denial(atoms, parsed, dest, full_model);
    return ztest::read_file(dest);
  }

  ztest::scratch_dir dir;
  std::string tfile1;
  std::string dest;
};

TEST_F(Denials, FullModelNamesEveryOtherNamedAtomFalse) {
  auto parsed = dir.write("p.sm", "1 2 0 0\n0\n1 a\n2 b\n3 c\n4 d\n0\nB+\n0\nB-\n1\n0\n1\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\nb c\nSATISFIABLE\n", true), "1 1 4 2 1 4 2 3\n");
  // A second call appends; positive literals keep the answer set's order;
  // the empty entry of a double blank is no atom.
  EXPECT_EQ(deny(parsed, "Answer: 1\nd  a\n", true), "1 1 4 2 1 4 2 3\n1 1 4 2 2 3 4 1\n");
}

TEST_F(Denials, UnnamedAtomsAreLeftOut) {
  // Atoms 1, 2, 5 and 7 have no name; 7 lies above the largest named atom.
  auto parsed = dir.write("p.sm", "1 5 0 0\n1 7 0 0\n0\n3 a\n4 b\n6 c\n0\nB+\n0\nB-\n1\n0\n1\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\nb\n", true), "1 1 3 2 3 6 4\n");
}

TEST_F(Denials, RelevantAtomsOnly) {
  auto parsed = dir.write(
      "p.sm", "0\n2 cspvar(x,1,3)\n3 required(x>1)\n4 p\n5 cspdomain(fd)\n7 q\n8 cspvarx(1)\n0\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\ncspvar(x,1,3) p q cspvarx(1)\n", false), "1 1 3 2 3 5 2\n");
  // No relevant atom in the answer set: only negative literals.
  EXPECT_EQ(deny(parsed, "Answer: 1\np q\n", false), "1 1 3 2 3 5 2\n1 1 3 3 2 3 5\n");
}

// Answer sets that agree on the relevant atoms but not on the facts that a
// list argument reads carry different constraint problems: the denial of one
// without a solution holds those facts too, true and false.
TEST_F(Denials, FactsReadByListsBelongToTheConstraintPart) {
  const std::string sum = "required(zivor__sum(list(price,2),zivor__eq,t))";
  const std::string element = "required(element(i,extlist(cost(b,1)),v))";
  auto parsed = dir.write("p.sm", "0\n2 " + sum + "\n3 price(a,3)\n4 price(a,9)\n5 p\n6 cost(b,1)\n7 " +
                                      element + "\n8 cost(b,2)\n9 prices(a,1)\n0\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\n" + sum + " price(a,3) p\n", false), "1 1 4 2 4 7 2 3\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\n" + element + " cost(b,1) cost(b,2)\n", false),
            "1 1 4 2 4 7 2 3\n1 1 3 1 2 7 6\n");
}

TEST_F(Denials, ProgramWithoutRelevantAtomsGetsAnEmptyBody) {
  auto parsed = dir.write("p.sm", "0\n2 a\n3 b\n0\n");
  EXPECT_EQ(deny(parsed, "Answer: 1\na b\n", false), "1 1 0 0\n");
}

TEST_F(Denials, AtomOutsideTheSymbolTableIsAnError) {
  auto parsed = dir.write("p.sm", "0\n2 a\n0\n");
  EXPECT_THROW(deny(parsed, "Answer: 1\na zz\n", true), std::runtime_error);
  EXPECT_EQ(ztest::read_file(dest), "");
}

TEST_F(Denials, UnopenableDenialsFileRunsNothing) {
  auto parsed = dir.write("p.sm", "0\n2 a\n0\n");
  dest = dir.path() + "/no/such/dir";
  ztest::scratch_dir other;
  tfile1 = other.write("tfile1", "untouched");
  try {
    deny(parsed, "Answer: 1\na\n", true);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "***Unable to open file " + dest + ". Aborting.");
  }
  EXPECT_EQ(ztest::read_file(tfile1), "untouched");
}

}  // namespace
