// The quick translator and the Prolog translator give the same solutions,
// and so does the translator's own solve/1 (the combined program), for the
// same answer-set facts; both report the same untranslatable constraints.
// Every program runs on the Prolog front end, listing all its solutions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "csp/translate.h"
#include "translator_runs.h"

namespace {

using ttest::pending;
using ttest::Translators;

// One row of the agreement table: a label that is printed with every failed check, the answer-set
// facts that all translators read, and the solutions expected from them.
struct agreement_case {
  const char* what;
  const char* facts;
  std::vector<std::string> expected;  // sorted solution lists as written
};

// Each case is traced by hand. For example, the first one asks for x > y+1 with x and y in 0..3.
// y=0 allows x=2 or 3, y=1 allows only x=3, and y of 2 or more leaves no x, so there are three
// solutions. An empty expected list pins nothing except in the case named "no solution". The
// pattern-sum case lists none, yet has many solutions, and is checked only for agreement.
const agreement_case CASES[] = {
    {"comparison with arithmetic",
     "cspvar(x,0,3).\ncspvar(y,0,3).\nrequired(zivor__gt(x,zivor__pl(y,1))).\n",
     {"[(x,2),(y,0)]", "[(x,3),(y,0)]", "[(x,3),(y,1)]"}},
    {"sum over variables named by a pattern, in name order",
     "cspvar(st(2,a),0,5).\ncspvar(st(1,a),0,5).\ncspvar(st(1,b),4,4).\n"
     "required(zivor__sum(list(st,2),zivor__geq,10)).\nrequired(zivor__lt(st(1,a),st(2,a))).\n",
     {}},
    {"sum with a partly given pattern",
     "cspvar(st(2,a),0,5).\ncspvar(st(1,a),0,5).\ncspvar(st(1,b),0,9).\n"
     "required(zivor__sum(list(st(1),2),zivor__eq,14)).\nrequired(zivor__eq(st(2,a),0)).\n"
     "required(zivor__geq(st(1,a),5)).\n",
     {"[(st(1,a),5),(st(1,b),9),(st(2,a),0)]"}},
    {"list of values from facts",
     "q(3).\nq(1).\ncspvar(x,0,1).\nrequired(all_different(list(q,1))).\n",
     {"[(x,0)]", "[(x,1)]"}},
    {"explicit list with a variable and numbers",
     "cspvar(x,0,1).\ncspvar(i,1,3).\ncspvar(v,0,9).\n"
     "required(element(i,extlist(x,5,7),v)).\nrequired(zivor__neq(v,x)).\n",
     {"[(i,2),(v,5),(x,0)]", "[(i,2),(v,5),(x,1)]", "[(i,3),(v,7),(x,0)]",
      "[(i,3),(v,7),(x,1)]"}},
    {"explicit list with a value taken from a fact",
     "cost(a,4).\ncspvar(i,1,2).\ncspvar(v,0,9).\n"
     "required(element(i,extlist(cost(a,4),2),v)).\n",
     {"[(i,1),(v,4)]", "[(i,2),(v,2)]"}},
    {"reified comparison inside an expression",
     "cspvar(x,0,3).\ncspvar(b,0,1).\nrequired(zivor__eq(b,zivor__gt(x,1))).\n",
     {"[(b,0),(x,0)]", "[(b,0),(x,1)]", "[(b,1),(x,2)]", "[(b,1),(x,3)]"}},
    {"logical connectives",
     "cspvar(x,0,3).\ncspvar(y,0,1).\n"
     "required(zivor__or(zivor__geq(x,3),zivor__lt(y,1))).\n"
     "required(zivor__diff(zivor__eq(y,1),zivor__eq(x,3))).\n"
     "required(zivor__not(zivor__eq(x,1))).\n",
     {"[(x,0),(y,0)]", "[(x,2),(y,0)]", "[(x,3),(y,1)]"}},
    {"count, scalar product, minimum",
     "c(1,2).\nc(2,3).\ncspvar(n(1),0,5).\ncspvar(n(2),0,5).\ncspvar(m,0,5).\n"
     "required(scalar_product(list(c,2),list(n,1),zivor__eq,10)).\n"
     "required(count(0,list(n,1),zivor__eq,1)).\nrequired(minimum(m,list(n,1))).\n",
     {"[(m,0),(n(1),5),(n(2),0)]"}},
    {"labeling order and options do not change the solutions",
     "cspvar(x,0,2).\ncspvar(y,0,2).\ncspvar(z,0,1).\nrequired(zivor__eq(zivor__pl(x,y),2)).\n"
     "label_order(z,2).\nlabel_order(y,2).\nlabel_option(ff).\nlabel_option(zivor__max).\n"
     "label_option(down).\nlabel_option(bisect).\n",
     {"[(x,0),(y,2),(z,0)]", "[(x,0),(y,2),(z,1)]", "[(x,1),(y,1),(z,0)]",
      "[(x,1),(y,1),(z,1)]", "[(x,2),(y,0),(z,0)]", "[(x,2),(y,0),(z,1)]"}},
    {"limited discrepancy keeps the leftmost branches only",
     "cspvar(x,0,2).\ncspvar(y,0,2).\nrequired(zivor__eq(zivor__pl(x,y),2)).\n"
     "label_option(discrepancy(0)).\n",
     {"[(x,0),(y,2)]"}},
    {"objective keeps the optimal solutions only",
     "cspvar(x,0,2).\ncspvar(y,0,2).\nrequired(zivor__eq(zivor__pl(x,y),2)).\n"
     "label_option(maximize(zivor__mn(x,y))).\n",
     {"[(x,2),(y,0)]"}},
    {"strings and constants with quotes",
     "cspvar(\"a b\",0,1).\ncspvar(v(\"c'd\"),0,2).\ncspvar(c',0,1).\ncspvar(\"c'\",0,0).\n"
     "required(zivor__lt(\"a b\",v(\"c'd\"))).\nrequired(zivor__lt(c',\"a b\")).\n",
     {"[('c\\'',0),(v(zivor__str('c\\'d')),2),(zivor__str('a b'),1),(zivor__str('c\\''),0)]"}},
    {"no variables", "cspdomain(fd).\n", {"[]"}},
    {"no solution", "cspvar(x,0,3).\nrequired(zivor__gt(x,5)).\n", {}},
    {"rationals with a residual constraint",
     "cspdomain(q).\ncspvar(x,0,10).\ncspvar(y,0,10).\n"
     "required(zivor__eq(zivor__tm(3,x),2)).\nrequired(zivor__neq(y,5)).\n",
     {"[(x,rat(2,3)),y=<10,y=\\=5,y>=0]"}},
    {"reals: values and residual constraints",
     "cspdomain(r).\ncspvar(x,0,10).\ncspvar(y,0,10).\n"
     "required(zivor__eq(zivor__tm(2,x),5)).\nrequired(zivor__geq(zivor__pl(x,y),4)).\n",
     {"[(x,2.5),y=<10.0,y>=1.5]"}},
};

// Every case starts three runs from the same facts: the quick translator (true), the Prolog
// translator (false), and the combined program. The comparisons are handed to later rather than
// made here, so each check works on the finished results of its own three pending runs.
TEST_F(Translators, AgreeOnSolutions) {
  for (const auto& c : CASES) {
    pending quick = separate(c.facts, true);
    pending prolog = separate(c.facts, false);
    pending comb = combined(c.facts);
    // c refers into the namespace-scope CASES array, so capturing it by reference stays valid
    // until the callback runs. The three pending handles are copied into the callback.
    later([&c, quick, prolog, comb] {
      // The ASSERTs end the callback at the first run that did not finish well, so no solution set
      // is compared from a failed run. The run's output is printed to show why it failed.
      ASSERT_TRUE(quick->ok) << c.what << "\n" << quick->out;
      ASSERT_TRUE(prolog->ok) << c.what << "\n" << prolog->out;
      ASSERT_TRUE(comb->ok) << c.what << "\n" << comb->out;
      // Turning the written list into a set makes its order irrelevant, so it can be compared with
      // found directly.
      std::set<std::string> expected(c.expected.begin(), c.expected.end());
      // The quick run is held to the written solutions only when some are listed, or when the case
      // is the one whose correct answer really is no solution at all.
      if (!expected.empty() || std::string(c.what) == "no solution") {
        EXPECT_EQ(quick->found, expected) << c.what;
      }
      // These two checks hold for every case, pinned or not: the Prolog translator and the
      // combined program must find exactly the quick translator's set.
      EXPECT_EQ(prolog->found, quick->found) << c.what;
      EXPECT_EQ(comb->found, quick->found) << c.what;
    });
  }
}

// Both runs use the quick translator, and the second one also passes 2. Only that run's success is
// asserted here; the first run serves just as the set of solutions it must reproduce.
TEST_F(Translators, BPrologProgramGivesTheSameSolutions) {
  for (const auto& c : CASES) {
    pending sics = separate(c.facts, true);
    pending bp = separate(c.facts, true, 2);
    later([&c, sics, bp] {
      ASSERT_TRUE(bp->ok) << c.what << "\n" << bp->out;
      EXPECT_EQ(bp->found, sics->found) << c.what;
    });
  }
}

// A fact set that makes translation fail, paired with the exact "***" lines expected in the order
// they are printed.
struct failure_case {
  const char* what;
  const char* facts;
  std::vector<std::string> messages;  // the "***" lines every translator prints
};

// Suffix shared by every message about a name that has no cspvar/3 declaration. It is concatenated
// onto the name in the table below.
const std::string UNDECLARED = ": no cspvar/3 atom of the answer set declares it";
// Suffix for terms that are neither a declared variable nor a known function, such as sqrt(x) or
// an extlist item without a matching fact.
const std::string NO_FUNCTION = ": neither a declared constraint variable nor a function";

// The messages are compared as ordered lists, so the order is part of the expectation. In "two
// domains" the facts are written r first, then fd, yet the expected "in constraint" lines put
// cspdomain(fd) before cspdomain(r).
const failure_case FAILURES[] = {
    {"constant in an expression", "cspvar(x,0,3).\nrequired(zivor__gt(x,foo)).\n",
     {"***undeclared constraint variable foo" + UNDECLARED,
      "***in constraint: required(zivor__gt(x,foo))"}},
    {"constraint without any declared variable", "required(zivor__gt(x,1)).\n",
     {"***undeclared constraint variable x" + UNDECLARED,
      "***in constraint: required(zivor__gt(x,1))"}},
    {"misspelled declaration", "cspvr(x,0,3).\nrequired(zivor__gt(x,1)).\n",
     {"***undeclared constraint variable x" + UNDECLARED,
      "***in constraint: required(zivor__gt(x,1))"}},
    {"undeclared variable named by a string",
     "cspvar(x,0,3).\nrequired(zivor__lt(x,\"it's a\\\\b\")).\n",
     {"***undeclared constraint variable \"it's a\\\\b\"" + UNDECLARED,
      "***in constraint: required(zivor__lt(x,\"it's a\\\\b\"))"}},
    {"unknown function", "cspvar(x,0,3).\nrequired(zivor__gt(x,sqrt(x))).\n",
     {"***unhandled expression sqrt(x)" + NO_FUNCTION,
      "***in constraint: required(zivor__gt(x,sqrt(x)))"}},
    {"function with too many arguments", "cspvar(x,0,3).\nrequired(zivor__gt(x,zivor__abs(x,x))).\n",
     {"***unhandled expression zivor__abs(x,x): abs does not take 2 argument(s)",
      "***in constraint: required(zivor__gt(x,zivor__abs(x,x)))"}},
    {"unknown constraint", "cspvar(x,0,3).\nrequired(between(x,1,2)).\n",
     {"***unhandled constraint: between(x,1,2)", "***in constraint: required(between(x,1,2))"}},
    {"local constraint with three arguments", "cspvar(x,0,3).\nrequired(zivor__lt(x,1,2)).\n",
     {"***unhandled constraint: zivor__lt(x,1,2)", "***in constraint: required(zivor__lt(x,1,2))"}},
    {"explicit list item without a fact",
     "cspvar(x,0,3).\nrequired(all_different(extlist(x,f(1)))).\n",
     {"***unhandled expression extlist(x,f(1))" + NO_FUNCTION,
      "***in constraint: required(all_different(extlist(x,f(1))))"}},
    {"unknown labeling option", "cspvar(x,0,3).\nlabel_option(fastest).\n",
     {"***unknown labeling option fastest", "***in constraint: label_option(fastest)"}},
    {"labeling option that is a function", "cspvar(x,0,3).\nlabel_option(zivor__abs).\n",
     {"***unknown labeling option zivor__abs", "***in constraint: label_option(zivor__abs)"}},
    {"negative discrepancy", "cspvar(x,0,3).\nlabel_option(discrepancy(-1)).\n",
     {"***unknown labeling option discrepancy(-1)",
      "***in constraint: label_option(discrepancy(-1))"}},
    {"objective that is no expression", "cspvar(x,0,3).\nlabel_option(minimize(foo)).\n",
     {"***undeclared constraint variable foo" + UNDECLARED,
      "***in constraint: label_option(minimize(foo))"}},
    {"label order for no variable", "cspvar(x,0,3).\nlabel_order(y,1).\n",
     {"***label_order names no declared constraint variable: y",
      "***in constraint: label_order(y,1)"}},
    {"unknown domain", "cspdomain(z).\ncspvar(x,0,3).\n",
     {"***unknown constraint domain z: cspdomain/1 takes fd, q or r",
      "***in constraint: cspdomain(z)"}},
    {"two domains", "cspdomain(r).\ncspdomain(fd).\ncspvar(x,0,3).\n",
     {"***more than one constraint domain in the answer set", "***in constraint: cspdomain(fd)",
      "***in constraint: cspdomain(r)"}},
    {"bounds that are no numbers", "cspvar(x,0,3).\ncspvar(y,a,3).\n",
     {"***the bounds of a constraint variable must be numbers",
      "***in constraint: cspvar(y,a,3)"}},
    {"decimal bound in fd", "cspvar(x,0,zivor__num(\"2.5\")).\n",
     {"***the decimal zivor__num(\"2.5\") cannot be used in cspdomain(fd), whose values are "
      "integers",
      "***in constraint: cspvar(x,0,zivor__num(\"2.5\"))"}},
    {"decimal constant in fd", "cspvar(x,0,3).\nrequired(zivor__lt(x,zivor__num(\"-0.125\"))).\n",
     {"***the decimal zivor__num(\"-0.125\") cannot be used in cspdomain(fd), whose values are "
      "integers",
      "***in constraint: required(zivor__lt(x,zivor__num(\"-0.125\")))"}},
    {"sine over finite domains", "cspvar(x,0,3).\nrequired(zivor__eq(x,zivor__sin(x))).\n",
     {"***the function sin is not available in cspdomain(fd)",
      "***in constraint: required(zivor__eq(x,zivor__sin(x)))"}},
    {"exp over finite domains", "cspvar(x,0,3).\nrequired(zivor__eq(x,zivor__exp(2,x))).\n",
     {"***the function exp is not available in cspdomain(fd)",
      "***in constraint: required(zivor__eq(x,zivor__exp(2,x)))"}},
    {"sine over the rationals", "cspdomain(q).\ncspvar(x,0,3).\nrequired(zivor__eq(x,zivor__sin(x))).\n",
     {"***the function sin is not available in cspdomain(q)",
      "***in constraint: required(zivor__eq(x,zivor__sin(x)))"}},
    {"modulo over the reals", "cspdomain(r).\ncspvar(x,0,3).\nrequired(zivor__eq(1,zivor__mod(x,2))).\n",
     {"***the function mod is not available in cspdomain(r)",
      "***in constraint: required(zivor__eq(1,zivor__mod(x,2)))"}},
    {"remainder over the rationals",
     "cspdomain(q).\ncspvar(x,0,3).\nrequired(zivor__eq(1,zivor__rem(x,2))).\n",
     {"***the function rem is not available in cspdomain(q)",
      "***in constraint: required(zivor__eq(1,zivor__rem(x,2)))"}},
    {"power with a variable exponent over the rationals",
     "cspdomain(q).\ncspvar(x,0,3).\nrequired(zivor__eq(4,zivor__pow(2,x))).\n",
     {"***the power zivor__pow(2,x) needs an integer exponent in cspdomain(q), where values are "
      "exact fractions",
      "***in constraint: required(zivor__eq(4,zivor__pow(2,x)))"}},
    {"exp with one argument over the reals",
     "cspdomain(r).\ncspvar(x,0,3).\nrequired(zivor__eq(x,zivor__exp(x))).\n",
     {"***unhandled expression zivor__exp(x): exp does not take 1 argument(s)",
      "***in constraint: required(zivor__eq(x,zivor__exp(x)))"}},
    {"connective over the reals",
     "cspdomain(r).\ncspvar(x,0,3).\nrequired(zivor__or(zivor__lt(x,1),zivor__gt(x,2))).\n",
     {"***the connective #\\/ is available in cspdomain(fd) only, not in cspdomain(r)",
      "***in constraint: required(zivor__or(zivor__lt(x,1),zivor__gt(x,2)))"}},
    {"reified comparison over the rationals",
     "cspdomain(q).\ncspvar(x,0,3).\ncspvar(b,0,1).\nrequired(zivor__eq(b,zivor__gt(x,1))).\n",
     {"***a comparison inside an expression (#>) is available in cspdomain(fd) only",
      "***in constraint: required(zivor__eq(b,zivor__gt(x,1)))"}},
    {"global constraint over the reals",
     "cspdomain(r).\ncspvar(x,0,3).\ncspvar(y,0,3).\nrequired(all_different(extlist(x,y))).\n",
     {"***the global constraint all_different is available in cspdomain(fd) only",
      "***in constraint: required(all_different(extlist(x,y)))"}},
};

// Keeps the lines that start with "***", in output order and with repeats. rfind with start
// position 0 can only match at offset 0, so it works as a prefix test.
std::vector<std::string> messages(const std::string& out) {
  std::vector<std::string> m;
  for (const auto& l : ztest::lines(out))
    if (l.rfind("***", 0) == 0) m.push_back(l);
  return m;
}

// The Prolog translator must fail: it prints the messages on shown and "++failed" on out. The
// combined program must find no solution and print the same messages on its out.
TEST_F(Translators, AgreeOnFailures) {
  for (const auto& c : FAILURES) {
    pending prolog = separate(c.facts, false);
    pending comb = combined(c.facts);
    later([&c, prolog, comb] {
      EXPECT_FALSE(prolog->ok) << c.what;
      EXPECT_EQ(messages(prolog->shown), c.messages) << c.what << "\n" << prolog->shown;
      EXPECT_NE(prolog->out.find("++failed"), std::string::npos) << c.what;
      EXPECT_TRUE(comb->found.empty()) << c.what;
      EXPECT_EQ(messages(comb->out), c.messages) << c.what << "\n" << comb->out;
    });
    // The quick translator's failure ends the process, so it is run directly
    // on the facts as the translation step writes them for it.
    std::string f = dir.write("facts", ctest::as_prolog_facts(c.facts, fact_form::plain));
    // The same -4 form appears in the usage test below. Every line pelvane prints must be one of
    // the expected messages, in order, so it prints nothing else before it fails.
    auto r = ztest::run(ztest::q(ztest::helpers_dir() + "/pelvane") + " -4 " + ztest::q(f));
    // A translation failure ends with status 1. The unreadable-file and usage cases below expect 2
    // instead.
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(ztest::lines(r.out), c.messages) << c.what;
  }
}

// label_order(y,1) moves y to the front, so the variable list is [y, x, z] and its length is 3.
// Position 1 is then y and position 2 is x. The body of constr(2), nth1(2) #< nth1(1), is
// therefore x < y, the first required fact. The constraints are printed from 2 down to 0. The
// positions of x and y both carry bounds 0..10, and dom(2, ...) is printed before dom(1, ...).
TEST_F(Translators, PrintedProgramFollowsLabelingOrder) {
  std::string f = dir.write("facts",
                            "cspvar(x,0,10).\ncspvar(y,0,10).\ncspvar(z,0,1).\n"
                            "required(zivor__lt(x,y)).\nrequired(zivor__lt(y,z)).\n"
                            "required(zivor__lt(x,z)).\nlabel_order(y,1).\n");
  std::string out = dir.path() + "/printed.pl";
  // translate returns std::nullopt when it succeeds. The fourth argument picks which of the two
  // printed forms is written; the next test checks both.
  ASSERT_EQ(translate("sicstus", 0, f, false, out), std::nullopt);
  std::string p = ztest::read_file(out);
  // at gives the offset of the first occurrence, so the ordering checks compare where the pieces
  // appear in the printed program.
  auto at = [&](const std::string& s) { return p.find(s); };
  EXPECT_NE(at("length(Q384, 3)"), std::string::npos) << p;
  EXPECT_LT(at("dom(2, Q384, 0, 10)"), at("dom(1, Q384, 0, 10)")) << p;
  EXPECT_LT(at("constr(2, Q384)"), at("constr(1, Q384)")) << p;
  EXPECT_LT(at("constr(1, Q384)"), at("constr(0, Q384)")) << p;
  EXPECT_NE(at("labeling([], Q384)"), std::string::npos) << p;
  EXPECT_NE(at("form_result(Q384, [y, x, z], A)"), std::string::npos) << p;
  EXPECT_NE(at("constr(2, A) :-\n    nth1(2, A, B),\n    nth1(1, A, C),\n    B#<C."),
            std::string::npos)
      << p;
}

// With no label_order the variable list stays [x, y]. The objective zivor__mn(y,x) becomes B-C,
// where B is fetched from position 2 (y) and C from position 1 (x) before labeling. The ff option
// keeps its place in front of maximize.
TEST_F(Translators, ObjectiveVariablesComeFromTheVariableList) {
  std::string f = dir.write("facts",
                            "cspvar(x,0,3).\ncspvar(y,0,3).\nlabel_option(ff).\n"
                            "label_option(maximize(zivor__mn(y,x))).\n");
  std::string out = dir.path() + "/printed.pl";
  ASSERT_EQ(translate("sicstus", 0, f, false, out), std::nullopt);
  std::string p = ztest::read_file(out);
  EXPECT_NE(p.find("    nth1(2, Q384, B),\n    nth1(1, Q384, C),\n"
                   "    labeling([ff, maximize(B-C)], Q384),"),
            std::string::npos)
      << p;
  // Passing true rewrites the same file in the other form. There the objective refers to V2 and V1
  // instead of fetching list positions.
  ASSERT_EQ(translate("sicstus", 0, f, true, out), std::nullopt);
  EXPECT_NE(ztest::read_file(out).find("labeling([ff,maximize('-'(V2,V1))],L)"),
            std::string::npos)
      << ztest::read_file(out);
}

TEST_F(Translators, UnreadableFactsAndBadUsageOfPelvane) {
  std::string pel = ztest::q(ztest::helpers_dir() + "/pelvane");
  // A fact file that cannot be read gives status 2, a message on standard error and nothing on
  // standard output. An unknown switch such as -5 also gives status 2, with usage text.
  auto missing = ztest::run(pel + " -4 " + ztest::q(dir.path() + "/none"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read fact file"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");
  auto usage = ztest::run(pel + " -5 x");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.err.find("usage"), std::string::npos);
  std::string broken = dir.write("broken", "cspvar(x,0,3).\nrequired(zivor__gt(x,.\n");
  auto r = ztest::run(pel + " -4 " + ztest::q(broken));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("***cannot read the fact on line 2"), std::string::npos) << r.out;
  // Terms nested deeper than the quick translator takes (100,000 levels)
  // are refused clearly; a little less is translated.
  for (int depth : {99990, 100005}) {
    std::string nested;
    for (int i = 0; i < depth; ++i) nested += "zivor__pl(";
    nested += "x";
    for (int i = 0; i < depth; ++i) nested += ",1)";
    std::string deep = dir.write("deep", "cspvar(x,0,3).\nrequired(zivor__eq(x," + nested + ")).\n");
    auto d = ztest::run(pel + " -4 " + ztest::q(deep));
    if (depth < 100000) {
      // Only the first 300 characters are printed on failure, because the output for such a term
      // can be very long.
      EXPECT_EQ(d.status, 0) << d.out.substr(0, 300);
    } else {
      EXPECT_EQ(d.status, 1);
      // The message names the file path as given and the exact limit.
      EXPECT_EQ(d.out, "***cannot read the fact on line 2 of " + deep +
                           ": term nested more than 100000 levels deep\n");
    }
  }
  // Facts outside the constraint relations that it cannot read are skipped.
  std::string other = dir.write("other", "cspvar(x,0,3).\nweird(#sup).\n%*** no models found\n");
  // Status 0 shows that neither the weird fact nor the "%***" line stops the translation of the
  // cspvar fact.
  auto ok = ztest::run(pel + " -4 " + ztest::q(other));
  EXPECT_EQ(ok.status, 0) << ok.out;
}

}  // namespace
