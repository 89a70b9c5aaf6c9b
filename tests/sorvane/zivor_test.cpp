// sorvane with zivor as its solver (constraint parts solved on the Prolog
// front end), and zivor handing CR-Prolog programs over to sorvane. Skipped
// while zivor or its Prolog front end is not built.
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace {

using ztest::answer_sets;

bool zivor_ready() {
  return access(ztest::zivor().c_str(), X_OK) == 0 &&
         access((ztest::helpers_dir() + "/sicstus").c_str(), X_OK) == 0;
}

#define REQUIRE_ZIVOR()                                                        \
  if (!zivor_ready()) GTEST_SKIP() << "zivor or its Prolog front end is not built"

// sorvane on the program as zivor pre-parses it, with zivor as its solver.
ztest::result sorvane_direct(const ztest::scratch_dir& dir, const std::string& program,
                             const std::string& options) {
  auto pre = ztest::run(ztest::q(ztest::zivor()) + " -q --preparse-only " + ztest::q(program));
  EXPECT_EQ(pre.status, 0) << pre.out;
  auto file = dir.write("preparsed.lp", pre.out);
  return ztest::run(ztest::q(ztest::helpers_dir() + "/sorvane") +
                    " --grounder 'gringo --output=smodels' --solver " +
                    ztest::q(ztest::zivor() + " --pre-grounded -a") + " " + options + " " +
                    ztest::q(file));
}

// {big} is the only set of one cr-rule that gives an answer set, but its
// constraint part has no solution; {small, tiny} must be applied instead.
const char* const rejected_by_constraints =
    "cspdomain(fd).\n"
    "cspvar(x, 0, 10).\n"
    "r1: big +- .\n"
    "r2: small +- .\n"
    "r3: tiny +- .\n"
    "ok :- big.\n"
    "ok :- small, tiny.\n"
    ":- not ok.\n"
    "required(x > 20) :- big.\n"
    "required(x < 3) :- small.\n"
    "required(x > 1) :- tiny.\n";

TEST(SorvaneWithZivor, ConstraintPartRejectsAnAnswerSet) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  auto prog = dir.write("csp.lp", rejected_by_constraints);
  auto r = sorvane_direct(dir, prog, "--state-aware-solver 0");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  answer_sets sets = ztest::numbered_listing(r.out);
  ASSERT_EQ(sets.size(), 1u) << r.out;
  const auto& answer = *sets.begin();
  for (const char* item : {"small", "tiny", "ok", "x=2"}) EXPECT_EQ(answer.count(item), 1u) << item;
  EXPECT_EQ(answer.count("big"), 0u);
  EXPECT_EQ(ztest::lines(r.out).back(), "False");

  // the same through zivor's hand-over
  auto z = ztest::run(ztest::q(ztest::zivor()) + " -q -n 0 " + ztest::q(prog));
  EXPECT_EQ(z.status, 0) << z.out << z.err;
  EXPECT_EQ(ztest::numbered_listing(z.out), sets) << z.out;
  EXPECT_EQ(ztest::lines(z.out).back(), "False");

  // facts style: the value as a cspeq fact
  auto f = ztest::run(ztest::q(ztest::zivor()) + " -q -n 0 --tarnex -a " + ztest::q(prog));
  answer_sets facts = ztest::one_per_line(f.out);
  ASSERT_EQ(facts.size(), 1u) << f.out;
  EXPECT_EQ(facts.begin()->count("cspeq(x,2)."), 1u) << f.out;
}

TEST(SorvaneWithZivor, HandOverGivesTheAnswersOfADirectCall) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  const struct {
    const char* program;
    const char* zivor_options;
    const char* sorvane_options;
  } cases[] = {
      {"r1: a +- .\nr2: b +- .\nr3: c +- .\nbc :- b, c.\n:- not a, not bc.\n", "-n 0",
       "--state-aware-solver 0"},
      {"r1: a +- .\nr2: b +- .\nr3: c +- .\nbc :- b, c.\n:- not a, not bc.\n", "-n 1",
       "--state-aware-solver 1"},
      {"p(1..3).\nr(X): ab(X) +- p(X).\nok(X) :- p(X), not ab(X).\n:- ok(2).\n", "-n 0",
       "--state-aware-solver 0"},
      {"a.\n:- a.\nr: b +- .\n", "-n 0", "--state-aware-solver 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    auto prog = dir.write("p.lp", c.program);
    auto direct = sorvane_direct(dir, prog, c.sorvane_options);
    auto z = ztest::run(ztest::q(ztest::zivor()) + " -q " + c.zivor_options + " " + ztest::q(prog));
    EXPECT_EQ(z.status, 0) << z.out << z.err;
    EXPECT_EQ(ztest::numbered_listing(z.out), ztest::numbered_listing(direct.out)) << z.out;
    EXPECT_EQ(ztest::lines(z.out).back(), ztest::lines(direct.out).back());
  }
}

// The user's #show lines hide atoms in what zivor prints, never the
// bookkeeping that sorvane needs: {a} and {b, c} are both minimal sets of
// cr-rules, and each gives one answer.
TEST(SorvaneWithZivor, ShowLinesHideOnlyWhatTheyDoNotSelect) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  const std::string program =
      "cspdomain(fd).\ncspvar(x, 0, 2).\nr1: a +- .\nr2: b +- .\nr3: c +- .\n"
      "ok :- a.\nok :- b, c.\n:- not ok.\nrequired(x > 1) :- b.\n";
  auto plain = ztest::run(ztest::q(ztest::zivor()) + " -q -n 0 " +
                          ztest::q(dir.write("plain.lp", program)));
  EXPECT_EQ(ztest::numbered_listing(plain.out),
            (answer_sets{{"a", "ok", "cspvar(x,0,2)", "cspdomain(fd)", "x=0"},
                         {"a", "ok", "cspvar(x,0,2)", "cspdomain(fd)", "x=1"},
                         {"a", "ok", "cspvar(x,0,2)", "cspdomain(fd)", "x=2"},
                         {"b", "c", "ok", "cspvar(x,0,2)", "cspdomain(fd)",
                          "required(zivor__gt(x,1))", "x=2"}}))
      << plain.out;
  for (const char* style : {"", "--tarnex"}) {
    auto shown = ztest::run(ztest::q(ztest::zivor()) + " -q -n 0 " + style + " " +
                            ztest::q(dir.write("shown.lp", program + "#show a/0.\n#show b/0.\n")));
    answer_sets want = {{"a", "x=0"}, {"a", "x=1"}, {"a", "x=2"}, {"b", "x=2"}};
    EXPECT_EQ(*style ? ztest::one_per_line(shown.out) : ztest::numbered_listing(shown.out), want)
        << shown.out;
  }
}

TEST(SorvaneWithZivor, PreparseOnlyPrintsTheProgram) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  auto r = ztest::run(ztest::q(ztest::zivor()) + " -q --preparse-only " +
                      ztest::q(dir.write("p.lp", "r1: a +- b.\nb.\n")));
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("r1: a +-\n  b.\n"), std::string::npos) << r.out;
}

}  // namespace
