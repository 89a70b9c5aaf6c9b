// The tarnex command: its three forms, the no-models line, bad options.
#include <string>

#include <gtest/gtest.h>

#include "support/run.h"

namespace {

// Quoted path of the tarnex helper, ready to be put into a shell command line that ztest::run
// executes.
std::string tarnex() { return ztest::q(ztest::helpers_dir() + "/tarnex"); }

TEST(TarnexCommand, Forms) {
  // Input text in the clasp style; the quoted blank inside p("a b") must not split that atom, and
  // the version and SATISFIABLE lines are not atoms.
  const std::string out = "clasp version 3.3.5\nAnswer: 1\np(\"a b\") q cspvar(x,1,2)\nSATISFIABLE\n";
  struct form {
    std::string args;
    std::string expected;
  };
  // With both -n and -a the periods of -a are kept; a trailing blank in the arguments changes
  // nothing.
  for (const auto& f : std::vector<form>{
           {"-a", "p(\"a b\").\nq.\ncspvar(x,1,2).\n"},
           {"-n", "p(\"a b\")\nq\ncspvar(x,1,2)\n"},
           {"-n -a", "p(\"a b\").\nq.\ncspvar(x,1,2).\n"},
           {"-n ", "p(\"a b\")\nq\ncspvar(x,1,2)\n"},
       }) {
    auto r = ztest::run(tarnex() + " " + f.args, out);
    EXPECT_EQ(r.status, 0) << f.args;
    EXPECT_EQ(r.out, f.expected) << f.args;
  }
}

TEST(TarnexCommand, NoModels) {
  // With -a, text with no answer set still ends with status 0 but prints the no-models line; with
  // -n, alone or with -a, nothing is printed, even for empty input.
  auto r = ztest::run(tarnex() + " -a", "UNSATISFIABLE\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "%*** no models found.\n");
  EXPECT_EQ(ztest::run(tarnex() + " -n", "UNSATISFIABLE\n").out, "");
  EXPECT_EQ(ztest::run(tarnex() + " -n -a", "").out, "");
}

TEST(TarnexCommand, UnknownOptionGetsTheUsage) {
  // Unknown options and a plain file argument give status 1, nothing on standard output and the
  // usage on standard error; -h instead prints the usage on standard output with status 0.
  for (const char* bad : {"-x", "--all", "file.txt"}) {
    auto r = ztest::run(tarnex() + " " + bad, "Answer: 1\na\n");
    EXPECT_EQ(r.status, 1) << bad;
    EXPECT_EQ(r.out, "") << bad;
    EXPECT_NE(r.err.find("Usage: tarnex"), std::string::npos) << bad;
  }
  auto r = ztest::run(tarnex() + " -h");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: tarnex", 0), 0u);
}

}  // namespace
