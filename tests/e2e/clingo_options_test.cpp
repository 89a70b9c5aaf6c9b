// The options a clingo user reaches for: constants (-c, --const), standard
// input ("-", alone or among files), threads (-t), and what a mistyped
// option or a bad value gets: a message and status 1. Each on every road
// it applies to; the answers are clingo's.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"

using testing::HasSubstr;
using ztest::q;

namespace {

// The roads of a program without a constraint part, and of one with it.
const char* const plain_roads[] = {"--pure -n 0", "--pure -n 1", "--pure --cmodels -n 0",
                                   "--pure-monolithic --solver clingo", "-n 0",
                                   "--cmodels -n 0", "--cmodels -n 1"};

bool one_answer(const std::string& road) {
  return road.find("-n 1") != std::string::npos || road.find("monolithic") != std::string::npos;
}

// The answer sets of a run, checked against all of clingo's: on a road that
// gives one answer set, that one is among them.
void expect_answers(const std::string& road, const ztest::result& r,
                    const ztest::answer_sets& all) {
  ASSERT_EQ(r.status, 0) << road << r.out << r.err;
  ztest::answer_sets got = ztest::numbered_listing(r.out);
  if (one_answer(road)) {
    ASSERT_EQ(got.size(), 1u) << road << r.out;
    EXPECT_EQ(all.count(*got.begin()), 1u) << road << r.out;
  } else {
    EXPECT_EQ(got, all) << road << r.out;
  }
}

TEST(ClingoOptions, ConstantsReachTheGrounderOnEveryRoad) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "#const n = 2.\n#const m = a.\np(1..n).\nq(m).\n{ r }.\n");
  auto all = ztest::clingo_answer_sets(f, "-c n=3 -c 'm=\"a b\"'");
  ASSERT_EQ(all.size(), 2u);
  for (const char* road : plain_roads)
    for (const char* options : {"-c n=3 -c 'm=\"a b\"'", "--const n=3 --const 'm=\"a b\"'",
                                "--const=n=3 --const='m=\"a b\"'"}) {
      auto r = e2e::run_zivor(std::string("-q ") + options + " " + road + " " + q(f));
      expect_answers(std::string(road) + " " + options, r, all);
    }
}

// A CR-Prolog program hands its constants on to sorvane's grounder.
TEST(ClingoOptions, ConstantsReachTheCrPrologGrounder) {
  ztest::scratch_dir d;
  auto f = d.write("cr.lp",
                   "#const k = 1.\ncomponent(1..k+1).\nr(C): broken(C) +- component(C).\n"
                   "on :- not broken(C) : component(C).\n:- on.\n#show broken/1.\n");
  auto r = e2e::run_zivor("-q -n 0 -c k=2 " + q(f));
  EXPECT_EQ(ztest::numbered_listing(r.out),
            (ztest::answer_sets{{"broken(1)"}, {"broken(2)"}, {"broken(3)"}}))
      << r.out << r.err;
}

// A value is data for the grounder: shell text in it is not run, and the
// grounder's refusal of it ends the run with the grounder's error.
TEST(ClingoOptions, ConstantValuesAreNotShellText) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "p(n).\n");
  std::string witness = d.path() + "/ran";
  for (const char* road : plain_roads) {
    auto r = e2e::run_zivor(std::string("-q ") + road + " -c " + q("n=$(touch " + witness + ")") +
                            " " + q(f));
    EXPECT_EQ(r.status, 1) << road << r.out << r.err;
    EXPECT_EQ(access(witness.c_str(), F_OK), -1) << road;
  }
  // Quotes reach the grounder unchanged.
  auto quoted = e2e::run_zivor("-q --pure -n 0 -c " + q("n=\"it's\"") + " " + q(f));
  EXPECT_EQ(ztest::numbered_listing(quoted.out), (ztest::answer_sets{{"p(\"it's\")"}}))
      << quoted.out;
}

