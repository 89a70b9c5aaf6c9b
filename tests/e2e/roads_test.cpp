// The input roads: pre-grounded, shortcut, plain and constraint, with files
// or standard input, and file names that shells would misread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

using ztest::q;
using testing::HasSubstr;

namespace {

const char* const CHOICE = "{a;b}.\n:- a, b.\nc :- not a.\n";

ztest::answer_sets all_of_choice() {
  return {{"c"}, {"b", "c"}, {"a"}};
}

}  // namespace

TEST(RunStartup, BannerUnlessQuiet) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  auto r = e2e::run_zivor("--pure " + q(f));
  EXPECT_EQ(ztest::lines(r.err).at(0), "zivor version 1.6.20b30...");
  EXPECT_EQ(e2e::run_zivor("-q --pure " + q(f)).err, "");
}

TEST(RunStartup, UsageTextAndNoTemporaryFilesLeft) {
  e2e::new_temp_files tmp;
  auto r = e2e::run_zivor("-h");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(ztest::lines(r.out).size(), 43u);
  EXPECT_EQ(r.err, "");
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
  // "-h" among other arguments is a file name, not the usage request.
  auto s = e2e::run_zivor("-q -h x.lp");
  EXPECT_THAT(s.out, testing::Not(HasSubstr("Usage")));
  EXPECT_NE(s.status, 0);
}

TEST(RunRoads, PlainProgramEveryRoadGivesTheSameAnswerSets) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", CHOICE);
  auto ground = d.path() + "/p.sm";
  ASSERT_EQ(ztest::run("gringo --output=smodels " + q(f) + " > " + q(ground)).status, 0);
  struct {
    std::string args, stdin_text;
  } cases[] = {
      {"--pure -n 0 " + q(f), ""},                       // plain road
      {"--pure -n 0", CHOICE},                           // plain road on standard input
      {"-n 0 " + q(f), ""},                              // constraint road
      {"-n 0", CHOICE},                                  // constraint road on standard input
      {"--pure --pre-grounded -n 0 " + q(ground), ""},   // pre-grounded road
      {"--pure --pre-grounded -n 0", ztest::read_file(ground)},
      {"--pure --cmodels -n 0 " + q(f), ""},             // plain road with the linked solver
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor("-q " + c.args, c.stdin_text);
    EXPECT_EQ(r.status, 0) << c.args << r.out;
    EXPECT_EQ(ztest::numbered_listing(r.out), all_of_choice()) << c.args << r.out;
    EXPECT_EQ(ztest::lines(r.out).back(), "False") << c.args;
  }
}

TEST(RunRoads, ShortcutPrintsOneAnswerSet) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "{a;b}.\n");
  auto g = d.write("q.lp", ":- not a.\n");
  struct {
    std::string args, stdin_text;
  } cases[] = {
      {"--pure " + q(f) + " " + q(g), ""},
      {"--pure", "{a;b}.\n:- not a.\n"},
      {"--pure-monolithic --solver clingo " + q(f) + " " + q(g), ""},
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor("-q " + c.args, c.stdin_text);
    EXPECT_EQ(r.status, 0) << c.args;
    auto sets = ztest::numbered_listing(r.out);
    ASSERT_EQ(sets.size(), 1u) << c.args << r.out;
    EXPECT_TRUE(sets.begin()->count("a")) << c.args << r.out;
    EXPECT_EQ(ztest::lines(r.out).back(), "True") << c.args;
  }
  auto none = e2e::run_zivor("-q --pure", "a.\n:- a.\n");
  EXPECT_EQ(none.out, "False\n");
  auto none_tarnex = e2e::run_zivor("-q --pure --tarnex -a", "a.\n:- a.\n");
  EXPECT_EQ(none_tarnex.out, "%*** no models found.\n");
}

TEST(RunRoads, MonolithicRunsNoGrounder) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  auto r = e2e::run_zivor("-q --debug-exec --pure-monolithic --grounder false --solver clingo "
                          "--gopts --quiet=0 " + q(f));
  EXPECT_THAT(r.err, HasSubstr("Exec: clingo --quiet=0 "));
  EXPECT_THAT(r.err, testing::Not(HasSubstr("false")));
  EXPECT_EQ(ztest::numbered_listing(r.out), (ztest::answer_sets{{"a"}}));
}

TEST(RunRoads, FileNamesReachCommandsUnchanged) {
  ztest::scratch_dir d;
  const std::string names[] = {"with blank.lp", "quote'single.lp", "quote\"double.lp",
                               "dollar$HOME.lp", "back`tick`.lp", "new\nline.lp", "./-dash.lp"};
  std::string args;
  int i = 0;
  ztest::answer_set atoms;
  for (const auto& n : names) {
    std::string atom = "p" + std::to_string(i++);
    d.write(n, atom + ".\n");
    atoms.insert(atom);
    args += " " + q(n);
  }
  // Relative names; one beginning with "-" is given as ./-dash.lp (as -dash.lp
  // it would be an unknown option).
  for (const char* road : {"--pure", "--pure -n 0", "-n 0"}) {
    auto r = ztest::run("cd " + q(d.path()) + " && " + e2e::zivor() + " -q " + road + args);
    EXPECT_EQ(r.status, 0) << road << r.out << r.err;
    EXPECT_EQ(ztest::numbered_listing(r.out), ztest::answer_sets{atoms}) << road << r.out;
  }
}

