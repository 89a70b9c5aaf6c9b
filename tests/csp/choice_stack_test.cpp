// The choice stack: recording labeling decisions, saving and appending them,
// loading single and merged chains, and replaying a loaded chain. The
// combined program (facts, translator, choice-stack program, control facts)
// runs on the Prolog front end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "prolog/prolog_texts.h"
#include "prolog_facts.h"
#include "support/run.h"

namespace {

class ChoiceStack : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;

  // Runs the program text with the translator, execution and choice-stack
  // programs in front of the goal, as the combined program has them.
  ztest::result run(const std::string& facts, const std::string& control,
                    const std::string& goal) {
    std::string file =
        dir.write("prog.pl", ctest::as_prolog_facts(facts) + trans_pl + exec_pl + lorv_pl +
                                 control + "?- " + goal + "\n");
    return ztest::run(ztest::q(ztest::helpers_dir() + "/sicstus") + " -l " + ztest::q(file));
  }

  std::string control(const std::string& load, const std::string& save, bool append,
                      bool merged = false) {
    std::string c;
    if (load.empty())
      c += "lorv_prolog_stack_load(no).\n";
    else
      c += "lorv_prolog_stack_load(yes).\nlorv_prolog_stack_load(file('" + load + "')).\n";
    if (save.empty()) {
      c += "lorv_prolog_stack_save(no).\n";
    } else {
      c += "lorv_prolog_stack_save(yes).\nlorv_prolog_stack_save(file('" + save + "')).\n";
      c += std::string("lorv_prolog_stack_save_append(") + (append ? "yes" : "no") + ").\n";
      c += ":- fdbg_on([no_constraint_hook,labeling_hook(my_fdbg_label_show)]).\n";
    }
    c += std::string("lorv_prolog_stack_type(") + (merged ? "merged" : "single") + ").\n";
    return c;
  }
};

const char* const FIRST_SOLUTION = "solve(S), writeq(S), nl, halt.";

// x in 0..10 and y in 0..5 with x =< 5 and y > 2 found by bisection.
const char* const XY =
    "cspvar(x,0,10).\ncspvar(y,0,5).\nrequired(zivor__leq(x,5)).\nrequired(zivor__gt(y,2)).\n"
    "label_option(bisect).\n";

TEST_F(ChoiceStack, SavesTheDecisionsOfTheSolution) {
  std::string out = dir.path() + "/choices.txt";
  auto r = run(XY, control("", out, false), FIRST_SOLUTION);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("[(x,0),(y,3)]"), std::string::npos) << r.out;
  // x: 0..5 split at 2, 1, 0; y: 3..5 split at 4, 3.
  EXPECT_EQ(ztest::read_file(out),
            "[bisect(x,=<,2),bisect(x,=<,1),bisect(x,=<,0),bisect(y,=<,4),bisect(y,=<,3)].\n");
}

TEST_F(ChoiceStack, SaveKeepsOneLineAndAppendAddsOnePerRun) {
  std::string saved = dir.path() + "/saved.txt";
  std::string appended = dir.path() + "/appended.txt";
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(run(XY, control("", saved, false), FIRST_SOLUTION).status, 0);
    ASSERT_EQ(run(XY, control("", appended, true), FIRST_SOLUTION).status, 0);
  }
  EXPECT_EQ(ztest::lines(ztest::read_file(saved)).size(), 1u);
  auto lines = ztest::lines(ztest::read_file(appended));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], lines[2]);
}

TEST_F(ChoiceStack, BacktrackingReplacesTheStack) {
  std::string goal =
      "assertz(choice_stack([bisect(y,>,2),bisect(x,=<,5)])), "
      "to_stack(x, bisect(x,>,5)), choice_stack(S1), writeq(S1), nl, "
      "to_stack(x, bisect(x,>,5)), choice_stack(S2), writeq(S2), nl, "
      "to_stack(y, bisect(y,<,4)), choice_stack(S3), writeq(S3), nl, "
      "to_stack(y, bisect(y,>=,4)), choice_stack(S4), writeq(S4), nl, halt.";
  auto r = run("", control("", "", false), goal);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "in backtrack of: bisect(x,>,5); bisect(x,=<,5) at pos 2\n"
            "[bisect(x,>,5)]\n"
            "[bisect(x,>,5)]\n"  // a repeated decision changes nothing
            "[bisect(x,>,5)]\n"
            "[bisect(y,<,4),bisect(x,>,5)]\n"
            "in backtrack of: bisect(y,>=,4); bisect(y,<,4) at pos 1\n"
            "[bisect(y,>=,4),bisect(x,>,5)]\n"
            "[bisect(y,>=,4),bisect(x,>,5)]\n");
}

TEST_F(ChoiceStack, SecondInverseFormIsFound) {
  auto r = run("", control("", "", false),
               "assertz(choice_stack([bisect(a,>=,4)])), to_stack(a, bisect(a,=<,3)), "
               "choice_stack(S), writeq(S), nl, halt.");
  EXPECT_EQ(r.out, "in backtrack of: bisect(a,=<,3); bisect(a,>=,4) at pos 1\n"
                   "[bisect(a,=<,3)]\n[bisect(a,=<,3)]\n");
}

