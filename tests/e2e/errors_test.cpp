// Bad input and failing programs: the messages, exit status 1, no
// temporary file left and nothing of the user's changed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

// An input that cannot be read is reported in the same words on every road:
// the open error for a file that cannot be opened (missing, a socket, no
// permission), the read error with its reason for one that opens but cannot
// be read (a directory, a file whose reading fails). None of them is taken
// for an empty program.
TEST(RunErrors, UnreadableInputIsReportedAlikeOnEveryRoad) {
  ztest::scratch_dir d;
  const std::string missing = d.path() + "/missing.lp";
  const std::string socket_file = d.path() + "/socket.lp";
  const std::string locked = d.write("locked.lp", "a.\n");
  {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(socket_file.size(), sizeof addr.sun_path);
    socket_file.copy(addr.sun_path, socket_file.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  struct {
    std::string input;
    std::string message;
  } inputs[] = {
      {missing, "***Unable to open file " + missing + ". Aborting.\n"},
      {socket_file, "***Unable to open file " + socket_file + ". Aborting.\n"},
      {locked, "***Unable to open file " + locked + ". Aborting.\n"},
      {d.path(), "***Unable to read file " + d.path() + " (Is a directory). Aborting.\n"},
      {"/proc/self/mem",
       "***Unable to read file /proc/self/mem (Input/output error). Aborting.\n"},
  };
  const char* roads[] = {"-n 0",        "-n 1",         "--pure",
                         "--pure -n 0", "--pre-grounded -n 0", "--cmodels -n 0",
                         "--pure --cmodels -n 0", "--run-asp-only -n 0"};
  for (const auto& in : inputs) {
    // A file without permissions is readable all the same for root.
    if (in.input == locked && geteuid() == 0) continue;
    for (const char* road : roads) {
      e2e::new_temp_files tmp;
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(in.input));
      EXPECT_EQ(r.status, 1) << road << " " << in.input;
      EXPECT_EQ(r.out, in.message) << road;
      EXPECT_EQ(r.err, "") << road << " " << in.input;
      EXPECT_THAT(tmp.now(), testing::IsEmpty()) << road;
    }
  }
  // After the other files, and behind the pre-parsed program too.
  auto f = d.write("p.lp", "a.\n");
  for (const std::string& args : {q(f) + " " + q(missing), q(f) + " --pure-file " + q(d.path())}) {
    auto r = e2e::run_zivor("-q " + args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_THAT(r.out, testing::StartsWith("***Unable to ")) << args;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("Answer"))) << args;
  }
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
