// The parser has no limits of its own on statements: long statements, many
// arguments, literals and signatures are read. Statements the rule parser
// does not model are kept as written, and an unreadable file still ends
// the process with status 1 and its message.
#include <gtest/gtest.h>
#include <unistd.h>

#include "parse_helpers.h"
#include "support/case_names.h"
#include "util/run_error.h"

namespace {

std::string repeated(const std::string& piece, int times, const std::string& sep) {
  std::string s;
  for (int k = 0; k < times; ++k) s += (k ? sep : "") + piece;
  return s;
}

TEST(Limits, LongStatementsAndManyArgumentsLiteralsAndSignaturesAreRead) {
  parsed p = parse_text("a :- " + repeated(std::string(20, 'b'), 6000, ", ") + ".\n" +
                        "p(" + repeated("1", 3000, ",") + ").\n" + "q([" + repeated("1", 3000, ",") + "]).\n" +
                        repeated("h", 3000, " v ") + ".\n" + "#sig " + repeated("s(t)", 3000, ",") + ".\n" +
                        "c :- " + repeated("b", 3000, ",") + ".\n");
  ASSERT_EQ(p.rules.size(), 5u) << p.out.substr(0, 200);
  EXPECT_EQ(p.rules[0]->body_size(), 6000);
  EXPECT_EQ(p.rules[1]->head[0]->arity(), 3000);
  EXPECT_EQ(p.rules[2]->head[0]->args[0]->arity(), 3000);
  EXPECT_EQ(p.rules[3]->head_size(), 3000);
  EXPECT_EQ(p.rules[4]->body_size(), 3000);
  EXPECT_EQ(rsigs.size(), 3000u);
  EXPECT_EQ(p.out, "");
}

TEST(Limits, HugePoolIsReadWithoutDeepRecursion) {
  const std::string pool = "p(" + repeated("1", 200000, ";") + ").";
  parsed p = parse_text(pool);
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0]->type, RULE_VERBATIM);  // deeper than the tree takes
  EXPECT_EQ(printed(p.program.get()), pool + "\n\n");
}

TEST(Limits, LongSumIsKeptAsWritten) {
  const std::string sum = "p(X) :- X = " + repeated("1", 30000, "+") + ".";
  parsed p = parse_text(sum);
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.rules[0]->type, RULE_VERBATIM);
  EXPECT_EQ(printed(p.program.get()), sum + "\n\n");
}

// Texts the rule parser does not read whole: kept as written, nothing said.
class NotModelled : public testing::TestWithParam<const char*> {};

TEST_P(NotModelled, IsKeptAsWritten) {
  parsed p = parse_text(GetParam());
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  EXPECT_EQ(p.rules[0]->type, RULE_VERBATIM);
  EXPECT_EQ(printed(p.program.get()), std::string(GetParam()) + "\n\n");
  EXPECT_EQ(p.out, "");
}

INSTANTIATE_TEST_SUITE_P(Parser, NotModelled,
                         testing::Values("a b.", "p(2x).", "a :- X>Y #\\/ Z<3.", "a :- b c.",
                                         "a :- b, c ; d.", "p(X) :- X = 1..3."),
    ztest::named_by([](const char* text) { return text; }));

TEST(FatalMessages, UnreadableFile) {
  reset_signatures();
  const char* files[] = {"/nonexistent/dir/prog.lp"};
  try {
    parse_program(1, files);
    ADD_FAILURE() << "an unreadable file was parsed";
  } catch (const run_error& e) {
    EXPECT_STREQ(e.what(), "Error: unable to open '/nonexistent/dir/prog.lp'");
    EXPECT_EQ(e.status(), 1);
    EXPECT_EQ(e.kind(), run_error_kind::failure);
  }
}

}  // namespace
