// One Prolog process for the whole run: each answer set's program runs in a
// module of its own, sees nothing of the programs before it, and an error
// or the loss of the process ends the run as a failed Prolog run does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using ztest::q;
using testing::HasSubstr;

namespace {

int lines_starting(const std::string& text, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : ztest::lines(text))
    if (l.rfind(prefix, 0) == 0) ++n;
  return n;
}

// The runs of answer sets' programs that --debug-exec shows begun in the
// session, the first one with the execution program kept.
int program_runs(const std::string& err) {
  int n = 0;
  for (const std::string& l : ztest::lines(err))
    n += l.rfind("Exec: ", 0) == 0 && l.find("run_text(the program of the answer set)") !=
                                          std::string::npos;
  return n;
}

}  // namespace

// Four answer sets with the same values: a solution reported, or a fact
// asserted, by one program must not hide the same solution of the next.
TEST(PrologSession, OneProcessRunsEveryAnswerSetOnItsOwn) {
  ztest::scratch_dir d;
  auto f = d.write("same.lp", "cspdomain(fd).\ncspvar(x, 1, 3).\n{ a ; b }.\n"
                              "required(x != 2) :- a.\n");
  auto r = e2e::run_zivor("-q -n 0 --debug-exec " + q(f));
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(ztest::numbered_listing(r.out).size(), 2u + 2u + 3u + 3u);
  EXPECT_EQ(lines_starting(r.err, "Exec: 'swipl'"), 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("'--dialect=sicstus' '--session'"));
  EXPECT_EQ(program_runs(r.err), 4) << r.err;
  EXPECT_EQ(lines_starting(r.err, "Exec: keep(the execution program)"), 1) << r.err;
  EXPECT_EQ(lines_starting(r.err, "Exec: pelvane"), 0) << r.err;
  auto each = e2e::run_zivor("-q -n 0 --prolog-run-per-solution " + q(f));
  EXPECT_EQ(ztest::numbered_listing(r.out), ztest::numbered_listing(each.out));
  // In every configuration of the translation; the B-Prolog dialect too;
  // under a budget.
  for (const std::string conf : {"--no-separate-translation-step ", "--no-quick-trans ",
                                 "--bprolog ", "--sicstus3 ", "--cputime 300 "}) {
    auto c = e2e::run_zivor("-q -n 0 --debug-exec " + conf + q(f));
    EXPECT_EQ(c.status, 0) << conf << c.out;
    EXPECT_EQ(ztest::numbered_listing(c.out), ztest::numbered_listing(r.out)) << conf;
    EXPECT_EQ(lines_starting(c.err, "Exec: 'swipl'"), 1) << conf;
  }
  // A process per answer set where its files need one.
  const std::string choices = q(d.path() + "/c.txt");
  for (const std::string& conf : {std::string("--cpsolver sicstus "),
                                  "--no-separate-translation-step --save-csp-choices " + choices +
                                      " "}) {
    auto c = e2e::run_zivor("-q -n 0 --debug-exec " + conf + q(f));
    EXPECT_EQ(c.status, 0) << conf << c.out;
    EXPECT_EQ(ztest::numbered_listing(c.out), ztest::numbered_listing(r.out)) << conf;
    EXPECT_EQ(lines_starting(c.err, "Exec: run("), 0) << conf;
    EXPECT_EQ(lines_starting(c.err, "Exec: run_text("), 0) << conf;
  }
}

// A limit reached inside an answer set stops its run; the next answer set
// runs in the same process.
TEST(PrologSession, StoppedRunLeavesTheSessionReady) {
  ztest::scratch_dir d;
  auto f = d.write("two.lp", "cspdomain(fd).\ncspvar(x, 1, 9).\n{ a ; b }.\n"
                             "required(x > 7) :- a.\n");
  for (int k : {1, 2, 3, 5, 12}) {
    auto r = e2e::run_zivor("-q -n " + std::to_string(k) + " " + q(f));
    EXPECT_EQ(r.status, 0) << k << r.out;
    EXPECT_EQ(ztest::numbered_listing(r.out).size(), static_cast<size_t>(k)) << r.out;
  }
}

// An error in the program of a later answer set is reported as in a process
// of its own.
TEST(PrologSession, ErrorInALaterAnswerSetEndsTheRun) {
  ztest::scratch_dir d;
  // Over the rationals x > 1 has no least value: the Prolog run finds that.
  auto f = d.write("later.lp", "cspdomain(q).\ncspvar(x, 0, 10).\nrequired(x > 1).\n{ a }.\n"
                               "label_option(minimize(x)) :- not a.\n");
  auto r = e2e::run_zivor("-q -n 0 " + q(f));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_THAT(r.out, HasSubstr("***in constraint: label_option(minimize(x))\n"));
  EXPECT_THAT(r.out, testing::Not(HasSubstr("\nFalse")));
}

// The Prolog process lost in the middle of a search: the run fails with
// the Prolog error report, leaving nothing behind.
TEST(PrologSession, LostProcessIsAFailure) {
  ztest::scratch_dir d;
  auto f = d.write("pigeons.lp",
                   "cspdomain(fd).\npigeon(1..14).\ncspvar(p(I), 1, 13) :- pigeon(I).\n"
                   "required(p(I) != p(J)) :- pigeon(I), pigeon(J), I < J.\n");
  e2e::new_temp_files tmp;
  e2e::background z("", "-q -n 0 " + q(f));
  std::string prolog;
  for (int i = 0; i < 200 && prolog.empty(); ++i) {
    auto ps = ztest::run("ps -o pid=,comm= --ppid " + std::to_string(z.pid()));
    for (const std::string& l : ztest::lines(ps.out))
      if (l.find("swipl") != std::string::npos) prolog = l.substr(0, l.find_last_of("0123456789") + 1);
    if (prolog.empty()) usleep(50000);
  }
  ASSERT_FALSE(prolog.empty()) << "no Prolog process seen";
  usleep(300000);
  ASSERT_EQ(kill(std::stoi(prolog), SIGKILL), 0);
  EXPECT_EQ(z.wait(10), 1);
  EXPECT_THAT(z.out(), HasSubstr("***Error while executing the Prolog program:"));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

// Under a budget the session runs the programs too, and a search that uses
// up the budget ends the run with status 2 and no verdict, as a process of
// its own would; the session goes with the run.
TEST(PrologSession, BudgetEndsTheRunInTheSession) {
  ztest::scratch_dir d;
  auto f = d.write("pigeons.lp",
                   "cspdomain(fd).\n{ a }.\npigeon(1..14).\ncspvar(p(I), 1, 13) :- pigeon(I).\n"
                   "required(p(I) != p(J)) :- pigeon(I), pigeon(J), I < J.\n");
  e2e::new_temp_files tmp;
  for (const char* ending : {"", "--noerror-on-timeout "}) {
    auto r = e2e::run_zivor(std::string("-q -n 0 --debug-exec --cputime 2 ") + ending + q(f));
    EXPECT_EQ(r.status, 2) << ending << r.out << r.err;
    EXPECT_EQ(lines_starting(r.err, "Exec: 'swipl'"), 1) << r.err;
    EXPECT_EQ(program_runs(r.err), 1) << r.err;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("False"))) << r.out;
    if (*ending == '\0')
      EXPECT_THAT(r.err, testing::Not(HasSubstr("***zivor: timeout")));
    else
      EXPECT_THAT(r.err, HasSubstr("***zivor: timeout"));
  }
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}
