// Which atoms of an answer set are printed: the show markers that the
// pre-parser puts into the program, shown terms, the grounder's own atoms.
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

}  // namespace
