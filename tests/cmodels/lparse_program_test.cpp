// The reader of the lparse/smodels rules section and compute statements.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "asp/lparse_program.h"

namespace {

lparse_program parse(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  lparse_program p = read_lparse_program(f);
  std::fclose(f);
  return p;
}

using v = std::vector<int>;

TEST(LparseProgram, EveryRuleTypeIsReadIntoItsFields) {
  lparse_program p = parse(
      "1 2 3 1 4 5 6\n"       // basic: 2 :- not 4, 5, 6.
      "2 3 3 1 2 4 5 6\n"     // constraint: 3 :- 2 {not 4, 5, 6}.
      "3 2 7 8 2 1 9 10\n"    // choice: {7, 8} :- not 9, 10.
      "5 11 4 2 1 12 13 3 1\n"  // weight: 11 :- 4 [not 12 = 3, 13 = 1].
      "6 0 2 1 14 15 5 2\n"   // minimize [not 14 = 5, 15 = 2].
      "8 2 16 17 0 0\n"       // disjunctive: 16 | 17.
      "0\n18 a\n3 b(1,\"x y\")\n0\nB+\n19\n0\nB-\n1\n20\n0\n1\n");
  ASSERT_EQ(p.rules.size(), 6u);
  const lparse_rule& basic = p.rules[0];
  EXPECT_EQ(basic.type, lparse_rule_type::basic);
  EXPECT_EQ(basic.heads, v{2});
  EXPECT_EQ(basic.neg, v{4});
  EXPECT_EQ(basic.pos, (v{5, 6}));
  const lparse_rule& card = p.rules[1];
  EXPECT_EQ(card.type, lparse_rule_type::constraint);
  EXPECT_EQ(card.bound, 2);
  EXPECT_EQ(card.neg, v{4});
  EXPECT_EQ(card.pos, (v{5, 6}));
  EXPECT_TRUE(card.weights.empty());
  const lparse_rule& choice = p.rules[2];
  EXPECT_EQ(choice.type, lparse_rule_type::choice);
  EXPECT_EQ(choice.heads, (v{7, 8}));
  EXPECT_EQ(choice.neg, v{9});
  EXPECT_EQ(choice.pos, v{10});
  const lparse_rule& weight = p.rules[3];
  EXPECT_EQ(weight.type, lparse_rule_type::weight);
  EXPECT_EQ(weight.bound, 4);
  EXPECT_EQ(weight.neg, v{12});
  EXPECT_EQ(weight.pos, v{13});
  EXPECT_EQ(weight.weights, (v{3, 1}));
  const lparse_rule& min = p.rules[4];
  EXPECT_EQ(min.type, lparse_rule_type::minimize);
  EXPECT_TRUE(min.heads.empty());
  EXPECT_EQ(min.weights, (v{5, 2}));
  const lparse_rule& disj = p.rules[5];
  EXPECT_EQ(disj.type, lparse_rule_type::disjunctive);
  EXPECT_EQ(disj.heads, (v{16, 17}));
  EXPECT_TRUE(disj.neg.empty() && disj.pos.empty());
  EXPECT_EQ(p.must_be_true, v{19});
  EXPECT_EQ(p.must_be_false, (v{1, 20}));
  EXPECT_EQ(p.atoms, (v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  EXPECT_TRUE(p.has_compute);
}

TEST(LparseProgram, AtomsMayComeFromTheSymbolTable) {
  EXPECT_EQ(parse("1 2 0 0\n0\n2 a\n9 b\n0\nB+\n0\nB-\n0\n").atoms, (v{2, 9}));
}

// Atom numbers need not be dense: a huge one costs nothing, and the list of
// atoms holds each number once.
TEST(LparseProgram, SparseAtomNumbers) {
  lparse_program p = parse("1 300000000 1 0 7\n1 7 0 0\n0\n300000000 big\n0\nB+\n0\nB-\n1\n0\n1\n");
  EXPECT_EQ(p.atoms, (v{1, 7, 300000000}));
}

// Where the compute statement begins, for the one who rewrites it.
TEST(LparseProgram, ComputeStatementOffset) {
  std::string head = "1 2 0 0\n0\n2 a\n0\n";
  lparse_program p = parse(head + "B+\n0\nB-\n1\n0\n1\n");
  EXPECT_TRUE(p.has_compute);
  EXPECT_EQ(p.compute_offset, head.size());
  EXPECT_FALSE(parse(head).has_compute);
}

// Each malformed item is refused with the line where it stands.
TEST(LparseProgram, MalformedProgramsAreRefused) {
  struct bad_case {
    std::string text;
    std::string message;
  } cases[] = {
      {"1 1073741824 0 0\n0\n", "line 1: invalid head atom 1073741824"},
      {"1 2147483647 0 0\n0\n", "line 1: invalid head atom 2147483647"},
      {"1 2147483648 0 0\n0\n", "line 1: \"2147483648\" is not a valid head atom"},
      {"1 2 1 0 0\n0\n", "line 1: invalid body atom 0"},
      {"1 2 0 0\n0\n2\n0\n", "line 3: bad symbol table line \"2\""},
      {"1 2 0 0\n0\n-2 a\n0\n", "line 3: bad symbol table line \"-2 a\""},
      {"1 2 0 0\n0\nx a\n0\n", "line 3: bad symbol table line \"x a\""},
      {"1 2 0 0\n0\n2 a\n4294967298 b\n0\n", "line 4: bad symbol table line"},
      {"1 2 0 0\n0\n2 a\n0\nB+\n0\nB-\n2147483647\n0\n", "line 8: invalid atom 2147483647"},
      {"1 2 0 0\n0\n2 a\n0\nB+\n0\nB-\n1\n", "unexpected end of the program"},
  };
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(parse("1 1073741823 0 0\n0\n").atoms, v{LPARSE_MAX_ATOM});
}

TEST(LparseProgram, SymbolTableAndComputeMayBeMissing) {
  for (std::string text : {"1 2 0 0\n0\n", "1 2 0 0\n0", "1 2 0 0\n0\n2 a\n", "0\n0\n"}) {
    lparse_program p = parse(text);
    EXPECT_TRUE(p.must_be_true.empty() && p.must_be_false.empty()) << text;
  }
  EXPECT_EQ(parse("0\n").rules.size(), 0u);
}

TEST(LparseProgram, RulesMayBreakLinesAnywhere) {
  lparse_program p = parse("1 2\n1 0 3\n 0\n0\n");
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0].pos, v{3});
}

}  // namespace
