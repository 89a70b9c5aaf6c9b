// Errors in the user's program: every message names the user's file and
// line (and column where known), on every road that grounds; the run ends
// with status 1 and solves nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "e2e/e2e_support.h"

using testing::HasSubstr;
using ztest::q;

namespace {

// Ten inputs of 3000 pseudo-random bytes each, from a fixed seed so every run sees the same bytes;
// each must end with status 1, name the file, print no model and leave no temporary files.
TEST(ProgramErrors, RandomBytesEndTheRunWithStatusOne) {
  unsigned state = 12345;
  for (int input = 0; input < 10; ++input) {
    std::string bytes;
    for (int k = 0; k < 3000; ++k) {
      // A linear congruential step; unsigned overflow wraps modulo 2^32, and bits 16 to 23 of the
      // state become the byte.
      state = state * 1103515245u + 12345u;
      bytes += static_cast<char>((state >> 16) & 0xff);
    }
    ztest::scratch_dir dir;
    const std::string file = dir.write("noise.lp", bytes);
    // Made before the run, so now() lists only the temporary files the run left behind.
    e2e::new_temp_files tmp;
    ztest::result r = e2e::run_zivor("-q -n 0 " + q(file));
    EXPECT_EQ(r.status, 1) << input;
    EXPECT_THAT(r.out, HasSubstr(file + ":")) << input;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("Stable Model"))) << input;
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

TEST(ProgramErrors, GrounderMessagesNameTheUsersFilesOnEveryRoad) {
  ztest::scratch_dir dir;
  const std::string good = dir.write("good.lp", "a.\nb :- a.\n");
  const std::string bad = dir.write("bad.lp", "c.\n\n   p(X) :-\n      q(X), not r(Y).\nq(1).\n");
  // The same program on the default road, on --pure, and on --pure --cmodels.
  for (const char* road : {"", "--pure ", "--pure --cmodels "}) {
    e2e::new_temp_files tmp;
    ztest::result r = e2e::run_zivor(std::string("-q -n 0 ") + road + q(good) + " " + q(bad));
    EXPECT_EQ(r.status, 1) << road;
    EXPECT_THAT(r.out, HasSubstr("\n" + bad + ":3:4-4:22: error: unsafe variables in:\n")) << road << r.out;
    EXPECT_THAT(r.out, HasSubstr("\n" + bad + ":4:19-20: note: 'Y' is unsafe\n")) << road << r.out;
    // A place starting with "-:" would name standard input instead of the user's file.
    EXPECT_THAT(r.out, testing::Not(HasSubstr("-:"))) << road;
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

TEST(ProgramErrors, GrounderWarningsShownAfterGroundingNameTheUsersPlaces) {
  ztest::scratch_dir dir;
  const std::string file = dir.write("warn.lp", "a.\n  b :- a, not c.\n");
  // In "  b :- a, not c." the atom c is at column 15, so its exclusive range is 15-16.
  ztest::result r = e2e::run_zivor("-q --show-grounder-stderr " + q(file));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr(file + ":2:15-16: info: atom does not occur in any rule head:\n  c\n"));
  EXPECT_THAT(r.out, HasSubstr("Stable Model: a b"));
}

TEST(ProgramErrors, ErrorsInIncludedFilesNameThem) {
  ztest::scratch_dir dir;
  ASSERT_EQ(mkdir((dir.path() + "/lib").c_str(), 0755), 0);
  const std::string inner = dir.write("lib/inner.lp", "ok.\nrequired(x > 1.5e3).\n");
  const std::string grounded = dir.write("lib/unsafe.lp", "p(X) :- ok.\n");
  const std::string main = dir.write("main.lp", "#include \"lib/inner.lp\".\n#include \"lib/missing.lp\".\n");
  ztest::result r = e2e::run_zivor("-q " + q(main));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, inner + ":2:1: error: cannot read the arguments of required\n" + main +
                       ":2:1: error: cannot open the included file \"lib/missing.lp\"\n"
                       "*** 2 errors in the program: it was not run.\n");
  const std::string main2 = dir.write("main2.lp", "ok.\n#include \"lib/unsafe.lp\".\n");
  r = e2e::run_zivor("-q " + q(main2));
  EXPECT_EQ(r.status, 1);
  // "p(X) :- ok." is 11 characters long, so its range is 1:1-12.
  EXPECT_THAT(r.out, HasSubstr(grounded + ":1:1-12: error: unsafe variables in:"));
}

}  // namespace
