// What #show selects is what is printed, and nothing more: the constraint
// stage reads the facts it needs however the program hides them; the
// grounder's own atoms are never printed; the one-answer-set shortcut prints
// the best answer set of an optimizing program once. The answers are worked
// out by clingo on plain programs that compute the same thing in ASP.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using ztest::answer_set;
using ztest::answer_sets;
using ztest::q;

// Output styles: options and how to read the answer sets back.
struct style {
  const char* options;
  bool per_line;
};
const style styles[] = {{"", false}, {"-a", false}, {"--tarnex", true}, {"--tarnex -a", true}};

// The answer sets zivor printed, facts made atoms, and a value ("x=3" or
// "cspeq(x,3)") made the term x(3) that the plain programs show for it.
answer_sets printed(const std::string& out, const style& s) {
  bool facts = std::string(s.options).find("-a") != std::string::npos;
  answer_sets sets;
  for (const auto& set : s.per_line ? ztest::one_per_line(out) : ztest::numbered_listing(out)) {
    answer_set items;
    for (std::string item : set) {
      if (facts && s.per_line) {
        EXPECT_EQ(item.back(), '.') << item;
        item.pop_back();
      }
      if (item.rfind("cspeq(", 0) == 0) {
        size_t comma = item.find(',');
        item = item.substr(6, comma - 6) + "(" + item.substr(comma + 1);
      } else if (size_t eq = item.find('='); eq != std::string::npos) {
        item = item.substr(0, eq) + "(" + item.substr(eq + 1) + ")";
      }
      items.insert(item);
    }
    sets.insert(items);
  }
  return sets;
}

answer_sets clingo(const ztest::scratch_dir& dir, const std::string& program) {
  auto r = ztest::run("clingo 0 " + q(dir.write("plain.lp", program)));
  EXPECT_EQ(r.err.find("error"), std::string::npos) << r.err;
  return ztest::clingo_output(r.out);
}

// One or both of two items are bought; the variable total is the sum of
// the prices of those bought, read through the list [cost/2].
const std::string purchase =
    "item(a;b).\n"
    "price(a,3). price(b,5).\n"
    "1 { pick(I) : item(I) } 2.\n"
    "-pick(I) :- item(I), not pick(I).\n"
    "cost(I,P) :- pick(I), price(I,P).\n"
    "cspdomain(fd).\n"
    "cspvar(total, 0, 20).\n";
const std::string purchase_constraint = "required(sum([cost/2], ==, total)).\n";
// The same in plain ASP: the constraint atom as the grounder sees it and the
// value of total as a shown term.
const std::string purchase_in_asp =
    "required(zivor__sum(list(cost,2),zivor__eq,total)).\n"
    "#show total(T) : T = #sum { P,I : cost(I,P) }.\n";

TEST(ShowChoice, PrintedAsShownAndListsReadHiddenFacts) {
  ztest::scratch_dir dir;
  const char* const shows[] = {
      "",
      "#show pick/1.\n",
      "#show.\n",
      "#show -pick/1.\n#show cost/2.\n",
      "#show bought(I) : pick(I).\n",
      "#show.\n#show (I,P) : cost(I,P).\n",
      "#show.\n#show got(I) :\n  pick(I).\n",
      "#show pick/1. #show cspvar/3.\n",
      // Answer sets that differ only in a hidden atom are two solutions.
      "{ note }.\n#show pick/1.\n",
  };
  for (const char* show : shows) {
    SCOPED_TRACE(show);
    answer_sets want = clingo(dir, purchase + purchase_in_asp + show);
    ASSERT_GE(want.size(), 3u);
    auto program = q(dir.write("p.lp", purchase + purchase_constraint + show));
    for (const auto& s : {styles[0], styles[3]}) {
      auto r = e2e::run_zivor("-q -n 0 " + std::string(s.options) + " " + program);
      EXPECT_EQ(r.status, 0) << r.out << r.err;
      EXPECT_EQ(printed(r.out, s), want) << s.options << "\n" << r.out;
    }
  }
}

