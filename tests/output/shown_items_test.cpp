// Which atoms of an answer set are printed: the show markers that the
// pre-parser puts into the program, shown terms, the grounder's own atoms.
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/ground_terms.h"
#include "output/shown_items.h"

namespace {

using atoms = std::vector<std::string>;

struct show_case {
  const char* what;
  atoms answer_set;
  atoms printed;
};

TEST(PrintedItems, FollowTheMarkersOfTheAnswerSet) {
  const atoms constraint = {"cspvar(x,0,3)", "required(zivor__gt(x,1))", "cspdomain(fd)",
                            "price(a,3)"};
  auto with = [&](atoms a) {
    a.insert(a.end(), constraint.begin(), constraint.end());
    return a;
  };
  const std::vector<show_case> cases = {
      {"no marker: every atom", with({"p(1)", "-q"}), with({"p(1)", "-q"})},
      {"#show.", with({"zivor__hide", "p(1)", "-q"}), {}},
      {"#show p/1.", with({"p(1)", "zivor__hide", "p(2,3)", "p", "zivor__show(p,1)", "-p(4)"}),
       {"p(1)"}},
      {"#show -p/1.", with({"p(1)", "-p(4)", "zivor__hide", "zivor__show(-p,1)"}), {"-p(4)"}},
      {"two signatures, one of them a constraint relation",
       with({"zivor__show(cspvar,3)", "p", "zivor__hide", "zivor__show(p,0)", "q"}),
       {"p", "cspvar(x,0,3)"}},
      {"names with primes and underscores",
       {"zivor__hide", "zivor__show(_p',1)", "_p'(\"a,)\")", "p(1)"},
       {"_p'(\"a,)\")"}},
      {"shown terms without hiding", {"p", "zivor__term(p)", "zivor__term((1,2))"},
       {"p", "p", "(1,2)"}},
      {"shown terms with hiding",
       {"zivor__term(\"a b\")", "zivor__hide", "p", "zivor__term(-f(1))", "zivor__term(7)"},
       {"\"a b\"", "-f(1)", "7"}},
      {"the grounder's atoms for #heuristic and #edge",
       {"_heuristic(_atom(3),true,1,0)", "_atom(3)", "_edge(1,0)", "a", "_heuristic(a,sign,1,0)"},
       {"a"}},
      {"the grounder's atoms under hiding",
       {"zivor__hide", "zivor__show(a,0)", "_heuristic(a,true,1,0)", "a", "_atom(2)"},
       {"a"}},
      {"a user atom that only looks like one of the grounder's", {"_atom(1,2)", "_edge"},
       {"_atom(1,2)", "_edge"}},
  };
  for (const auto& c : cases) EXPECT_EQ(printed_items(c.answer_set), c.printed) << c.what;
}

// The rule applied by taking every atom apart: the printed items as they
// were worked out before atoms of the user's were passed through.
atoms taken_apart(const atoms& answer_set) {
  bool hiding = false;
  std::set<std::string> selected;
  for (const auto& a : answer_set) {
    term_parts t = split_term(a);
    if (signature_of(t) == "zivor__hide/0") hiding = true;
    if (signature_of(t) == "zivor__show/2") selected.insert(t.args[0] + "/" + t.args[1]);
  }
  const std::set<std::string> never = {"zivor__hide/0", "zivor__show/2",    "_heuristic/4",
                                       "_atom/1",       "_edge/2",          "zivor__project/1",
                                       "zivor__holds/1"};
  atoms items;
  for (const auto& a : answer_set) {
    term_parts t = split_term(a);
    std::string sig = signature_of(t);
    if (sig == "zivor__term/1")
      items.push_back(t.args[0]);
    else if (!never.count(sig) && (!hiding || selected.count(sig)))
      items.push_back(a);
  }
  return items;
}

// Random answer sets of atoms, strings, terms, tuples, classical negation,
// the grounder's atoms and the markers, with and without hiding: the items
// passed through are those of the rule applied atom by atom, byte for byte.
TEST(PrintedItems, PassedThroughAsWhenTakenApart) {
  const atoms pool = {
      "p", "p(1)", "p(1,2)", "p(2,1)", "-p(4)", "q(\"a,)b\")", "q(\"\\\"(\")", "r((1,2))",
      "r((1,))", "r(())", "s(f(g(1),\"x\"),-3)", "_p'(1)", "_atom(1,2)", "_edge", "zivor__x(1)",
      "zivor__pl(1,2)", "cspvar(x,0,3)", "required(zivor__gt(x,1))", "_atom(3)",
      "_heuristic(a,true,1,0)", "_edge(1,0)", "zivor__term(p)", "zivor__term((1,2))",
      "zivor__term(\"a b\")", "zivor__term(-f(1))", "zivor__project(p(1))", "zivor__holds(p(1))",
      "zivor__show(p,1)", "zivor__show(-p,1)", "zivor__show(q,1)", "zivor__show(_p',1)",
      "zivor__show(r,1)", "zivor__show(p,0)"};
  std::mt19937 rng(216);
  for (int round = 0; round < 2000; ++round) {
    atoms answer_set;
    for (int i = 0, n = static_cast<int>(rng() % 12); i < n; ++i)
      answer_set.push_back(pool[rng() % pool.size()]);
    if (rng() % 3 == 0) answer_set.insert(answer_set.begin() + rng() % (answer_set.size() + 1), "zivor__hide");
    atoms passed;
    for_each_printed_item(answer_set, [&](const std::string& item) { passed.push_back(item); });
    atoms expected = taken_apart(answer_set);
    ASSERT_EQ(passed, expected) << ::testing::PrintToString(answer_set);
    ASSERT_EQ(printed_items(answer_set), expected);
  }
}

}  // namespace
