// The pre-parser as zivor runs it: "--preparse-only" prints the rewritten
// program; parse errors end the run with status 1 and leave no temporary file.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/run.h"

namespace {

bool zivor_built() { return access(ztest::zivor().c_str(), X_OK) == 0; }

TEST(ZivorPreparseOnly, PrintsTheRewrittenProgram) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::scratch_dir dir;
  const std::string f = dir.write(
      "prog.lp", "cspdomain(fd).\ncspvar(x,0,10). cspvar(y,0,10).\nrequired(x > y + 1).\n");
  ztest::result r = ztest::run(ztest::zivor() + " -q --preparse-only " + ztest::q(f));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "cspdomain(fd).\n\ncspvar(x, 0, 10).\n\ncspvar(y, 0, 10).\n\n"
            "required(zivor__gt(x, zivor__pl(y, 1))).\n\n");
}

TEST(ZivorPreparseOnly, ReadsStandardInputAndCarriesTheShowChoiceAsFacts) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::result r = ztest::run(ztest::zivor() + " -q --preparse-only",
                               "p(1).\nrequired(X #<=> Y) :- p(X), p(Y).\n#show p/1.\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "zivor__hide.\nzivor__show(p, 1).\n\n"
            "p(1).\n\nrequired(zivor__diff(X, Y)) :-\n  p(X), p(Y).\n\n");
}

TEST(ZivorPreparseOnly, FatalParseErrorEndsTheRunCleanly) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::scratch_dir dir;
  const std::string f = dir.write("bad.lp", "ok.\nrequired(x > 1) q.\n");
  ztest::new_temp_files tmp;
  ztest::result r = ztest::run(ztest::zivor() + " -q " + ztest::q(f));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, f + ", line 2: SYNTAX ERROR: EXPECTED ONE OF 'v', a cr-rule name, '.',':-',':~','+-' AT 'q'\n");
  std::set<std::string> after = tmp.now();
  EXPECT_TRUE(after.empty()) << *after.begin();
}

TEST(ZivorPreparseOnly, UnreadableFile) {
  if (!zivor_built()) GTEST_SKIP() << "zivor is not built";
  ztest::result r = ztest::run(ztest::zivor() + " -q /nonexistent/prog.lp");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "Error: unable to open '/nonexistent/prog.lp'\n");
}

}  // namespace
