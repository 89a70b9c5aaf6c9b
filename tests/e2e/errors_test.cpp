// Bad input and failing programs: the messages, exit status 1, no
// temporary file left and nothing of the user's changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

using testing::HasSubstr;
using ztest::q;

TEST(RunErrors, FailingGrounderShowsItsOutputBetweenMarkers) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a :- b(.\n");
  auto g = d.write("q.lp", "{a}.\n");
  struct {
    std::string args;
    std::string must_show;
  } cases[] = {
      {"--pure -n 0 " + q(f), "syntax error"},
      {"--pure -n 0 --grounder no-such-grounder-zivor " + q(g), "not found"},
      {"--pure -n 0 --grounder " + q("sh -c 'echo partial; echo oops >&2; exit 3'") + " " + q(g),
       "partial\noops\n"},
  };
  for (const auto& c : cases) {
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor("-q " + c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    auto ls = ztest::lines(r.out);
    ASSERT_GE(ls.size(), 2u) << r.out;
    EXPECT_EQ(ls.front(), "*** Error during execution of the grounder:");
    EXPECT_EQ(ls.back(), "***<---- End of output");
    EXPECT_THAT(r.out, HasSubstr(c.must_show));
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << c.args;
  }
}

TEST(RunErrors, UnreadableInputFiles) {
  ztest::scratch_dir d;
  auto missing = d.path() + "/missing.lp";
  struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--pre-grounded -n 0 " + q(missing),
       "***Unable to open file " + missing + ". Aborting.\n"},
      {"-n 0 " + q(missing), "Error: unable to open '" + missing + "'"},
      {"--pure -n 0 " + q(missing), "***Unable to open file " + missing + ". Aborting.\n"},
      {"--pure " + q(missing), "***Unable to open file " + missing + ". Aborting.\n"},
  };
  for (const auto& c : cases) {
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor("-q " + c.args);
    EXPECT_EQ(r.status, 1) << c.args << r.out << r.err;
    EXPECT_THAT(r.out, HasSubstr(c.message)) << c.args;
    EXPECT_THAT(r.out, testing::Not(testing::EndsWith("True\n")));
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << c.args;
  }
}

TEST(RunErrors, MissingSolverEndsTheRun) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a}.\n");
  for (const char* mode : {"--pure -n 0", "--pure", "-n 0"}) {
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor(std::string("-q --solver no-such-solver-zivor ") + mode + " " + q(f));
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_EQ(r.out,
              "***Error while executing the answer-set solver (no-such-solver-zivor): command not "
              "found (exit status 127). Aborting.\n")
        << mode;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << mode;
  }
}

// A directory, or a file that opens but cannot be read, is no empty
// program on any road.
TEST(RunErrors, InputThatCannotBeReadOnEveryRoad) {
  ztest::scratch_dir d;
  for (const std::string& input : {d.path(), std::string("/proc/self/mem")}) {
    for (const char* road : {"-n 0", "--pure", "--pure -n 0", "--pre-grounded -n 0"}) {
      e2e::new_temp_files tmp;
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(input));
      EXPECT_EQ(r.status, 1) << road << " " << input;
      EXPECT_THAT(r.out, testing::StartsWith("***Unable to read file " + input + " (")) << road;
      EXPECT_THAT(r.out, testing::Not(HasSubstr("Stable Model"))) << road;
      EXPECT_THAT(tmp.now(), testing::IsEmpty()) << road;
    }
  }
  // Behind the pre-parsed program too.
  auto f = d.write("p.lp", "a.\n");
  auto r = e2e::run_zivor("-q " + q(f) + " --pure-file " + q(d.path()));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, testing::StartsWith("***Unable to read file " + d.path() + " ("));
}

// Answer sets already found are excluded by rules whose head is atom 1, the
// false atom of the lparse format. A ground program that does not list it
// under B- got the same answer set back for ever.
TEST(RunErrors, PreGroundedProgramWithoutTheFalseAtom) {
  ztest::scratch_dir d;
  auto unused = d.write("unused.sm", "3 1 2 0 0\n0\n2 a\n0\nB+\n0\nB-\n0\n1\n");
  auto own = d.write("own.sm", "3 1 1 0 0\n0\n1 a\n0\nB+\n0\nB-\n0\n1\n");
  for (const char* solver : {"", "--cmodels "}) {
    e2e::new_temp_files tmp;
    auto r = ztest::run("timeout 60 " + e2e::zivor() + " -q --pre-grounded --pure -n 0 " + solver +
                        q(unused));
    EXPECT_EQ(r.status, 0) << solver;
    EXPECT_EQ(ztest::numbered_listing(r.out), (ztest::answer_sets{{}, {"a"}})) << r.out;
    EXPECT_EQ(ztest::lines(r.out).back(), "False");
    auto refused = e2e::run_zivor(std::string("-q --pre-grounded --pure -n 0 ") + solver + q(own));
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out, testing::StartsWith("***The ground program uses atom 1 as an atom of "
                                                 "its own"));
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

// Atom numbers need not be dense: atom 200000000 in a file of 46 bytes
// takes no more memory than atom 3.
TEST(RunErrors, HugeAtomNumberInATinyGroundProgram) {
  ztest::scratch_dir d;
  auto f = d.write("huge.sm", "1 200000000 0 0\n0\n200000000 a\n0\nB+\n0\nB-\n1\n0\n1\n");
  for (const char* mode : {"--pure -n 0", "-n 0"}) {
    auto r = ztest::run("ulimit -v 400000; " + e2e::zivor() + " -q --cmodels --pre-grounded " +
                        mode + " " + q(f));
    EXPECT_EQ(r.status, 0) << mode << r.out << r.err;
    EXPECT_EQ(r.out, "Answer: 1\nStable Model: a \nFalse\n") << mode;
  }
}

TEST(RunErrors, SaveStateToUnwritablePlaceIsReported) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  e2e::new_temp_files tmp;
  auto r = e2e::run_zivor("-q --pure -n 0 --save-search-state /nonexistent/dir/s " + q(f));
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("***Unable to open file /nonexistent/dir/s. Aborting."));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(RunErrors, UserFilesAreNeverWritten) {
  ztest::scratch_dir d;
  const std::string text = "{a;b}.\n";
  auto f = d.write("p.lp", text);
  e2e::run_zivor("-q -n 0 " + q(f));
  e2e::run_zivor("-q --pure -n 0 " + q(f) + " " + q(f));
  e2e::run_zivor("-q --pure " + q(f));
  EXPECT_EQ(ztest::read_file(f), text);
}