TEST_F(ChoiceStack, LoadingGivesTheLabelingOrder) {
  struct row {
    const char* chain;
    bool merged;
    const char* order;  // the "using: " line, or the message when the problem fails
  };
  const row rows[] = {
      {"[bisect(b,>,3),bisect(a,=<,1),bisect(b,=<,7)].", false, "using: [(1,b),(2,a),(3,b)]"},
      {"[[(bisect(a,<,3),5),(bisect2(b,>),2)],[(bisect(c,>=,1),1)]].", true,
       "using: [(1,a),(1,b),(2,c)]"},
      {"[].", false, "using: []"},
      {"[oops(a)].", false, "***the choices file 'FILE' is not a single choices file"},
      {"[bisect(a,<,1)].", true, "***the choices file 'FILE' is not a merged choices file"},
      {"[bisect(a,<,1)", false, "***cannot read the choices file 'FILE': "},
  };
  const char* facts = "cspvar(a,0,9).\ncspvar(b,0,9).\ncspvar(c,0,9).\n";
  for (const auto& r : rows) {
    std::string file = dir.write("chain.txt", r.chain);
    auto res = run(facts, control(file, "", false, r.merged),
                   "(solve(S) -> writeq(S) ; write(no)), nl, halt.");
    ASSERT_EQ(res.status, 0) << r.chain << res.err;
    std::string order = r.order;
    if (order.rfind("***", 0) != 0) {
      EXPECT_EQ(ztest::lines(res.out).at(0), order) << r.chain;
      EXPECT_EQ(ztest::lines(res.out).back().rfind("[(a,", 0), 0u) << res.out;
    } else {
      // Not a choices file: a message, and the problem fails.
      order.replace(order.find("FILE"), 4, file);
      EXPECT_EQ(ztest::lines(res.out).at(0).rfind(order, 0), 0u) << r.chain << res.out;
      EXPECT_EQ(ztest::lines(res.out).back(), "no") << r.chain;
    }
  }
}

TEST_F(ChoiceStack, MissingLoadFileFallsBackToTheProgramOrder) {
  auto r = run(XY, control(dir.path() + "/none.txt", "", false), FIRST_SOLUTION);
  EXPECT_EQ(r.out, "using stack from program\n[(x,0),(y,3)]\n");
}

TEST_F(ChoiceStack, ReplayFollowsTheLoadedDecisionsThenBacktracks) {
  std::string file = dir.write("chain.txt", "[bisect(x,=<,5)].\n");
  const char* facts = "cspvar(x,0,10).\nrequired(zivor__geq(x,4)).\n";
  auto r = run(facts, control(file, "", false),
               "findall(S, solve(S), L), writeq(L), nl, halt.");
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = ztest::lines(r.out);
  EXPECT_EQ(lines.at(0), "using: [(1,x)]");
  EXPECT_EQ(lines.at(1), "using saved stack");
  EXPECT_EQ(lines.at(2), "selecting x");
  // x =< 5 first (4, 5), then x > 5 on backtracking (6..10).
  EXPECT_EQ(lines.back(), "[[(x,4)],[(x,5)],[(x,6)],[(x,7)],[(x,8)],[(x,9)],[(x,10)]]");
}

TEST_F(ChoiceStack, MergedReplaySkipsSatisfiedDecisions) {
  // x already lies above 1, so bisect(x,=<,1) does not split it and is
  // skipped in favour of the next entry of the level.
  std::string file =
      dir.write("chain.txt", "[[(bisect(x,=<,1),9),(bisect(y,>,6),3)]].\n");
  const char* facts = "cspvar(x,3,10).\ncspvar(y,0,10).\n";
  auto r = run(facts, control(file, "", false, true),
               "solve(S), writeq(S), nl, halt.");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Decision level=1\nthe choice is "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("6,range(0,10)\nselecting y\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[(x,3),(y,7)]"), std::string::npos) << r.out;
}

TEST_F(ChoiceStack, MergedHalfDecisionsAlwaysSplitTheDomain) {
  // A half-decision takes the middle of the domain as its value; on a domain
  // of two values each relation must still leave one value per branch.
  for (const char* rel : {"<", "=<", ">", ">="}) {
    std::string file =
        dir.write("chain.txt", std::string("[[(bisect2(a,") + rel + "),1)]].\n");
    auto r = run("cspvar(a,1,2).\n", control(file, "", false, true),
                 "findall(S, solve(S), L), msort(L, M), writeq(M), nl, halt.");
    ASSERT_EQ(r.status, 0) << rel << r.err.substr(0, 300);
    EXPECT_EQ(ztest::lines(r.out).back(), "[[(a,1)],[(a,2)]]") << rel;
  }
}

}  // namespace
