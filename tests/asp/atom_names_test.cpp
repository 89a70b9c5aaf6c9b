// The ground atom name table: symbol-table reading in blocks, lookups both
// ways, hashing.
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/atom_names.h"
#include "support/run.h"

namespace {

class AtomNames : public testing::Test {
 protected:
  void SetUp() override { clear_names_table(); }
  void TearDown() override { clear_names_table(); }
  ztest::scratch_dir dir;
};

TEST_F(AtomNames, LooksUpBothWays) {
  auto f = dir.write("p.sm",
                     "1 2 0 0\n1 3 1 0 2\n0\n5 p(1,2)\n2 ab\n3 ba\n7  spaced  \n0\nB+\n0\nB-\n1\n9 "
                     "hidden\n0\n1\n");
  EXPECT_EQ(retrieve_name(f, 5), "p(1,2)");
  EXPECT_EQ(retrieve_id(f, "p(1,2)"), 5);
  EXPECT_EQ(retrieve_id(f, "p(1, 2)"), -1);
  EXPECT_EQ(retrieve_id(f, "ab"), 2);
  EXPECT_EQ(retrieve_id(f, "ba"), 3);
  EXPECT_EQ(retrieve_name(f, 7), "spaced");
  EXPECT_EQ(retrieve_name(f, 4), "");   // no symbol-table line
  EXPECT_EQ(retrieve_name(f, -1), "");
  EXPECT_EQ(retrieve_name(f, 100), "");
  EXPECT_EQ(retrieve_name(f, 9), "");   // behind the closing 0 line
  EXPECT_EQ(retrieve_id(f, "hidden"), -1);
  EXPECT_EQ(named_atom_numbers(), (std::vector<int>{2, 3, 5, 7}));
}

TEST_F(AtomNames, EmptyRulesSectionAndMissingClosingLine) {
  auto f = dir.write("p.sm", "0\n2 a\n4 last");
  EXPECT_EQ(retrieve_name(f, 2), "a");
  EXPECT_EQ(retrieve_name(f, 4), "last");
  EXPECT_EQ(named_atom_numbers(), (std::vector<int>{2, 4}));
}

// A symbol-table line that is not "number name" ends the run with its line:
// read as something else it would give atoms names they do not have (a
// number that wraps around, a line without name taken for number 0).
TEST_F(AtomNames, MalformedSymbolTableLinesAreRefused) {
  for (const char* line : {"-3 neg", "0 zero", "999999999999 huge", "4294967297 wrapped",
                           "268435456 beyond", "noblank", "x b", "7 ", "3x c"}) {
    clear_names_table();
    auto f = dir.write("p.sm", std::string("1 2 0 0\n0\n2 a\n") + line + "\n0\n");
    try {
      retrieve_name(f, 2);
      ADD_FAILURE() << "accepted: " << line;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("***Line 4 of the ground program is not a symbol-table line: \"") + line +
                    "\" (an atom number from 1 to 268435455, a blank and the atom's name are "
                    "expected). Aborting.");
    }
  }
}

// Atom numbers need not be dense: the largest one allowed costs no more
// room than a small one.
TEST_F(AtomNames, HugeAtomNumbersTakeNoRoom) {
  auto f = dir.write("p.sm", "1 268435455 0 0\n0\n268435455 top\n200000000 mid\n0\n");
  EXPECT_EQ(retrieve_name(f, 268435455), "top");
  EXPECT_EQ(retrieve_id(f, "mid"), 200000000);
  EXPECT_EQ(retrieve_name(f, 2147483647), "");
  EXPECT_EQ(named_atom_numbers(), (std::vector<int>{200000000, 268435455}));
}

// Names that share a byte sum, or that differ only in the order of their
// arguments, are told apart in a large table; a number entered twice keeps
// both names, the first name keeps its number.
TEST_F(AtomNames, ManySimilarNamesAndRepeatedEntries) {
  auto name = [](int i, int j) {
    return "p(" + std::to_string(i) + "," + std::to_string(j) + ")";
  };
  std::string table = "0\n";
  for (int i = 1, n = 0; i <= 60; ++i)
    for (int j = 1; j <= 60; ++j) table += std::to_string(++n) + " " + name(i, j) + "\n";
  table += "9000 ab\n9001 ba\n9002 ab\n9001 again\n0\n";
  auto f = dir.write("p.sm", table);
  for (int i = 1, n = 0; i <= 60; ++i)
    for (int j = 1; j <= 60; ++j) {
      ASSERT_EQ(retrieve_id(f, name(i, j)), ++n) << name(i, j);
      ASSERT_EQ(retrieve_name(f, n), name(i, j));
    }
  EXPECT_EQ(retrieve_id(f, "ab"), 9000);
  EXPECT_EQ(retrieve_name(f, 9002), "ab");
  EXPECT_EQ(retrieve_id(f, "ba"), 9001);
  EXPECT_EQ(retrieve_id(f, "again"), 9001);
  EXPECT_EQ(retrieve_name(f, 9001), "again");
  EXPECT_EQ(retrieve_id(f, "p(61,1)"), -1);
}

TEST_F(AtomNames, LoadedOnceFromTheFirstFile) {
  auto f = dir.write("p.sm", "0\n1 a\n0\n");
  auto g = dir.write("q.sm", "0\n1 other\n0\n");
  EXPECT_EQ(retrieve_name(f, 1), "a");
  EXPECT_EQ(retrieve_name(g, 1), "a");
}

TEST_F(AtomNames, UnreadableFileRaisesTheOpenError) {
  try {
    retrieve_id(dir.path() + "/missing", "a");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "***Unable to open file " + dir.path() + "/missing. Aborting.");
  }
}

// Rules sections of many sizes put the end line and the symbol-table lines
// on every side of the 102400-byte block boundary.
TEST_F(AtomNames, BlockBoundariesDoNotMatter) {
  for (size_t pad : {102390u, 102397u, 102398u, 102399u, 102400u, 102401u, 102405u, 204799u}) {
    clear_names_table();
    std::string rules;
    while (rules.size() < pad) rules += "1 7 1 0 10\n";
    rules.resize(pad);
    rules.back() = '\n';
    std::string long_name = "q(" + std::string(150000, 'x') + ")";
    auto f = dir.write("big.sm", rules + "0\n10 a(1)\n11 " + long_name + "\n12 b\n0\nB+\n0\n");
    EXPECT_EQ(retrieve_id(f, "a(1)"), 10) << pad;
    EXPECT_EQ(retrieve_id(f, long_name), 11) << pad;
    EXPECT_EQ(retrieve_name(f, 12), "b") << pad;
    EXPECT_EQ(named_atom_numbers(), (std::vector<int>{10, 11, 12})) << pad;
  }
}

// A line of the rules section that ends in " 0" must not be taken for the
// end line when a block boundary falls just before that 0.
TEST_F(AtomNames, LongRuleLinesAreNotSplit) {
  std::string rule = "1 2 1 0";
  while (rule.size() < 102400 - 2) rule += " 3";
  rule += " 0\n";
  auto f = dir.write("long.sm", rule + "0\n3 c\n0\n");
  EXPECT_EQ(retrieve_name(f, 3), "c");
}

}  // namespace