TEST(RunRoads, PureFilesGoBehindThePreParsedProgram) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  auto g = d.write("raw.lp", "b :- a.\n");
  auto r = e2e::run_zivor("-q --preparse-only " + q(f) + " --pure-file " + q(g));
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.out, HasSubstr("b :- a."));
  EXPECT_LT(r.out.find("a."), r.out.find("b :- a."));
}

TEST(RunRoads, PreparseOnlyActsOnlyOnTheConstraintRoad) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  auto only = e2e::run_zivor("-q --preparse-only " + q(f));
  EXPECT_EQ(only.status, 0);
  EXPECT_THAT(only.out, testing::Not(HasSubstr("True")));
  EXPECT_THAT(only.out, testing::StartsWith("a."));
  auto plain = e2e::run_zivor("-q --pure -n 2 --preparse-only " + q(f));
  EXPECT_EQ(plain.out, "Answer: 1\nStable Model: a \nFalse\n");
}

TEST(RunRoads, GrounderMessagesOnRequest) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a :- b.\n");  // gringo warns that b is never defined
  auto quiet = e2e::run_zivor("-q -n 0 --pure " + q(f));
  EXPECT_EQ(quiet.out, "Answer: 1\nStable Model: \nFalse\n");
  auto shown = e2e::run_zivor("-q -n 0 --pure --show-grounder-stderr " + q(f));
  EXPECT_THAT(shown.out, HasSubstr("b"));
  EXPECT_THAT(shown.out, HasSubstr("info"));
  EXPECT_THAT(shown.out, testing::EndsWith("Answer: 1\nStable Model: \nFalse\n"));
}

TEST(RunRoads, DebugExecEchoesEveryCommand) {
  ztest::scratch_dir d;
  auto f = d.write("p.lp", "a.\n");
  auto r = e2e::run_zivor("-q --debug-exec -n 0 --pure " + q(f));
  EXPECT_THAT(r.err, testing::ContainsRegex("Exec: cat '.*p.lp' > \"/tmp/tzivor-2-"));
  EXPECT_THAT(r.err, testing::ContainsRegex(
                         "Exec: gringo --output=smodels  < \"/tmp/tzivor-2-[^\"]*\"  > "
                         "\"/tmp/tzivor-0-[^\"]*\" 2> \"/tmp/tzivor-6-[^\"]*\"\nDone: "));
  auto shortcut = e2e::run_zivor("-q --debug-exec --pure " + q(f) + " " + q(f));
  EXPECT_THAT(shortcut.err, testing::ContainsRegex(
                                "Exec: gringo --output=smodels  '[^']*p.lp' '[^']*p.lp'  \\| "
                                "clasp > \"/tmp/tzivor-1-[^\"]*\"\n"));
}

// --debug-exec shows the plan: each choice with its reason, and the
// answer-set source once the ground program settles it.
TEST(RunRoads, DebugExecShowsThePlan) {
  ztest::scratch_dir d;
  auto plain = d.write("p.lp", "{a}.\n");
  auto r = e2e::run_zivor("-q --debug-exec -n 0 " + q(plain));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.err, HasSubstr("Plan: road: constraint ("));
  EXPECT_THAT(r.err, HasSubstr("Plan: solutions: Prolog session ("));
  EXPECT_THAT(r.err, HasSubstr("Plan: answer sets: streamed (clasp gives every answer set in one "
                               "run)\n"));
  auto optimizing = d.write("o.lp", "{a}.\n#minimize { 1 : not a }.\n");
  r = e2e::run_zivor("-q --debug-exec -n 0 --pure " + q(optimizing));
  EXPECT_THAT(r.err, HasSubstr("Plan: answer sets: ranked from one solver run (the ground "
                               "program optimizes"));
  EXPECT_EQ(e2e::run_zivor("-q -n 0 --pure " + q(optimizing)).err, "");
  // A projection that keeps the constraint part tells answer sets apart by
  // atoms that depend on it: a step per answer set.
  auto projecting = d.write("op.lp", "{a; b}.\n#project a/0.\n#minimize { 1 : not a }.\n"
                                     "cspdomain(fd).\ncspvar(x, 1, 2).\nrequired(x > 1) :- b.\n");
  r = e2e::run_zivor("-q --debug-exec -n 0 " + q(projecting));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("Plan: answer sets: solver run per step (the ground program "
                               "optimizes and projects"));
}

// A hand-written ground program whose minimize statement does not begin a
// line: the solver reads it all the same, so each step gives the best
// answer set left, the first one the optimum.
TEST(RunRoads, PreGroundedMinimizeAnywhereInTheRulesIsOptimized) {
  ztest::scratch_dir d;
  // {a; b}, minimizing the atoms that are false: best {a, b}, then {a} or
  // {b}, then {}; the minimize rule follows the choice rule on its line.
  for (const char* rules : {"3 2 2 3 0 0 6 0 2 2 2 3 1 1\n", "3 2 2 3 0 0\n6 0 2 2\n2 3 1 1\n"}) {
    auto ground = d.write("g.sm", std::string(rules) + "0\n2 a\n3 b\n0\nB+\n0\nB-\n1\n0\n1\n");
    auto one = e2e::run_zivor("-q --pre-grounded --pure " + q(ground));
    EXPECT_EQ(ztest::numbered_listing(one.out), (ztest::answer_sets{{"a", "b"}})) << one.out;
    // Best first: three answer sets leave out the worst.
    auto three = e2e::run_zivor("-q --pre-grounded --pure -n 3 " + q(ground));
    EXPECT_EQ(ztest::numbered_listing(three.out), (ztest::answer_sets{{"a", "b"}, {"a"}, {"b"}}))
        << three.out;
  }
}