// The first answer set met may have no solution: the answer set with the
// other price fact, hidden or not, is still tried.
TEST(ShowChoice, FactsReadByAListSetAnswerSetsApart) {
  ztest::scratch_dir dir;
  const std::string common = "1 { price(a,3); price(a,9) } 1.\ncspvar(total,0,20).\n";
  for (const char* show : {"", "#show.\n"}) {
    SCOPED_TRACE(show);
    answer_sets want =
        clingo(dir, common + show +
                        "required(zivor__sum(list(price,2),zivor__eq,total)).\n"
                        "required(zivor__gt(total,5)).\n"
                        ":- #sum { P : price(a,P) } <= 5.\n"
                        "#show total(T) : T = #sum { P : price(a,P) }.\n");
    ASSERT_EQ(want.size(), 1u);
    auto program = q(dir.write("p.lp", common + show +
                                           "required(sum([price/2], ==, total)).\n"
                                           "required(total > 5).\n"));
    for (const char* solver : {"", "--cmodels"}) {
      for (const auto& s : {styles[0], styles[2]}) {
        auto r = e2e::run_zivor("-q -n 0 " + std::string(solver) + " " + s.options + " " + program);
        EXPECT_EQ(printed(r.out, s), want) << solver << " " << s.options << "\n" << r.out;
        EXPECT_EQ(ztest::lines(r.out).back(), s.per_line ? "::endmodel" : "False") << solver;
      }
    }
  }
}

// #heuristic makes gringo name atoms _heuristic(...) and, for atoms that
// #show hides, _atom(n); none of them is ever printed.
TEST(GrounderAtoms, NeverPrinted) {
  ztest::scratch_dir dir;
  const std::string program =
      "{ a(1..3) }.\n"
      "b(X) :- a(X), X > 1.\n"
      "#heuristic a(3). [10, true]\n"
      "#heuristic b(2). [5, false]\n";
  for (const char* show : {"", "#show a/1.\n"}) {
    SCOPED_TRACE(show);
    answer_sets want = clingo(dir, program + show);
    ASSERT_EQ(want.size(), 8u);
    auto file = q(dir.write("p.lp", program + show));
    for (const auto& s : styles) {
      for (const char* road : {"--pure -n 0", "-n 0", "--pure --cmodels -n 0"}) {
        auto r = e2e::run_zivor("-q " + std::string(road) + " " + s.options + " " + file);
        EXPECT_EQ(printed(r.out, s), want) << road << " " << s.options << "\n" << r.out;
      }
      // The shortcut prints one of them.
      auto r = e2e::run_zivor("-q --pure -n 1 " + std::string(s.options) + " " + file);
      answer_sets one = printed(r.out, s);
      ASSERT_EQ(one.size(), 1u) << r.out;
      EXPECT_EQ(want.count(*one.begin()), 1u) << s.options << "\n" << r.out;
    }
  }
}

// A solver that optimizes prints every answer set that improves on the last
// one; the shortcut prints only the best, and ends its line.
TEST(Shortcut, PrintsTheOptimalAnswerSetOnce) {
  ztest::scratch_dir dir;
  const std::string program =
      "{ a(1..4) }.\n"
      ":- not 2 { a(X) }.\n"
      "#minimize { X : a(X) }.\n"
      // Leads the solver to expensive answer sets first.
      "#heuristic a(4). [10, true]\n"
      "#heuristic a(3). [10, true]\n";
  auto file = dir.write("p.lp", program);
  auto optimal = ztest::clingo_output(
      ztest::run("clingo --opt-mode=optN --quiet=1 0 " + q(file)).out);
  ASSERT_EQ(optimal, (answer_sets{{"a(1)", "a(2)"}}));
  auto improving = ztest::run("gringo --output=smodels " + q(file) + " | clasp");
  ASSERT_GT(ztest::clingo_output(improving.out).size(), 1u) << improving.out;
  const struct {
    const char* options;
    std::string out;
  } cases[] = {
      {"", "Answer: 1\nStable Model: a(1) a(2) \nOptimization: 3\nOPTIMUM FOUND\nTrue\n"},
      {"-a", "Answer: 1\nStable Model: a(1) a(2) \nOptimization: 3\nOPTIMUM FOUND\nTrue\n"},
      {"--tarnex", "a(1)\na(2)\n::endmodel\n"},
      {"--tarnex -a", "a(1).\na(2).\n%%endmodel\n"},
      {"--pure-monolithic --solver clingo",
       "Answer: 1\nStable Model: a(1) a(2) \nOptimization: 3\nOPTIMUM FOUND\nTrue\n"},
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor("-q --pure -n 1 " + std::string(c.options) + " " + q(file));
    EXPECT_EQ(r.status, 0) << c.options;
    EXPECT_EQ(r.out, c.out) << c.options;
  }
}

}  // namespace
