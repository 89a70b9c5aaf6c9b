// Fatal errors: limits, misplaced characters and unreadable files end the
// process with status 1 and one message on standard output.
#include <gtest/gtest.h>
#include <unistd.h>

#include "parse_helpers.h"

namespace {

// Parses the file with standard output joined to standard error, where the
// death test looks for the message.
void parse_to_stderr(const std::string& file) {
  reset_signatures();
  dup2(2, 1);
  const char* files[] = {file.c_str()};
  parse_program(1, files);
}

std::string repeated(const std::string& piece, int times, const std::string& sep) {
  std::string s;
  for (int k = 0; k < times; ++k) s += (k ? sep : "") + piece;
  return s;
}

// A regular expression that finds `text` anywhere.
std::string containing(const std::string& text) {
  std::string re = exactly(text);
  return re.substr(1, re.size() - 2);
}

struct fatal_case {
  const char* name;
  std::string text;
  std::string message_start;
};

class Fatal : public testing::TestWithParam<fatal_case> {};

TEST_P(Fatal, EndsWithStatusOneAndItsMessage) {
  ztest::scratch_dir dir;
  const std::string file = dir.write("file1.lp", GetParam().text);
  EXPECT_EXIT(parse_to_stderr(file), testing::ExitedWithCode(1), containing(GetParam().message_start));
}

const std::string expected_head = "EXPECTED ONE OF 'v', a cr-rule name, '.',':-',':~','+-' AT '";

INSTANTIATE_TEST_SUITE_P(
    Parser, Fatal,
    testing::Values(
        fatal_case{"StatementTooLong", "a :- " + repeated(std::string(20, 'b'), 600, ", ") + ".",
                   "ERROR!!! MAX STATEMENT LENGTH OF 10240 EXCEEDED!!\n"},
        fatal_case{"ArityTooLarge", "p(" + repeated("1", 1025, ",") + ").",
                   "ERROR!! MAXIMUM ALLOWED ARITY OF 1024 EXCEEDED.\n"},
        fatal_case{"ListTooLong", "a :- q([" + repeated("1", 1025, ",") + "]).",
                   "ERROR!! MAXIMUM ALLOWED ARITY OF 1024 EXCEEDED.\n"},
        fatal_case{"HeadTooLarge", repeated("a", 1025, " v ") + ".",
                   "ERROR: MAX HEAD SIZE OF 1024 EXCEEDED!\n"},
        fatal_case{"BodyTooLarge", "a :- " + repeated("b", 1025, ",") + ".",
                   "ERROR: MAX BODY SIZE OF 1024 EXCEEDED!\n"},
        fatal_case{"TooManySignatures", "#sig " + repeated("s(t)", 1025, ",") + ".",
                   "ERROR: MAX RSIGS OF 1024 EXCEEDED!\n"},
        fatal_case{"MisplacedCharacterAfterHead", "ok.\n\na b.", "file1.lp, line 3: SYNTAX ERROR: " + expected_head + "b'\n"},
        fatal_case{"NegativeNumberWithBlank", "p(- 3).", "file1.lp, line 1: SYNTAX ERROR: " + expected_head + "(- '\n"},
        fatal_case{"NumberFollowedByLetter", "p(2x).", "file1.lp, line 1: SYNTAX ERROR: " + expected_head + "(2x"},
        fatal_case{"EmptyList", "p([]).", "file1.lp, line 1: SYNTAX ERROR: " + expected_head + "([]"},
        fatal_case{"ConnectionAsLiteral", "a :- X>Y #\\/ Z<3.",
                   "file1.lp, line 1: SYNTAX ERROR: EXPECTED ',' OR '.' AT '#\\/"},
        fatal_case{"MisplacedCharacterInBody", "a :- b c.",
                   "file1.lp, line 1: SYNTAX ERROR: EXPECTED ',' OR '.' AT 'c"},
        fatal_case{"MisplacedCharacterInSignatures", "#sig p(a) q(b).",
                   "file1.lp, line 1: SYNTAX ERROR: EXPECTED ',' OR '.' AT 'q"}),
    [](const testing::TestParamInfo<fatal_case>& info) { return std::string(info.param.name); });

TEST(FatalMessages, NameTheFileAndLine) {
  ztest::scratch_dir dir;
  const std::string file = dir.write("prog.lp", "a.\n% two\nb :- c\n d.");
  EXPECT_EXIT(parse_to_stderr(file), testing::ExitedWithCode(1),
              containing(file + ", line 4: SYNTAX ERROR: EXPECTED ',' OR '.' AT 'd'\n"));
}

TEST(FatalMessages, UnreadableFile) {
  EXPECT_EXIT(parse_to_stderr("/nonexistent/dir/prog.lp"), testing::ExitedWithCode(1),
              containing("Error: unable to open '/nonexistent/dir/prog.lp'\n"));
}

TEST(Limits, StatementsAndListsJustWithinTheLimitsParse) {
  parsed p = parse_text("p(" + repeated("aaaa", 1024, ",") + ") :- " + repeated("b", 1024, ",") + ".");
  ASSERT_EQ(p.rules.size(), 1u) << p.out.substr(0, 100);
  EXPECT_EQ(p.rules[0]->head[0]->arity(), 1024);
  EXPECT_EQ(p.rules[0]->body_size(), 1024);
}

}  // namespace
