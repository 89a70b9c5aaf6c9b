// The reader of the lparse/smodels rules section and compute statements.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "asp/lparse_program.h"

namespace {

// Wraps the test text in an in-memory read-only stream, so the reader sees exactly these bytes.
// The size is passed explicitly, so embedded NUL bytes in a case still reach the reader instead of
// ending the text early.
lparse_program parse(const std::string& text) {
  FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  lparse_program p = read_lparse_program(f);
  std::fclose(f);
  return p;
}

using v = std::vector<int>;

// The text holds six rules ended by 0, a symbol table ended by 0, the B+ list ended by 0, the B-
// list ended by 0, and finally the number of answer sets wanted.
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
  // For "1 2 3 1 4 5 6" the head is 2, there are 3 body literals, and 1 of them is negative. So
  // the first one, 4, goes to neg, and 5 and 6 go to pos.
  EXPECT_EQ(basic.pos, (v{5, 6}));
  const lparse_rule& card = p.rules[1];
  EXPECT_EQ(card.type, lparse_rule_type::constraint);
  // The constraint layout is head, literal count, negative count, bound, then the literals. In "2
  // 3 3 1 2 4 5 6" that gives head 3, 3 literals, 1 negative and bound 2.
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
  // The weight layout puts the bound before the counts and one weight per literal after the
  // literals, in literal order. In "5 11 4 2 1 12 13 3 1" the bound is 4, and 12 (negative) gets
  // weight 3 while 13 gets 1.
  EXPECT_EQ(weight.bound, 4);
  EXPECT_EQ(weight.neg, v{12});
  EXPECT_EQ(weight.pos, v{13});
  EXPECT_EQ(weight.weights, (v{3, 1}));
  const lparse_rule& min = p.rules[4];
  EXPECT_EQ(min.type, lparse_rule_type::minimize);
  EXPECT_TRUE(min.heads.empty());
  // In "6 0 2 1 14 15 5 2" the leading 0 comes before the counts, and no head is produced.
  EXPECT_EQ(min.weights, (v{5, 2}));
  const lparse_rule& disj = p.rules[5];
  EXPECT_EQ(disj.type, lparse_rule_type::disjunctive);
  EXPECT_EQ(disj.heads, (v{16, 17}));
  EXPECT_TRUE(disj.neg.empty() && disj.pos.empty());
  EXPECT_EQ(p.must_be_true, v{19});
  // 19 comes from the B+ list and 1 and 20 from the B- list, each in the order written.
  EXPECT_EQ(p.must_be_false, (v{1, 20}));
  // Atoms gathers every atom number from the rules, the symbol table and both compute lists,
  // sorted and without repeats. Here 18 appears only in the symbol table, 19 only in B+, and 1
  // only in B-.
  EXPECT_EQ(p.atoms, (v{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  using entry = std::pair<int, std::string>;
  // A name is kept as written, quotes and inner blank included.
  EXPECT_EQ(p.names, (std::vector<entry>{{18, "a"}, {3, "b(1,\"x y\")"}}));
}

// What gringo writes for #external (with each value) and for a released one.
TEST(LparseProgram, ExternalAtomsAndTheirValues) {
  // Rule type 91 takes an atom and a value (0, 1 or 2). Rule type 92 takes only an atom. Atom 1 in
  // the result comes from the B- list alone.
  lparse_program p = parse("91 2 0\n91 3 1\n91 4 2\n92 5\n0\n2 e\n0\nB+\n0\nB-\n1\n0\n1\n");
  ASSERT_EQ(p.rules.size(), 4u);
  EXPECT_EQ(p.rules[0].type, lparse_rule_type::clasp_assign_external);
  EXPECT_EQ(p.rules[0].heads, v{2});
  EXPECT_EQ(p.rules[0].value, external_value::assigned_false);
  EXPECT_EQ(p.rules[1].value, external_value::assigned_true);
  EXPECT_EQ(p.rules[2].value, external_value::free);
  EXPECT_EQ(p.rules[3].type, lparse_rule_type::clasp_release_external);
  EXPECT_EQ(p.rules[3].heads, v{5});
  EXPECT_EQ(p.atoms, (v{1, 2, 3, 4, 5}));
}

TEST(LparseProgram, AtomsMayComeFromTheSymbolTable) {
  // Atom 9 appears nowhere but in the symbol table and is still listed.
  EXPECT_EQ(parse("1 2 0 0\n0\n2 a\n9 b\n0\nB+\n0\nB-\n0\n1\n").atoms, (v{2, 9}));
}

// Atom numbers need not be dense: a huge one costs nothing, and the list of
// atoms holds each number once.
TEST(LparseProgram, SparseAtomNumbers) {
  // The first rule has head 200000000 and the single positive body atom 7. Atom 1 is listed
  // because of the B- list.
  lparse_program p = parse("1 200000000 1 0 7\n1 7 0 0\n0\n200000000 big\n0\nB+\n0\nB-\n1\n0\n1\n");
  EXPECT_EQ(p.atoms, (v{1, 7, 200000000}));
}

// Where the compute statement begins, for the one who rewrites it.
TEST(LparseProgram, ComputeStatementOffset) {
  std::string head = "1 2 0 0\n0\n2 a\n0\n";
  // The offset counts the bytes before "B+", here the 14 bytes of head.
  EXPECT_EQ(parse(head + "B+\n0\nB-\n1\n0\n1\n").compute_offset, head.size());
}

// Each item that clasp would not take is refused, with the line where it
// stands and what was expected there.
TEST(LparseProgram, MalformedProgramsAreRefused) {
  // Every case that needs it ends with this valid compute statement, so it fails only where it was
  // made to.
  const std::string end = "B+\n0\nB-\n1\n0\n1\n";
  struct bad_case {
    std::string text;
    std::string message;
  } cases[] = {
      // cut short, or a section missing
      {"", "line 1: a rule type expected, found the end of the program"},
      {"1 2 0 0\n0\n2 p\n0\n", "line 5: the compute statement (\"B+\" alone on its line) expected, found the end"},
      {"1 2 0\n", "line 2: the number of negative body literals expected"},
      {"1 2 0 0\n0\n2 p\n", "line 4: a symbol table entry's atom number (1 to 268435455), or 0 expected"},
      {"1 2 0 0\n0\n2 p", "line 3: the name of atom 2 does not end with a line end"},
      {"1 2 0 0\n0\n0\nB+\n0\n1\n", "line 6: the compute statement's \"B-\" alone on its line expected, found \"1\""},
      {"1 2 0 0\n0\n0\nB-\n1\n0\n1\n", "line 4: the compute statement (\"B+\" alone on its line) expected, found \"B-\""},
      {"1 2 0 0\n0\n0\nB+ 0\nB-\n1\n0\n1\n", "line 4: the compute statement"},
      {"1 2 0 0\n0\n0\nB+\n0\nB-\n1\n0\n", "line 9: the number of answer sets wanted (0 to 4294967295) expected, found the end"},
      // numbers out of range or malformed
      {"1 2 0 0\n0\n0\nB+\n0\nB-\n1\n0\n4294967296\n", "line 9: the number of answer sets wanted"},
      {"1 2 0 0\n0\n0\nB+\n0\nB-\n1\n0\n-1\n", "line 9: the number of answer sets wanted"},
      {"1 2 0 0\n0\n0\nB+\n0\nB-\n1\n0\n1\nfoo\n", "line 10: the end of the program expected, found \"foo\""},
      {"1 268435456 0 0\n0\n0\n" + end, "line 1: a head atom number (1 to 268435455) expected, found \"268435456\""},
      {"1 0 0 0\n0\n0\n" + end, "line 1: a head atom number"},
      {"1 -2 0 0\n0\n0\n" + end, "line 1: a head atom number"},
      {"1 2 1 0 0\n0\n0\n" + end, "line 1: a body atom number (1 to 268435455) expected, found \"0\""},
      {"1 2a 0 0\n0\n0\n" + end, "line 1: the number of body literals expected, found \"a\""},
      {"5 2 -1 1 0 3 1\n0\n0\n" + end, "line 1: a bound (0 to 2147483647) expected"},
      {"5 2 2147483648 1 0 3 1\n0\n0\n" + end, "line 1: a bound (0 to 2147483647) expected"},
      {"5 2 1 1 0 3 -1\n0\n0\n" + end, "line 1: a weight (0 to 2147483647) expected"},
      {"3 0 0 0\n0\n0\n" + end, "line 1: the number of head atoms (1 or more) expected"},
      {"8 0 0 0\n0\n0\n" + end, "line 1: the number of head atoms (1 or more) expected"},
      {"91 2 3\n0\n0\n" + end, "line 1: an external atom's value (0 false, 1 true, 2 free) expected"},
      {"1 2 1000000000 0\n0\n0\n" + end, "line 2: a body atom number (1 to 268435455) expected, found \"0\""},
      // rule types
      {"4 2 0 0\n0\n0\n" + end, "line 1: unknown rule type 4"},
      {"0\n0\n0\n9 2 0 0\n", "line 3: the compute statement (\"B+\" alone on its line) expected, found \"0\""},
      {"1 2 0 0\n90 0\n0\n0\n" + end, "line 2: rule type 90 marks an incremental program"},
      {"%% comment\n1 2 0 0\n", "line 1: a rule type expected, found \"%%\""},
      {"+1 2 0 0\n0\n0\n" + end, "line 1: a rule type expected, found \"+1\""},
      // the symbol table
      {"1 2 0 0\n0\n-2 a\n0\n" + end, "line 3: a symbol table entry's atom number"},
      {"1 2 0 0\n0\nx a\n0\n" + end, "line 3: a symbol table entry's atom number"},
      {"1 2 0 0\n0\n268435456 a\n0\n" + end, "line 3: a symbol table entry's atom number"},
      {std::string("1 2 0 0\n0\n2 p") + '\0' + "q\n0\n" + end, "line 3: the name of atom 2 holds a NUL byte"},
      {std::string("1 2 0 0\n0\n2") + '\0' + "p\n0\n" + end, "line 3: the name of atom 2 holds a NUL byte"},
      {"1 2 0 0\n0\n2 p\rq\n0\n" + end, "line 4: a symbol table entry's atom number (1 to 268435455), or 0 expected, found \"q\""},
  };
  // A case passes only when an lparse_error is thrown whose message contains the expected text.
  // The expected texts may therefore be prefixes of the full message. Any other exception escapes
  // the loop and fails the test.
  for (const auto& c : cases) {
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const lparse_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

// Layouts that clasp takes: numbers separated by any blanks and line ends, a
// sign, blank lines, line ends of any system, the symbol table's name being
// the rest of its line after one separating character.
TEST(LparseProgram, LayoutsClaspTakes) {
  using entry = std::pair<int, std::string>;
  struct good_case {
    std::string text;
    std::vector<entry> names;
  } cases[] = {
      {"1 2\n0 0 0\n2 p\n0\nB+\n0\nB-\n1\n0\n1\n", {{2, "p"}}},
      {"\n 1\t2 0 +0 0 2\vp\n\n0\n B+\n2 0\n\nB-\n1 0 -0", {{2, "p"}}},
      {"1 2 0 0\r\n0\r\n2 p\r\n0\r\nB+\r\n0\r\nB-\r\n1\r\n0\r\n1\r\n", {{2, "p"}}},
      {"1 2 0 0\n0\n2  p q \n3 \n4\nzz\n5p\n0\nB+\n0\nB-\n1\n0\n4294967295\n",
       {{2, " p q "}, {3, ""}, {4, "zz"}, {5, ""}}},
      {"1 268435455 0 0\n0\n0\nB+\n0\nB-\n1\n0\n1\n", {}},
  };
  for (const auto& c : cases) {
    try {
      // Each text must be read without error, and its symbol table must come out as listed. In the
      // fourth case the name is whatever follows the one separator: "2  p q " keeps " p q ", while
      // "3 " and "5p" both give empty names.
      EXPECT_EQ(parse(c.text).names, c.names) << c.text;
    } catch (const lparse_error& e) {
      ADD_FAILURE() << e.what() << " for " << c.text;
    }
  }
}

// clasp reads the first min(neg, n) of the n body atoms as the negative ones
// and passes over the marker of a minimize statement.
TEST(LparseProgram, CountsAsClaspReadsThem) {
  // "1 4 1 2 2" declares 1 literal but 2 negative ones, so min(2, 1) = 1 makes atom 2 negative and
  // leaves pos empty. In "6 7 1 0 3 5", the 7 that stands where minimize normally has 0 is
  // skipped, giving positive atom 3 with weight 5.
  lparse_program p = parse("1 4 1 2 2\n6 7 1 0 3 5\n0\n0\nB+\n0\nB-\n1\n0\n1\n");
  ASSERT_EQ(p.rules.size(), 2u);
  EXPECT_EQ(p.rules[0].neg, v{2});
  EXPECT_TRUE(p.rules[0].pos.empty());
  EXPECT_EQ(p.rules[1].pos, v{3});
  EXPECT_EQ(p.rules[1].weights, v{5});
}

TEST(LparseProgram, RulesMayBreakLinesAnywhere) {
  // The rule "1 2 / 1 0 3" spans two lines: head 2, 1 literal, 0 negative, positive atom 3. The
  // indented " 0" then ends the rules.
  lparse_program p = parse("1 2\n1 0 3\n 0\n0\nB+\n0\nB-\n0\n1\n");
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0].pos, v{3});
}

}  // namespace
