// File copying, concatenation, line searches, open error and conversions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

#include "support/run.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// Runs f with standard output captured into a string.
template <typename F>
std::string captured_stdout(F f) {
  // Flushes stdio's buffer before the capture ends; text still held there would otherwise reach
  // the real standard output after the capture and be missing from the returned string.
  testing::internal::CaptureStdout();
  f();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// Returns the message of the runtime_error that open_err raises, or "" when it returns normally,
// so an empty result shows that nothing was raised.
std::string open_error_text(const std::string& file) {
  try {
    open_err(file);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(OpenError, MessageNamesTheFile) {
  EXPECT_EQ(open_error_text("/tmp/x"), "***Unable to open file /tmp/x. Aborting.");
}

TEST(OpenError, EveryOpeningHelperRaisesIt) {
  const std::string missing = "/nonexistent/dir/f";
  const std::string msg = "***Unable to open file " + missing + ". Aborting.";
  // Fails the test when f returns normally; otherwise checks that the message names the missing
  // path exactly as open_err does.
  auto expect_open_error = [&](auto f) {
    try {
      f();
      ADD_FAILURE() << "no error raised";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(e.what(), msg);
    }
  };
  expect_open_error([&] { file_text(missing); });
  expect_open_error([&] { myreadfile(missing, stdout); });
  expect_open_error([&] { my_grep_startsWith("x", missing, 0, false); });
  expect_open_error([&] { my_grep_startsWith_firstLine("x", missing, false); });
  expect_open_error([&] { my_egrep("x", missing, false); });
}

TEST(GrepStartsWith, FindsThirdLineQuietly) {
  ztest::scratch_dir d;
  // f has the match on its third line; g's only "++" line starts with something else, so only f
  // matches.
  auto f = d.write("out", "a\nb\n++failed (TIMEOUT)\n");
  auto g = d.write("ok", "++v=1\nx\n");
  // The captured text must stay empty: the searches write nothing to standard output whatever they
  // find.
  std::string out = captured_stdout([&] {
    EXPECT_TRUE(my_grep_startsWith("++failed", f, 1, false));
    EXPECT_FALSE(my_grep_startsWith("++failed", g, 1, false));
  });
  EXPECT_EQ(out, "");
}

TEST(GrepStartsWith, LimitedOrNotFindsTheLines) {
  ztest::scratch_dir d;
  // The matching lines are the second and fourth, and the test expects a match with the third
  // argument at both 1 and 0.
  auto f = d.write("f", "q\np1\nq\np2");
  auto last = d.write("l", "q\nq\np");  // last line without line feed still counts
  EXPECT_TRUE(my_grep_startsWith("p", f, 1, false));
  EXPECT_TRUE(my_grep_startsWith("p", f, 0, false));
  EXPECT_TRUE(my_grep_startsWith("p", last, 2, false));
  EXPECT_FALSE(my_grep_startsWith("r", f, 0, false));
}

TEST(GrepStartsWith, InvertedMatchCountsOtherLines) {
  ztest::scratch_dir d;
  auto f = d.write("f", "p1\nq\np2\n");
  auto empty = d.write("e", "");
  auto only_p = d.write("p", "p1\np2\n");
  // Inverted, the search is true when some line does not start with the prefix: "q" here, none in
  // only_p, and the empty file has no lines at all.
  EXPECT_TRUE(my_grep_startsWith("p", f, 0, true));
  EXPECT_FALSE(my_grep_startsWith("p", only_p, 0, true));
  EXPECT_FALSE(my_grep_startsWith("p", empty, 0, true));
}

TEST(GrepStartsWith, FirstLineOnly) {
  ztest::scratch_dir d;
  auto f = d.write("f", "a\nprefix here\n");
  auto g = d.write("g", "prefix\n");
  auto empty = d.write("e", "");
  // Only the first line counts, so the prefix on the second line of f is not found; an empty file
  // has no first line and gives false even when inverted.
  EXPECT_FALSE(my_grep_startsWith_firstLine("prefix", f, false));
  EXPECT_TRUE(my_grep_startsWith_firstLine("prefix", g, false));
  EXPECT_FALSE(my_grep_startsWith_firstLine("prefix", empty, false));
  EXPECT_FALSE(my_grep_startsWith_firstLine("prefix", empty, true));
}

TEST(Egrep, MatchesPatternAnywhereInLine) {
  ztest::scratch_dir d;
  auto f = d.write("f", "abc\nx=12\r\nzz\n");
  EXPECT_TRUE(my_egrep("=[0-9]+", f, false));
  EXPECT_TRUE(my_egrep("=12\r$", f, false));  // the carriage return stays part of the line
  EXPECT_FALSE(my_egrep("^q", f, false));
  // Inverted, true because "zz" has no digit; false below because every line holds a lowercase
  // letter or a digit.
  EXPECT_TRUE(my_egrep("[0-9]", f, true));
  EXPECT_FALSE(my_egrep("[a-z0-9]", f, true));
}

TEST(ReadFile, CopiesBytes) {
  ztest::scratch_dir d;
  auto f = d.write("f", "p(\"a b\").\n");
  EXPECT_EQ(captured_stdout([&] { myreadfile(f, stdout); }), "p(\"a b\").\n");
  EXPECT_EQ(file_text(f), "p(\"a b\").\n");
}

TEST(ReadFile, CopiesLargeBinaryFilesExactly) {
  ztest::scratch_dir d;
  std::string big;
  // Every byte value from 0 to 255 appears, zero bytes included, so a copy that stopped at a zero
  // byte or changed any byte would differ.
  for (int i = 0; i < 250000; ++i) big += static_cast<char>(i % 256);
  auto f = d.write("big", big);
  auto out = d.path() + "/copy";
  // Opened in binary mode so the copy receives the bytes unchanged.
  FILE* fo = std::fopen(out.c_str(), "wb");
  myreadfile(f, fo);
  std::fclose(fo);
  EXPECT_EQ(ztest::read_file(out), big);
}

TEST(MergeFiles, ConcatenatesAndReportsMissingInput) {
  ztest::scratch_dir d;
  // An empty first input leaves only the second input in the output.
  auto a = d.write("a", "");
  auto b = d.write("b", "second\n");
  auto c = d.path() + "/c";
  merge_files(a, b, c);
  EXPECT_EQ(ztest::read_file(c), "second\n");
  auto x = d.write("x", "first ");
  // Writing into the same c again replaces its old contents instead of appending to them.
  merge_files(x, b, c);
  EXPECT_EQ(ztest::read_file(c), "first second\n");
  try {
    // The first input is copied before the missing second one raises the open error.
    merge_files(x, d.path() + "/missing", c);
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "***Unable to open file " + d.path() + "/missing. Aborting.");
  }
  EXPECT_EQ(ztest::read_file(c), "first ");  // truncated, holding what was copied
}

TEST(RewriteFile, ReplacesLongerAndShorterContents) {
  ztest::scratch_dir d;
  auto f = d.write("f", "a long first text\n");
  // The shorter text must not keep the tail of the longer text it replaces.
  rewrite_file(f, "short\n");
  EXPECT_EQ(ztest::read_file(f), "short\n");
  rewrite_file(f, "a longer second text\n");
  EXPECT_EQ(ztest::read_file(f), "a longer second text\n");
  rewrite_file(d.path() + "/new", "made\n");
  EXPECT_EQ(ztest::read_file(d.path() + "/new"), "made\n");
  // A path whose directory does not exist raises instead of being created.
  EXPECT_THROW(rewrite_file(d.path() + "/no/such/dir/f", "x"), std::runtime_error);
}

TEST(RmAllFiles, RemovesExistingAndSkipsMissing) {
  ztest::scratch_dir d;
  auto a = d.write("a", "1");
  auto b = d.write("b", "2");
  // The missing middle name does not stop the removal of b.
  rm_all_files({a, d.path() + "/none", b});
  EXPECT_NE(access(a.c_str(), F_OK), 0);
  EXPECT_NE(access(b.c_str(), F_OK), 0);
}

TEST(TextConversions, StartsWithToStringDate) {
  // The empty prefix matches any text; a prefix longer than the text never does.
  EXPECT_TRUE(startsWith("abc", ""));
  EXPECT_TRUE(startsWith("abc", "ab"));
  EXPECT_FALSE(startsWith("ab", "abc"));
  EXPECT_FALSE(startsWith("abc", "b"));
  EXPECT_EQ(toString(-42), "-42");
  // Each element is followed by one blank, the last included.
  EXPECT_EQ(toString(std::vector<std::string>{"a", "b"}), "a b ");
  EXPECT_EQ(toString(std::vector<std::string>{}), "");
  std::string now = date();
  // The pattern is the layout of asctime without its trailing newline: weekday, month, day padded
  // with a blank, time, four-digit year.
  EXPECT_TRUE(phpemu::preg_match("^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
                                 "[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}$", now)) << now;
}
