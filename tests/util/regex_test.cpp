// POSIX extended matching with leftmost-longest groups, replacement, quoting.
#include <gtest/gtest.h>

#include "support/run_errors.h"
#include "util/phpemu.h"

using namespace phpemu;
using strings = std::vector<std::string>;

TEST(PregMatch, ResultLineSplitsIntoVariableAndValue) {
  strings m;
  // Group 1 takes everything between the leading "++" and the "=", and its class lets it end in a
  // closing parenthesis, so "v(1)" comes back whole while group 2 takes the value "5".
  EXPECT_TRUE(preg_match("\\+\\+(.*[a-zA-Z0-9')])=([0-9.a-z(][0-9.a-z,()]*).*", "++v(1)=5", m));
  EXPECT_EQ(m, (strings{"++v(1)=5", "v(1)", "5"}));
}

TEST(PregMatch, LongestMatchAtLeftmostPosition) {
  // ECMAScript would stop at the first alternative; POSIX takes the longest.
  strings m;
  // No match starts at "x", so matching starts at index 1. There "a"+"bcd" covers four characters
  // and "ab"+"c" only three, so the longer split sets both groups.
  EXPECT_TRUE(preg_match("(a|ab)(c|bcd)", "xabcd", m));
  EXPECT_EQ(m, (strings{"abcd", "a", "bcd"}));
}

TEST(PregMatch, GroupsThatTookNoPartAreSkipped) {
  strings m;
  // Only the groups that took part are appended, so group 1 leaves no empty placeholder and the
  // vector holds just two entries.
  EXPECT_TRUE(preg_match("(a)|(b)", "b", m));
  EXPECT_EQ(m, (strings{"b", "b"}));
}

TEST(PregMatch, AppendsWithoutClearing) {
  // The whole match "bb" lands after the elements already present.
  strings m{"x", "y"};
  EXPECT_TRUE(preg_match("b+", "abbc", m));
  EXPECT_EQ(m, (strings{"x", "y", "bb"}));
}

TEST(PregMatch, NoMatchLeavesVectorAndEndIndexAlone) {
  strings m{"keep"};
  int end = 42;
  // A failed search writes neither the vector nor the end index.
  EXPECT_FALSE(preg_match("z", "abc", 0, m, &end));
  EXPECT_EQ(m, strings{"keep"});
  EXPECT_EQ(end, 42);
}

TEST(PregMatch, StartIndexAnchorsCaretAndOffsetsEnd) {
  strings m;
  int end = -1;
  // With start index 2, "^" can only match at "c", so "^(x)" fails and "(c)" matches. The end
  // index counts from the text's start: 2 + 1 = 3.
  EXPECT_TRUE(preg_match("^(x)|(c)", "abc", 2, m, &end));
  EXPECT_EQ(m, (strings{"c", "c"}));  // group 1 took no part and is skipped
  EXPECT_EQ(end, 3);
  EXPECT_FALSE(preg_match("^a", "abc", 1, m));
  // A start index beyond the text returns false and raises nothing.
  EXPECT_FALSE(preg_match("a", "abc", 10, m));  // beyond the end: no match
}

TEST(PregMatch, DotMatchesNewlineAndAnchorsAreTextWide) {
  // "." also matches the newline, while "^" matches only at the start of the text and not after a
  // newline.
  EXPECT_TRUE(preg_match("a.b", "a\nb"));
  EXPECT_FALSE(preg_match("^b", "a\nb"));
}

TEST(PregMatch, InvalidPatternIsAnInternalError) {
  auto e = ztest::raised([] { preg_match("(", "x"); });
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind(), run_error_kind::internal);
  // rfind with position 0 returning 0 is a prefix check on the message.
  EXPECT_EQ(std::string(e->what()).rfind("regcomp error: ", 0), 0u) << e->what();
}

TEST(PregMatchAll, CollectsSuccessiveMatches) {
  std::vector<strings> all;
  // Each match is searched for after the previous one. The trailing "c" has no digit, so it adds
  // no entry.
  EXPECT_TRUE(preg_match_all("([a-z])([0-9])", "a1 b2 c", all));
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (strings{"a1", "a", "1"}));
  EXPECT_EQ(all[1], (strings{"b2", "b", "2"}));
  std::vector<strings> none;
  EXPECT_FALSE(preg_match_all("q", "abc", none));
}

TEST(PregReplace, FillsBackReferences) {
  // In the C++ source "\\1" is a backslash and a digit, which stands for group 1 of each match.
  EXPECT_EQ(preg_replace("([0-9]+)", "<\\1>", "a1b22"), "a<1>b<22>");
  EXPECT_EQ(preg_replace("([a-z])=([0-9])", "\\2:\\1", "x=1,y=2"), "1:x,2:y");
}

TEST(PregReplace, InsertedTextIsNotSearchedAgain) {
  // Every "a" is replaced once, and the inserted "aa" is never matched again: "a","b","a" gives
  // "aa"+"b"+"aa".
  EXPECT_EQ(preg_replace("a", "aa", "aba"), "aabaa");
}

TEST(PregReplace, ReferenceOfAbsentGroupStays) {
  // Group 1 took no part in matching "b", so its reference is left in the output as literal text.
  EXPECT_EQ(preg_replace("(a)|(b)", "[\\1\\2]", "b"), "[\\1b]");
}

TEST(PregQuote, QuotesEveryPatternCharacterOnce) {
  EXPECT_EQ(preg_quote("a.b\\c"), "a\\.b\\\\c");
  EXPECT_EQ(preg_quote("#-(x)"), "#-\\(x\\)");
  // Each of these pattern characters gets exactly one backslash, while "#" and "-" in the line
  // above pass unchanged.
  EXPECT_EQ(preg_quote("\\.+*?[^]$(){}=!<>|:"),
            "\\\\\\.\\+\\*\\?\\[\\^\\]\\$\\(\\)\\{\\}\\=\\!\\<\\>\\|\\:");
  // Quoting makes the text match only itself, even with "$", "*" and parentheses inside.
  EXPECT_TRUE(preg_match("^" + preg_quote("a.b(c)*$") + "$", "a.b(c)*$"));
}
