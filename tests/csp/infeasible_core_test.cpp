// The literals of a core denial: whatever can give the core's atoms another
// meaning in another answer set is held true or false, and nothing else;
// where that cannot be said there is no core denial at all.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "csp/infeasible_core.h"

namespace {

using atoms = std::vector<std::string>;
using atom_set = std::set<std::string>;

// One denial check: the atoms of the ground program are answer_set plus elsewhere, and the
// literals of the denial are compared as sets, so their order does not matter.
struct core_case {
  const char* name;
  atoms answer_set;
  atoms core;
  atoms elsewhere;  // atoms of the ground program outside the answer set
  atom_set expected_true;
  atom_set expected_false;
};

// Translated constraints shared by several cases: 2*x = 1, a sum over the pattern list(v,2) equal
// to 3, and all_different over that pattern.
const char* const TWO_X = "required(zivor__eq(zivor__tm(2,x),1))";
const char* const SUM = "required(zivor__sum(list(v,2),zivor__eq,3))";
const char* const DISTINCT = "required(all_different(list(v,2)))";

// Atoms unrelated to the core stay out of the denial, such as p and rat in the first case,
// cspvar(y,0,1) and cspvar(z,0,1) in the fourth. A declaration that would turn a constant or a
// fact into a variable is held false, as cspvar(5,0,9) for the constant 5; patterns match only
// atoms of their arity and fixed arguments, so cspvar(v(1,2,3),0,1) and w(4,2,5) stay out.
// Narrower bounds such as cspvar(x,0,0) are never held false.
const core_case CASES[] = {
    {"an implicit fd domain holds no other domain",
     {"cspvar(x,0,3)", TWO_X, "p"},
     {TWO_X},
     {"cspdomain(q)", "cspdomain(fd)", "rat"},
     {TWO_X, "cspvar(x,0,3)"},
     {"cspdomain(q)"}},
    {"a domain written out holds only itself",
     {"cspdomain(q)", "cspvar(x,0,3)", TWO_X},
     {TWO_X},
     {"cspdomain(r)", "cspdomain(fd)"},
     {"cspdomain(q)", TWO_X, "cspvar(x,0,3)"},
     {"cspdomain(r)", "cspdomain(fd)"}},
    {"fd written out is the implicit one",
     {"cspdomain(fd)", "cspvar(x,0,3)", TWO_X},
     {TWO_X},
     {"cspdomain(r)"},
     {TWO_X, "cspvar(x,0,3)"},
     {"cspdomain(r)"}},
    {"every bound of a variable, and a constant stays one",
     {"cspvar(x,0,3)", "cspvar(x,1,2)", "cspvar(y,0,1)", "required(zivor__eq(x,5))"},
     {"required(zivor__eq(x,5))"},
     {"cspvar(x,0,0)", "cspvar(5,0,9)", "cspvar(5,1,9)", "cspvar(z,0,1)"},
     {"cspvar(x,0,3)", "cspvar(x,1,2)", "required(zivor__eq(x,5))"},
     {"cspvar(5,0,9)", "cspvar(5,1,9)"}},
    {"facts under all_different: at least these, and no variables",
     {"v(1,5)", "v(2,5)", "w(1,5)", DISTINCT},
     {DISTINCT},
     {"v(3,7)", "cspvar(v(1,a),0,1)", "cspvar(w(1,a),0,1)", "cspvar(v(1,2,3),0,1)"},
     {"v(1,5)", "v(2,5)", DISTINCT},
     {"cspvar(v(1,a),0,1)"}},
    {"facts under a sum: exactly these",
     {"v(1,5)", "v(2,5)", SUM},
     {SUM},
     {"v(3,7)", "v(1)", "cspvar(v(1,a),0,1)"},
     {"v(1,5)", "v(2,5)", SUM},
     {"v(3,7)", "cspvar(v(1,a),0,1)"}},
    {"variables under all_different: at least these",
     {"cspvar(v(1,a),0,1)", "cspvar(v(2,a),0,1)", "cspvar(v(3,a),0,1)", "v(1,5)", DISTINCT},
     {DISTINCT},
     {"cspvar(v(4,a),0,1)", "v(2,5)"},
     {"cspvar(v(1,a),0,1)", "cspvar(v(2,a),0,1)", "cspvar(v(3,a),0,1)", DISTINCT},
     {}},
    {"variables under a sum: exactly these, narrower bounds allowed",
     {"cspvar(v(1,a),0,1)", "cspvar(v(2,a),0,1)", SUM},
     {SUM},
     {"cspvar(v(4,a),0,1)", "cspvar(v(1,a),0,0)", "v(2,5)"},
     {"cspvar(v(1,a),0,1)", "cspvar(v(2,a),0,1)", SUM},
     {"cspvar(v(4,a),0,1)"}},
    {"a pattern with fixed arguments",
     {"w(3,1,5)", "w(4,1,5)", "required(zivor__sum(list(w(3),3),zivor__eq,1))"},
     {"required(zivor__sum(list(w(3),3),zivor__eq,1))"},
     {"w(3,2,5)", "w(4,2,5)", "cspvar(w(3,1,b),0,1)", "cspvar(w(4,1,b),0,1)"},
     {"w(3,1,5)", "required(zivor__sum(list(w(3),3),zivor__eq,1))"},
     {"w(3,2,5)", "cspvar(w(3,1,b),0,1)"}},
    {"items of an explicit list: variables, looked-up facts, constants",
     {"cspvar(x,0,1)", "k(1)", "required(all_different(extlist(x,k(1),2,c)))"},
     {"required(all_different(extlist(x,k(1),2,c)))"},
     {"cspvar(k(1),0,1)", "cspvar(c,0,1)", "cspvar(x,0,0)"},
     {"cspvar(x,0,1)", "k(1)", "required(all_different(extlist(x,k(1),2,c)))"},
     {"cspvar(k(1),0,1)", "cspvar(c,0,1)"}},
    {"labeling options that keep the search complete",
     {"cspvar(x,0,3)", TWO_X, "label_option(ff)", "label_option(minimize(x))",
      "label_option(zivor__max)"},
     {TWO_X},
     {},
     {TWO_X, "cspvar(x,0,3)"},
     {}},
};

// Builds infeasible_cores on the whole ground program, then asks for the denial of one core in one
// answer set; each case must give a denial.
TEST(InfeasibleCore, DenialLiterals) {
  for (const core_case& c : CASES) {
    atoms ground = c.answer_set;
    ground.insert(ground.end(), c.elsewhere.begin(), c.elsewhere.end());
    infeasible_cores cores(ground);
    auto denial = cores.denial(c.answer_set, c.core);
    ASSERT_TRUE(denial.has_value()) << c.name;
    EXPECT_EQ(atom_set(denial->true_atoms.begin(), denial->true_atoms.end()), c.expected_true)
        << c.name;
    EXPECT_EQ(atom_set(denial->false_atoms.begin(), denial->false_atoms.end()), c.expected_false)
        << c.name;
  }
}

// The same infeasible_cores serves the cores of many answer sets.
TEST(InfeasibleCore, OneObjectForManyAnswerSets) {
  // One object on the ground program of both answer sets: the first lacks cspdomain(q), so that
  // atom is false for it, and the second uses y without declaring it, so cspvar(y,0,3) is false.
  infeasible_cores cores({"cspvar(x,0,3)", "cspvar(y,0,3)", "cspdomain(q)",
                          "required(zivor__eq(x,y))", "required(zivor__lt(x,0))"});
  auto first = cores.denial({"cspvar(x,0,3)", "required(zivor__lt(x,0))"},
                            {"required(zivor__lt(x,0))"});
  auto second = cores.denial({"cspdomain(q)", "cspvar(x,0,3)", "required(zivor__eq(x,y))"},
                             {"required(zivor__eq(x,y))"});
  ASSERT_TRUE(first && second);
  // Compared as a vector, which holds only because there is a single false atom.
  EXPECT_EQ(first->false_atoms, atoms({"cspdomain(q)"}));
  EXPECT_EQ(atom_set(second->false_atoms.begin(), second->false_atoms.end()),
            atom_set({"cspvar(y,0,3)"}));
}

// A case where denial must give no value; elsewhere defaults to empty.
struct fallback_case {
  const char* name;
  atoms answer_set;
  atoms core;
  atoms elsewhere = {};
};

// The last three cases hold malformed atom text in the answer set, in a declaration of the ground
// program and in a fact of a pattern.
const fallback_case FALLBACKS[] = {
    {"no core", {"cspvar(x,0,3)", TWO_X}, {}},
    {"a core atom that the answer set lacks", {"cspvar(x,0,3)"}, {TWO_X}},
    {"a core atom that is no constraint", {"cspvar(x,0,3)", TWO_X}, {"cspvar(x,0,3)"}},
    {"a search that may leave solutions unfound",
     {"cspvar(x,0,3)", TWO_X, "label_option(discrepancy(0))"},
     {TWO_X}},
    {"an unknown labeling option", {"cspvar(x,0,3)", TWO_X, "label_option(fast)"}, {TWO_X}},
    {"two domains", {"cspdomain(q)", "cspdomain(r)", "cspvar(x,0,3)", TWO_X}, {TWO_X}},
    {"an unknown domain", {"cspdomain(z)", "cspvar(x,0,3)", TWO_X}, {TWO_X}},
    {"a pattern of arity 0",
     {"v", "required(all_different(list(v,0)))"},
     {"required(all_different(list(v,0)))"}},
    {"a pattern named by a string",
     {"required(all_different(list(\"v\",1)))"},
     {"required(all_different(list(\"v\",1)))"}},
    {"a pattern with more fixed arguments than its arity",
     {"required(all_different(list(v(1,2),1)))"},
     {"required(all_different(list(v(1,2),1)))"}},
    {"a list item that is no fact",
     {"cspvar(x,0,1)", "required(all_different(extlist(x,k(1))))"},
     {"required(all_different(extlist(x,k(1))))"}},
    {"an atom of the answer set that is not read", {"cspvar(x,0,3)", TWO_X, "p(("}, {TWO_X}},
    {"a declaration of the ground program that is not read",
     {"cspvar(x,0,3)", TWO_X},
     {TWO_X},
     {"cspvar(y,0,"}},
    {"a fact of a pattern that is not read", {"v(1,5)", SUM}, {SUM}, {"v(2,"}},
};

// Each case must make denial return an empty optional.
TEST(InfeasibleCore, NoCoreDenialWhereItsMeaningIsUnsure) {
  for (const fallback_case& c : FALLBACKS) {
    atoms ground = c.answer_set;
    ground.insert(ground.end(), c.elsewhere.begin(), c.elsewhere.end());
    infeasible_cores cores(ground);
    EXPECT_FALSE(cores.denial(c.answer_set, c.core).has_value()) << c.name;
  }
}

}  // namespace
