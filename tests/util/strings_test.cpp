// Substring replacement and trimming.
#include <gtest/gtest.h>

#include "util/phpemu.h"

using namespace phpemu;

// Scanning resumes after each inserted replacement. So "a"->"aa" on "aa" gives "aaaa", and
// "aa"->"b" on "aaa" takes the first two characters and leaves the last "a".
TEST(StrReplace, ReplacesLeftToRightWithoutRescanning) {
  EXPECT_EQ(str_replace("'", "\"", "'a'"), "\"a\"");
  EXPECT_EQ(str_replace("a", "aa", "aa"), "aaaa");
  EXPECT_EQ(str_replace("aa", "b", "aaa"), "ba");  // no overlapping occurrences
  EXPECT_EQ(str_replace("x", "", "axbxc"), "abc");
  EXPECT_EQ(str_replace("q", "z", "abc"), "abc");
}

TEST(StrReplace, EmptySearchLeavesSubjectUnchanged) {
  // An empty search string changes nothing.
  EXPECT_EQ(str_replace("", "z", "abc"), "abc");
}

TEST(Trim, RemovesTheWhitespaceSetAtBothEnds) {
  // The default set covers space, tab, newline, carriage return and vertical tab.
  EXPECT_EQ(trim(" \tx y\r\n"), "x y");
  EXPECT_EQ(trim(" \t\n\r\v"), "");
  EXPECT_EQ(trim("\fx\f"), "\fx\f");  // form feed is not in the set
  EXPECT_EQ(rtrim("", WHITESPACE), "");
  EXPECT_EQ(ltrim("", WHITESPACE), "");
}

TEST(Trim, OneSidedTrimsUseTheGivenCharacters) {
  // The second argument is a set of single characters, and they are stripped in any mix and order.
  EXPECT_EQ(ltrim("xxaxx", "x"), "axx");
  EXPECT_EQ(rtrim("xxaxx", "x"), "xxa");
  EXPECT_EQ(trim("-+a+-", "+-"), "a");
}
