// The pre-parser as zivor runs it: "--preparse-only" prints the rewritten
// program; parse errors end the run with status 1 and leave no temporary file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/run.h"

namespace {

// Each test is skipped unless the zivor executable exists at ztest::zivor() and may be run.
bool zivor_built() { return access(ztest::zivor().c_str(), X_OK) == 0; }

TEST(ZivorPreparseOnly, PrintsTheRewrittenProgram) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::scratch_dir dir;
  const std::string f = dir.write(
      "prog.lp", "cspdomain(fd).\ncspvar(x,0,10). cspvar(y,0,10).\nrequired(x > y + 1).\n");
  ztest::result r = ztest::run(ztest::zivor() + " -q --preparse-only " + ztest::q(f));
  EXPECT_EQ(r.status, 0) << r.err;
  // Each statement is printed followed by a blank line, arguments get a blank after each comma,
  // and "x > y + 1" becomes nested zivor__gt and zivor__pl terms.
  EXPECT_EQ(r.out,
            "cspdomain(fd).\n\ncspvar(x, 0, 10).\n\ncspvar(y, 0, 10).\n\n"
            "required(zivor__gt(x, zivor__pl(y, 1))).\n\n");
}

TEST(ZivorPreparseOnly, ReadsStandardInputAndCarriesTheShowChoiceAsFacts) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  // With no file argument, the program comes from standard input, the second argument of run.
  ztest::result r = ztest::run(ztest::zivor() + " -q --preparse-only",
                               "p(1).\nrequired(X #<=> Y) :- p(X), p(Y).\n#show p/1.\n");
  EXPECT_EQ(r.status, 0) << r.err;
  // "#show p/1." becomes the facts zivor__hide and zivor__show(p, 1) ahead of the program, and a
  // rule body moves to an indented next line.
  EXPECT_EQ(r.out,
            "zivor__hide.\nzivor__show(p, 1).\n\n"
            "p(1).\n\nrequired(zivor__diff(X, Y)) :-\n  p(X), p(Y).\n\n");
}

// Errors found while pre-parsing are all reported, with the user's file,
// line and column, and the run ends before grounding; a syntax error the
// grounder finds is reported at the user's place too.
TEST(ZivorPreparseOnly, ErrorsInTheProgramEndTheRunCleanly) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::scratch_dir dir;
  const std::string ours = dir.write("ours.lp", "ok.\np(\"open).\nq(1.5).\nr(5000000000).\n");
  const std::string theirs = dir.write("theirs.lp", "ok.\nrequired(x > 1) q.\n");
  // With or without --preparse-only, all three errors are listed as file:line:column in file
  // order. A summary with the count follows, and the status is 1.
  for (const char* option : {"", "--preparse-only "}) {
    ztest::new_temp_files tmp;
    ztest::result r = ztest::run(ztest::zivor() + " -q " + option + ztest::q(ours));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, ours + ":2:3: error: unterminated string\n" + ours +
                         ":3:3: error: the decimal number 1.5 stands outside a constraint: the grounder computes "
                         "with integers only\n" +
                         ours + ":4:3: error: the integer 5000000000 is out of range: the grounder computes with "
                                "32-bit integers (-2147483648 to 2147483647)\n"
                                "*** 3 errors in the program: it was not run.\n");
    std::set<std::string> after = tmp.now();
    // The failure message dereferences the first name only when the check fails, so only when the
    // set is non-empty.
    EXPECT_TRUE(after.empty()) << *after.begin();
  }
  ztest::new_temp_files tmp;
  ztest::result r = ztest::run(ztest::zivor() + " -q " + ztest::q(theirs));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "*** Error during execution of the grounder:\n" + theirs +
                       ":2:17-18: error: syntax error, unexpected <IDENTIFIER>\n\n"
                       "*** ERROR: (gringo): grounding stopped because of errors\n***<---- End of output\n");
  std::set<std::string> after = tmp.now();
  EXPECT_TRUE(after.empty()) << *after.begin();
}

TEST(ZivorPreparseOnly, UnreadableFile) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::result r = ztest::run(ztest::zivor() + " -q /nonexistent/prog.lp");
  EXPECT_EQ(r.status, 1);
  // A path that cannot be opened is reported in one line, and the run ends with status 1.
  EXPECT_EQ(r.out, "***Unable to open file /nonexistent/prog.lp. Aborting.\n");
}

}  // namespace