// Standard input as "-", alone or among files, and as no file at all, on
// every road; the copy of it is gone at the end.
TEST(ClingoOptions, StandardInputOnEveryRoad) {
  ztest::scratch_dir d;
  auto f = d.write("f.lp", "f.\n");
  const std::string program = "a ; b.\nc :- a.\n";
  auto both = d.write("both.lp", program + "f.\n");
  auto alone = d.write("alone.lp", program);
  e2e::new_temp_files tmp;
  for (const char* road : plain_roads) {
    const struct {
      std::string files;
      std::string reference;
    } inputs[] = {{"", alone}, {"-", alone}, {"- " + q(f), both}, {q(f) + " -", both}};
    for (const auto& in : inputs) {
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + in.files, program);
      expect_answers(std::string(road) + " [" + in.files + "]", r, ztest::clingo_answer_sets(in.reference));
    }
  }
  // The ground program on standard input, for both answer-set solvers.
  auto ground = ztest::run("gringo --output=smodels " + q(alone));
  ASSERT_EQ(ground.status, 0);
  for (const char* road : {"--pre-grounded --pure -n 0", "--pre-grounded -n 0",
                           "--pre-grounded --cmodels -n 0"})
    for (const char* files : {"", "-"}) {
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + files, ground.out);
      expect_answers(road, r, ztest::clingo_answer_sets(alone));
    }
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

// A program read from standard input is named "-" in the grounder's
// messages, as gringo names it.
TEST(ClingoOptions, StandardInputIsNamedDashInMessages) {
  ztest::scratch_dir d;
  auto f = d.write("f.lp", "f.\n");
  for (const char* road : {"--pure -n 0", "-n 0"}) {
    auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(f) + " -", "a :- b(.\n");
    EXPECT_EQ(r.status, 1) << road;
    EXPECT_THAT(r.out + r.err, HasSubstr("-:1:")) << road << r.out << r.err;
    EXPECT_THAT(r.out + r.err, testing::Not(HasSubstr("tzivor-"))) << road << r.out << r.err;
  }
}

TEST(ClingoOptions, ThreadsGoToTheAnswerSetSolver) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{ p(1..4) }.\n:- p(1), p(2).\n");
  auto all = ztest::clingo_answer_sets(f);
  for (const char* road : plain_roads) {
    auto r = e2e::run_zivor(std::string("-q -t 2 --debug-exec ") + road + " " + q(f));
    expect_answers(road, r, all);
    if (std::string(road).find("cmodels") == std::string::npos) {
      EXPECT_THAT(r.err, HasSubstr(" -t 2")) << road;
    }
  }
  auto other = e2e::run_zivor("-q -t 2 --solver 'cat' " + q(f));
  EXPECT_EQ(other.status, 1);
  EXPECT_THAT(other.out, HasSubstr("is not clasp"));
}

// A mistyped option or a bad value: a message naming it, status 1, nothing
// run and no temporary file left, on every road and in the JSON document.
TEST(ClingoOptions, BadValuesAndUnknownOptionsOnEveryRoad) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  const struct {
    const char* options;
    const char* message;
  } cases[] = {
      {"-v", "Error: unknown option -v (a file whose name begins with - can be given as ./-v)."},
      {"--models=3", "Error: unknown option --models=3"},
      {"-c n", "Error: -c takes <name>=<value>"},
      {"--const 3=x", "Error: --const takes <name>=<value>"},
      {"-t 0", "Error: -t takes a number of threads from 1 to 64, not '0'."},
      {"--threads x", "Error: --threads takes a number of threads from 1 to 64, not 'x'."},
      {"--opt-mode=opt", "Error: --opt-mode takes optN"},
      {"--time-limit=-1", "Error: --time-limit takes a number of seconds, 0 for none, not '-1'."},
      {"--stats=1", "Error: option --stats takes no value."},
  };
  e2e::new_temp_files tmp;
  for (const auto& c : cases)
    for (const char* road : {"--pure -n 0", "--pure -n 1", "-n 0", "--cmodels", "--pre-grounded"}) {
      auto r = e2e::run_zivor(std::string("-q ") + road + " " + c.options + " " + q(f));
      EXPECT_EQ(r.status, 1) << c.options << " " << road;
      EXPECT_THAT(r.out, HasSubstr(c.message)) << c.options << " " << road;
      EXPECT_THAT(r.out, testing::Not(HasSubstr("Answer:"))) << c.options;
      auto j = e2e::run_zivor(std::string("-q --outf=2 ") + road + " " + c.options + " " + q(f));
      EXPECT_EQ(j.status, 1) << c.options;
      EXPECT_THAT(j.out, HasSubstr("\"Error\": ")) << c.options << j.out;
    }
  // A file whose name begins with "-" is given as ./-x.
  d.write("-x.lp", "b.\n");
  auto dashed = ztest::run("cd " + q(d.path()) + " && " + e2e::zivor() + " -q --pure ./-x.lp");
  EXPECT_EQ(ztest::numbered_listing(dashed.out), (ztest::answer_sets{{"b"}}));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

}  // namespace

