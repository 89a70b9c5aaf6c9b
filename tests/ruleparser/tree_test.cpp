// The records of the parse tree and the connective tables.
#include <gtest/gtest.h>

#include "parse_helpers.h"

// makeitem gives an atom record, and maketerm a term record with the given number of null argument
// slots. All flags start clear.
TEST(ParseTree, MakeitemAndMaketerm) {
  item_ptr leaf = makeitem(0);
  EXPECT_EQ(leaf->arity(), 0);
  EXPECT_TRUE(leaf->args.empty());
  EXPECT_EQ(leaf->is_term, 0);
  EXPECT_EQ(leaf->relation, "");

  item_ptr term = maketerm(2);
  EXPECT_EQ(term->is_term, 1);
  ASSERT_EQ(term->arity(), 2);
  EXPECT_EQ(term->args[0], nullptr);
  EXPECT_EQ(term->args[1], nullptr);
  EXPECT_EQ(term->is_infix + term->is_variable + term->default_negation + term->strong_negation, 0);
}

// rule_connectives and rule_types share indexes, and each table ends in a sentinel: null for the
// connectives, -1 for the types. Of the three connectives, only index 2, +-, allows an empty body.
TEST(ParseTree, ConnectiveTablesAreParallel) {
  EXPECT_STREQ(rule_connectives[0], ":-");
  EXPECT_STREQ(rule_connectives[1], ":~");
  EXPECT_STREQ(rule_connectives[2], "+-");
  EXPECT_EQ(rule_connectives[3], nullptr);
  EXPECT_EQ(rule_types[2], RULE_CR);
  EXPECT_EQ(rule_types[3], -1);
  for (int idx = 0; idx < 3; ++idx) EXPECT_EQ(allows_empty_body(idx), idx == 2 ? 1 : 0);
  EXPECT_STREQ(parser_version(), "1.8.4");
}

// The first cell of the program list has null data; rules start at its next cell.
TEST(ParseTree, ProgramListStartsWithEmptyHeadCell) {
  parsed p = parse_text("a. b :- a.\n");
  EXPECT_EQ(p.program->data, nullptr);
  ASSERT_EQ(p.rules.size(), 2u);
  EXPECT_EQ(shape(p.rules[0]->head[0].get()), "a");
  EXPECT_EQ(shape(p.rules[1]->body[0].get()), "a");
}

// A million cells check that destroying the list frees them without one stack frame per cell.
TEST(ParseTree, LongProgramListIsFreedWithoutDeepRecursion) {
  auto head = std::make_unique<node>();
  node* tail = head.get();
  for (int k = 0; k < 1000000; ++k) {
    tail->next = std::make_unique<node>();
    tail = tail->next.get();
  }
  head.reset();  // would overflow the stack if freed cell by cell recursively
  SUCCEED();
}
