// sorvane with zivor as its solver (constraint parts solved on the Prolog
// front end), and zivor handing CR-Prolog programs over to sorvane. Skipped
// while zivor or its Prolog front end is not built.
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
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

// A random CR-Prolog program: cr-rules that may apply, constraints that
// need some of them, and constraint parts that make some sets fail, so that
// the rounds of the search differ in their answers and their constraint
// problems.
std::string random_cr_program(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % n); };
  int rules = 2 + pick(3);
  std::string p = "cspdomain(fd).\ncspvar(x, 0, " + std::to_string(2 + pick(4)) + ").\n";
  for (int i = 1; i <= rules; ++i)
    p += "r" + std::to_string(i) + ": a" + std::to_string(i) + " +- .\n";
  for (int k = 0, n = 1 + pick(2); k < n; ++k) {
    std::string body;
    for (int i = 1; i <= rules; ++i)
      if (pick(2)) body += std::string(body.empty() ? "" : ", ") + "a" + std::to_string(i);
    if (!body.empty()) p += "ok :- " + body + ".\n";
  }
  p += ":- not ok.\n";
  const char* relations[] = {">", "<", "!=", "=="};
  for (int i = 1; i <= rules; ++i)
    if (pick(3))
      p += std::string("required(x ") + relations[pick(4)] + " " + std::to_string(pick(6)) +
           ") :- a" + std::to_string(i) + ".\n";
  return p;
}

// A solver that serves the rounds of the search from one process gives the
// answers of a solver process per round, on the examples and on random
// programs, for every number of answers asked.
TEST(SorvaneWithZivor, ServingSolverGivesTheAnswersOfOneProcessPerRound) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  std::vector<std::string> programs;
  for (const char* example : {"diagnosis.lp", "meeting.lp"})
    programs.push_back(ztest::read_file(ztest::source_dir() + "/examples/crprolog/" + example));
  programs.push_back(rejected_by_constraints);
  std::mt19937 rng(21);
  for (int i = 0; i < 6; ++i) programs.push_back(random_cr_program(rng));
  for (size_t i = 0; i < programs.size(); ++i) {
    SCOPED_TRACE(programs[i]);
    auto prog = dir.write("p" + std::to_string(i) + ".lp", programs[i]);
    for (const char* n : {"0", "2"}) {
      std::string wanted = std::string("--state-aware-solver ") + n;
      auto per_round = sorvane_direct(dir, prog, wanted);
      auto served = sorvane_direct(dir, prog, "--serving-solver " + wanted);
      EXPECT_EQ(served.status, per_round.status) << served.out << served.err;
      EXPECT_EQ(ztest::numbered_listing(served.out), ztest::numbered_listing(per_round.out))
          << served.out << per_round.out;
      EXPECT_EQ(ztest::lines(served.out).back(), ztest::lines(per_round.out).back());
      if (std::string(n) == "0") {
        // zivor's hand-over serves the rounds
        auto z = ztest::run(ztest::q(ztest::zivor()) + " -q -n 0 " + ztest::q(prog));
        EXPECT_EQ(ztest::numbered_listing(z.out), ztest::numbered_listing(per_round.out)) << z.out;
      }
    }
  }
}

// Under a budget each round is a solver process of its own, whose CPU time
// the budget counts: the same answers.
TEST(SorvaneWithZivor, ServingSolverUnderABudgetRunsAProcessPerRound) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  auto prog = dir.write("csp.lp", rejected_by_constraints);
  auto budget = sorvane_direct(dir, prog,
                               "--serving-solver --cputime-aware-solver --cputime 100 "
                               "--state-aware-solver 0");
  auto plain = sorvane_direct(dir, prog, "--state-aware-solver 0");
  EXPECT_EQ(budget.status, 0) << budget.out << budget.err;
  EXPECT_EQ(ztest::numbered_listing(budget.out), ztest::numbered_listing(plain.out));
}

// zivor serving runs: each request's output in its file, its status
// answered; one Prolog session for all of them; a request that cannot be
// served is answered with status 1 and the next one is served again.
TEST(ZivorServe, ServesRunsOneAfterAnother) {
  REQUIRE_ZIVOR();
  ztest::scratch_dir dir;
  auto pre = ztest::run(ztest::q(ztest::zivor()) + " -q --preparse-only " +
                        ztest::q(dir.write("q.lp", "cspdomain(fd).\nn(1..4).\ncspvar(q(I), 1, 4) :- n(I).\n"
                                                   "required(all_different([q/1])).\n"
                                                   "required(q(I) - q(J) != J - I) :- n(I), n(J), I < J.\n"
                                                   "required(q(I) - q(J) != I - J) :- n(I), n(J), I < J.\n")));
  auto preparsed = dir.write("pre.lp", pre.out);
  auto ground = dir.path() + "/q.sm";
  ASSERT_EQ(ztest::run("gringo --output=smodels " + ztest::q(preparsed) + " > " + ztest::q(ground)).status, 0);
  auto plain = ztest::run(ztest::q(ztest::zivor()) + " --pre-grounded -a -q -n 0 --tarnex " + ztest::q(ground));
  const std::string o = dir.path() + "/out";
  std::string requests = o + "1\t-q\t-n\t0\t--tarnex\t" + ground + "\n" +  // all solutions
                         o + "2\t-q\t-n\t0\n" +                               // no file
                         o + "3\t-q\t--cputime\t5\t" + ground + "\n" +        // a budget
                         o + "4\t-q\t-n\t1\t--tarnex\t" + ground + "\n";     // one solution
  ztest::new_temp_files temp;
  auto r = ztest::run(ztest::q(ztest::zivor()) + " --pre-grounded -a --debug-exec --serve", requests);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "status 0\nstatus 1\nstatus 1\nstatus 0\n") << r.err;
  EXPECT_EQ(ztest::one_per_line(ztest::read_file(o + "1")), ztest::one_per_line(plain.out));
  EXPECT_EQ(ztest::one_per_line(ztest::read_file(o + "1")).size(), 2u);
  EXPECT_NE(ztest::read_file(o + "2").find("name its file"), std::string::npos);
  EXPECT_NE(ztest::read_file(o + "3").find("--serve cannot be given with --cputime"), std::string::npos);
  EXPECT_EQ(ztest::one_per_line(ztest::read_file(o + "4")).size(), 1u);
  // one Prolog session served both runs that solved constraint problems
  size_t starts = 0;
  for (const auto& line : ztest::lines(r.err))
    if (line.rfind("Exec: ", 0) == 0 && line.find("--session") != std::string::npos) ++starts;
  EXPECT_EQ(starts, 1u) << r.err;
  EXPECT_TRUE(temp.now().empty());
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