namespace {

// Grounder warnings go to standard error, named by the user's file and line
// (the rewritten program's lines mapped back); --show-grounder-stderr puts
// them on standard output instead.
TEST(ClingoOptions, GrounderWarningsOnStandardError) {
  ztest::scratch_dir d;
  auto f = d.write("w.lp", "a.\n\np :- q.\n");
  for (const char* road : {"--pure -n 0", "--pure -n 1", "--pure --cmodels -n 0", "-n 0",
                           "--cmodels -n 0"}) {
    auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(f));
    EXPECT_EQ(r.status, 0) << road;
    EXPECT_THAT(r.err, HasSubstr(f + ":3:6-7: info: atom does not occur in any rule head"))
        << road << r.err;
    EXPECT_THAT(r.out, testing::Not(HasSubstr("info:"))) << road;
    EXPECT_EQ(ztest::numbered_listing(r.out), (ztest::answer_sets{{"a"}})) << road;
  }
  for (const char* road : {"--pure -n 0", "-n 0", "--cmodels -n 0"}) {
    auto r = e2e::run_zivor(std::string("-q --show-grounder-stderr ") + road + " " + q(f));
    EXPECT_THAT(r.out, HasSubstr(f + ":3:6-7: info: atom does not occur")) << road;
    EXPECT_THAT(r.err, testing::Not(HasSubstr("info:"))) << road;
  }
}

// --time-limit ends a run that takes longer, wherever it is (grounding,
// answer-set search, a Prolog run), with status 2, a message and no verdict;
// nothing of the run is left behind.
TEST(ClingoOptions, TimeLimitEndsTheRun) {
  ztest::scratch_dir d;
  auto many = d.write("many.lp", "p(1..60).\n{ q(X) : p(X) }.\n:- #count{X : q(X)} != 30.\n");
  auto hard = d.write("hard.lp",
                      "cspdomain(fd).\ni(1..11).\ncspvar(x(I),1,10) :- i(I).\n"
                      "required(x(I) != x(J)) :- i(I), i(J), I < J.\n");
  const struct {
    const char* options;
    std::string file;
  } cases[] = {{"--pure -n 0", many}, {"--pure --cmodels -n 0", many},
               {"-n 0", hard},        {"--cmodels -n 0", hard},
               {"--cputime 100 -n 0", hard}};
  e2e::new_temp_files tmp;
  for (const auto& c : cases) {
    auto r = e2e::run_zivor(std::string("-q --time-limit=1 ") + c.options + " " + q(c.file));
    EXPECT_EQ(r.status, 2) << c.options;
    EXPECT_THAT(r.err, HasSubstr("***zivor: time limit of 1 seconds reached")) << c.options;
    EXPECT_THAT(r.out, testing::Not(testing::ContainsRegex("(True|False)\n$"))) << c.options;
    // What was printed before the limit is whole: no answer set cut short.
    EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << c.options;
    std::vector<std::string> lines = ztest::lines(r.out);
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].rfind("Answer: ", 0) == 0)
        EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].rfind("Stable Model: ", 0) == 0)
            << c.options << ": " << lines[i];
  }
  auto j = e2e::run_zivor("-q --outf=2 --time-limit=1 -n 0 " + q(hard));
  EXPECT_EQ(j.status, 2);
  EXPECT_THAT(j.out, HasSubstr("\"TIME LIMIT\": 1"));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
  // A run within its limit is not touched.
  auto quick = e2e::run_zivor("-q --time-limit=30 --pure -n 0 " + q(d.write("a.lp", "a.\n")));
  EXPECT_EQ(quick.status, 0);
  EXPECT_EQ(quick.out, "Answer: 1\nStable Model: a \nFalse\n");
}

}  // namespace

namespace {

// --stats after the verdict: what the run dealt with and where its time went,
// in the text output and as "Stats" in the JSON document.
TEST(ClingoOptions, StatisticsAfterTheVerdict) {
  ztest::scratch_dir d;
  // Two answer sets; the constraint problem of the one with a has no
  // solution, and x > 5 alone is its core.
  auto f = d.write("p.lp", "cspdomain(fd).\ncspvar(x,1,3).\na ; b.\nrequired(x > 5) :- a.\n");
  for (const char* road : {"-n 0", "--cmodels -n 0", "--prolog-run-per-solution -n 0"}) {
    auto r = e2e::run_zivor(std::string("-q --stats ") + road + " " + q(f));
    ASSERT_EQ(r.status, 0) << road << r.out;
    auto at = r.out.find("False\n\nAnswer sets  : 2\n");
    EXPECT_NE(at, std::string::npos) << road << r.out;
    bool cores = std::string(road).find("per-solution") == std::string::npos;
    EXPECT_THAT(r.out, HasSubstr(std::string("Constraint problems : 2 (infeasible: 1, cores: ") +
                                 (cores ? "1" : "0") + ")\n"))
        << road << r.out;
    // The Prolog system that zivor comes with runs on swipl.
    EXPECT_THAT(r.out, testing::ContainsRegex("Processes    : [0-9]+ \\(gringo 1, .*swipl [0-9]+\\)\n"))
        << road << r.out;
    EXPECT_THAT(r.out, testing::ContainsRegex(
                           "Time         : [0-9.]+s \\(Grounding: [0-9.]+s Answer-set search: "
                           "[0-9.]+s Translation: [0-9.]+s Constraint solving: [0-9.]+s\\)\n"
                           "CPU Time     : [0-9.]+s\n$"));
  }
  auto plain = e2e::run_zivor("-q --stats --pure -n 1 " + q(d.write("plain.lp", "a ; b.\n")));
  EXPECT_THAT(plain.out, HasSubstr("True\n\nAnswer sets  : 1\nConstraint problems : 0 (infeasible: "
                                   "0, cores: 0)\nProcesses    : 2 (gringo 1, clasp 1)\n"));
  auto j = e2e::run_zivor("-q --outf=2 --stats -n 0 " + q(f));
  auto doc = nlohmann::json::parse(j.out);
  EXPECT_EQ(doc["Stats"]["Answer sets"], 2);
  EXPECT_EQ(doc["Stats"]["Constraint problems"], 2);
  EXPECT_EQ(doc["Stats"]["Infeasible"], 1);
  EXPECT_EQ(doc["Stats"]["Cores"], 1);
  EXPECT_EQ(doc["Stats"]["Processes"]["gringo"], 1);
  EXPECT_TRUE(doc["Stats"]["Time"]["Constraint solving"].is_number());
  // Without --stats there are none.
  EXPECT_FALSE(nlohmann::json::parse(e2e::run_zivor("-q --outf=2 -n 0 " + q(f)).out).contains("Stats"));
  EXPECT_THAT(e2e::run_zivor("-q -n 0 " + q(f)).out, testing::Not(HasSubstr("Answer sets  :")));
}

}  // namespace
