// Rational and real answers as a user reads them: the constraints left over
// on variables without a value, for every relation with negative, zero and
// positive bounds, integers, rationals and decimals, print as a user writes
// them in the text, the fact style (-a) and the JSON document, alike on the
// default road, the linked solver, one Prolog run per solution (whose
// recorded solutions must be recognised, or the run never ends) and the
// CR-Prolog road through sorvane. The expected residuals are worked out by
// hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "csp/exact_values.h"
#include "e2e/e2e_support.h"

using nlohmann::json;
using ztest::q;

namespace {

struct residual_case {
  const char* program;  // cspvar and required atoms of one answer set
  // What cspdomain(q) and cspdomain(r) print: one set of items, or several
  // equivalent ones where the solver chooses the form (which variable of
  // an equality it expresses by the other follows the order of the atoms).
  std::vector<ztest::answer_set> rationals, reals;
};

// x and y are in -5..5 where nothing else is said.
const residual_case CASES[] = {
    {"cspvar(y, -2, -1).", {{"y>=-2", "y=<-1"}}, {{"y>=-2.0", "y=<-1.0"}}},
    {"cspvar(x, -5, 5). required(x < -1).", {{"x>=-5", "x<-1"}}, {{"x>=-5.0", "x<-1.0"}}},
    {"cspvar(x, -5, 5). required(x > 0).", {{"x>0", "x=<5"}}, {{"x>0.0", "x=<5.0"}}},
    {"cspvar(x, -5, 5). required(x >= 0).", {{"x>=0", "x=<5"}}, {{"x>=0.0", "x=<5.0"}}},
    {"cspvar(x, -5, 5). required(x <= 2).", {{"x>=-5", "x=<2"}}, {{"x>=-5.0", "x=<2.0"}}},
    {"cspvar(x, -5, 5). required(3 * x <= -1).",
     {{"x>=-5", "x=<rat(-1,3)"}},
     {{"x>=-5.0", "x=<-0.3333333333333333"}}},
    {"cspvar(x, -5, 5). required(3 * x > -1).",
     {{"x>rat(-1,3)", "x=<5"}},
     {{"x>-0.3333333333333333", "x=<5.0"}}},
    {"cspvar(x, -5, 5). required(x >= -1.5).", {{"x>=rat(-3,2)", "x=<5"}}, {{"x>=-1.5", "x=<5.0"}}},
    {"cspvar(x, -5, 5). required(x != -1).",
     {{"x>=-5", "x=<5", "x=\\=-1"}},
     {{"x>=-5.0", "x=<5.0", "x=\\=-1.0"}}},
    // A value rather than a constraint.
    {"cspvar(x, -5, 5). required(x == -1).", {{"x=-1"}}, {{"x=-1.0"}}},
    {"cspvar(x, -5, 5). required(2 * x == -3).", {{"x=rat(-3,2)"}}, {{"x=-1.5"}}},
    // Two variables: x + y =< -1 makes the upper bounds redundant.
    {"cspvar(x, -5, 5). cspvar(y, -5, 5). required(x + y <= -1).",
     {{"x>=-5", "y>=-5", "x+y=<-1"}},
     {{"x>=-5.0", "y>=-5.0", "x+y=<-1.0"}}},
    // Equalities left over: y = -1 - x keeps x and y in -5..4.
    {"cspvar(x, -5, 5). cspvar(y, -5, 5). required(y == -x - 1).",
     {{"y=-1-x", "x>=-5", "x=<4"}, {"x=-1-y", "y>=-5", "y=<4"}},
     {{"y=-1.0-x", "x>=-5.0", "x=<4.0"}, {"x=-1.0-y", "y>=-5.0", "y=<4.0"}}},
    {"cspvar(x, -5, 5). cspvar(y, -5, 5). required(y == 2 * x - 1).",
     {{"y>=-5", "y=<5", "x=rat(1,2)+rat(1,2)*y"}, {"x>=-2", "x=<3", "y=-1+2*x"}},
     {{"y>=-5.0", "y=<5.0", "x=0.5+0.5*y"}, {"x>=-2.0", "x=<3.0", "y=-1.0+2.0*x"}}},
    // A product, which the solvers keep as it is.
    {"cspvar(x, -5, 5). cspvar(y, -5, 5). required(x * y == -2).",
     {{"x>=-5", "x=<5", "y>=-5", "y=<5", "2+y*x=0"}, {"x>=-5", "x=<5", "y>=-5", "y=<5", "2+x*y=0"}},
     {{"x>=-5.0", "x=<5.0", "y>=-5.0", "y=<5.0", "2.0+y*x=0.0"},
      {"x>=-5.0", "x=<5.0", "y>=-5.0", "y=<5.0", "2.0+x*y=0.0"}}},
    // A name that is a string.
    {"cspvar(\"It's\", -2, -1).", {{"\"It's\">=-2", "\"It's\"=<-1"}},
     {{"\"It's\">=-2.0", "\"It's\"=<-1.0"}}},
};

const char* const ROADS[] = {"", "--cmodels ", "--prolog-run-per-solution "};

// One program whose answer sets are the cases: case(I) picks the I-th. A
// consistency-restoring rule that is never needed sends it to sorvane.
std::string program(const std::string& domain, bool cr_rule = false) {
  std::string p = "cspdomain(" + domain + ").\n1 { case(1.." + std::to_string(std::size(CASES)) +
                  ") } 1.\n#show case/1.\n" + (cr_rule ? "spare +- .\n" : "");
  for (size_t i = 0; i < std::size(CASES); ++i) {
    std::string body = " :- case(" + std::to_string(i + 1) + ").\n";
    std::string atoms = CASES[i].program;
    // Each atom of the case, ended by ". ", becomes a rule with the body.
    for (size_t at = 0, end; (end = atoms.find(". ", at)) != std::string::npos || at < atoms.size();
         at = end + 2) {
      if (end == std::string::npos) end = atoms.size() - 1;
      p += atoms.substr(at, end - at) + body;
    }
  }
  return p;
}

// Each answer set is one case, each case is printed once, and its items
// are one of the forms the case allows.
void expect_cases(const ztest::answer_sets& sets, bool rationals) {
  EXPECT_EQ(sets.size(), std::size(CASES));
  std::set<size_t> seen;
  for (ztest::answer_set s : sets) {
    auto pick = std::find_if(s.begin(), s.end(), [](const std::string& a) { return a.rfind("case(", 0) == 0; });
    ASSERT_NE(pick, s.end()) << testing::PrintToString(s);
    size_t i = std::stoul(pick->substr(5)) - 1;
    s.erase(pick);
    ASSERT_LT(i, std::size(CASES));
    EXPECT_TRUE(seen.insert(i).second) << CASES[i].program << " printed twice";
    const auto& forms = rationals ? CASES[i].rationals : CASES[i].reals;
    EXPECT_NE(std::find(forms.begin(), forms.end(), s), forms.end())
        << CASES[i].program << " printed " << testing::PrintToString(s);
  }
}

// zivor, ended after two minutes: a run that never stops is a failure, not
// a hung test.
ztest::result run(const std::string& args) {
  return ztest::run("timeout 120 " + e2e::zivor() + " -q -n 0 " + args);
}

// The fact style without the blanks Prolog needs (y>= -2): the text items.
std::string as_text_item(std::string fact) {
  fact.pop_back();  // the full stop
  if (fact.rfind("cspineq(", 0) == 0) {
    fact = fact.substr(8, fact.size() - 9);
  } else if (fact.rfind("cspeq(", 0) == 0) {
    // The names here hold no comma.
    size_t comma = fact.find(',');
    fact = fact.substr(6, comma - 6) + "=" + fact.substr(comma + 1, fact.size() - comma - 2);
  }
  for (const char* rel : {"= -", "< -", "> -"}) {
    for (size_t at; (at = fact.find(rel)) != std::string::npos;) fact.erase(at + 1, 1);
  }
  return fact;
}

// The witnesses as text items: name=value for an assignment (a JSON number,
// or rat(N,D)), the constraints left over as they are; none shows the Prolog
// system's inner workings.
ztest::answer_sets witnesses(const json& doc) {
  ztest::answer_sets sets;
  for (const auto& w : doc["Call"][0]["Witnesses"]) {
    ztest::answer_set s;
    for (const auto& v : w["Value"]) s.insert(v.get<std::string>());
    for (const auto& [name, value] : w["Assignment"].items()) {
      EXPECT_TRUE(value.is_number() ||
                  (value.is_string() && value.get<std::string>().rfind("rat(", 0) == 0))
          << name << ": " << value;
      s.insert(name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()));
    }
    for (const auto& c : w["Constraints"]) s.insert(c.get<std::string>());
    for (const auto& item : s) EXPECT_EQ(ztest::prolog_internals(item), "") << item;
    sets.insert(s);
  }
  return sets;
}

}  // namespace

// Every road in the text style; the fact style and the JSON document on the
// other roads (one Prolog run per solution hands its solutions to the same
// printing as the default road, at the cost of a process for each).
TEST(Residuals, AsAUserWritesThemInEveryStyleOnEveryRoad) {
  ztest::scratch_dir d;
  for (const std::string domain : {"q", "r"}) {
    for (const std::string way : {ROADS[0], ROADS[1], ROADS[2], "CR-Prolog"}) {
      SCOPED_TRACE("cspdomain(" + domain + ") " + way);
      bool cr = way == "CR-Prolog";
      if (cr && domain == "r") continue;  // sorvane prints what zivor gives it alike
      std::string file = d.write(domain + ".lp", program(domain, cr));
      std::string road = cr ? "" : way;
      auto text = run(road + q(file));
      ASSERT_EQ(text.status, 0) << text.out << text.err;
      expect_cases(ztest::numbered_listing(text.out), domain == "q");
      EXPECT_EQ(ztest::lines(text.out).back(), "False");
      EXPECT_EQ(ztest::prolog_internals(text.out), "");
      if (way == ROADS[2]) continue;

      // The fact style: the same items, and Prolog reads every fact.
      auto facts = run("--tarnex -a " + road + q(file));
      ASSERT_EQ(facts.status, 0) << facts.out;
      ztest::answer_sets from_facts;
      for (const auto& s : ztest::one_per_line(facts.out)) {
        ztest::answer_set items;
        for (const auto& f : s) items.insert(as_text_item(f));
        from_facts.insert(items);
      }
      expect_cases(from_facts, domain == "q");
      std::string facts_file = d.write("facts.pl", facts.out);
      auto read = ztest::run("swipl -q -g " +
                             q("open('" + facts_file +
                               "', read, S), repeat, read_term(S, T, []), T == end_of_file, halt") +
                             " -t 'halt(1)'");
      EXPECT_EQ(read.status, 0) << facts.out << read.err;

      // The JSON document carries every constraint the text shows.
      auto doc = run("--outf=2 " + road + q(file));
      ASSERT_EQ(doc.status, 0) << doc.out;
      expect_cases(witnesses(json::parse(doc.out)), domain == "q");
    }
  }
}

// The objectives of a report, minimize(max(x, x)) and minimize(abs(x)) over
// x in 1..3, have their least value at x = 1 on every road; an objective no
// linear problem stands for is refused with the place it was written, and
// status 1.
TEST(Residuals, PiecewiseLinearObjectivesOnEveryRoad) {
  ztest::scratch_dir d;
  for (const std::string domain : {"q", "r"}) {
    for (const std::string objective : {"max(x,x)", "abs(x)"}) {
      std::string file = d.write("o.lp", "cspdomain(" + domain + ").\ncspvar(x,1,3).\n"
                                         "label_option(minimize(" + objective + ")).\n#show.\n");
      for (const std::string road : ROADS) {
        auto r = run(road + q(file));
        EXPECT_EQ(r.status, 0) << road << r.out;
        EXPECT_EQ(ztest::numbered_listing(r.out),
                  (ztest::answer_sets{{domain == "q" ? "x=1" : "x=1.0"}}))
            << domain << " " << objective << " " << road << r.out;
      }
    }
    std::string file = d.write("n.lp", "cspdomain(" + domain + ").\ncspvar(x,1,3).\n"
                                       "label_option(maximize(abs(x))).\n");
    for (const std::string road : ROADS) {
      auto r = run(road + q(file));
      EXPECT_EQ(r.status, 1) << road << r.out;
      EXPECT_THAT(r.out, testing::HasSubstr("***the objective cannot be optimised: it is not linear"))
          << road;
      EXPECT_THAT(r.out, testing::HasSubstr("***written at " + file +
                                            ":3:1: label_option(maximize(abs(x)))"))
          << road << r.out;
      EXPECT_EQ(ztest::prolog_internals(r.out), "") << road << r.out;
      EXPECT_THAT(r.out, testing::Not(testing::HasSubstr("False"))) << road;
    }
  }
}

// The optimum over the reals is a point whose decimals, read as exact
// fractions, meet every constraint: maximize 3x + 2y with x + 3y =< 13.5,
// x in 0..4.5, y in 0..10 is 19.5 at the vertex (4.5, 3) (the vertices
// (0,0), (4.5,0), (4.5,3), (0,4.5) give 0, 13.5, 19.5, 9). The solver's own
// rounding printed y=3.000000000000001, which breaks x + 3y =< 13.5.
TEST(Residuals, RealOptimumIsAnExactPointOnEveryRoad) {
  ztest::scratch_dir d;
  std::string file = d.write("lp.lp", "cspdomain(r).\ncspvar(x,0,4.5).\ncspvar(y,0,10).\n"
                                      "required(x + 3*y <= 13.5).\n"
                                      "label_option(maximize(3*x + 2*y)).\n#show.\n");
  for (const std::string& road : {std::string(ROADS[0]), std::string(ROADS[1]),
                                 std::string(ROADS[2]), std::string("--no-quick-trans "),
                                 std::string("--no-separate-translation-step ")}) {
    auto r = run(road + q(file));
    auto sets = ztest::numbered_listing(r.out);
    ASSERT_EQ(sets.size(), 1u) << road << r.out;
    std::map<std::string, etest::fraction> value;
    for (const std::string& item : *sets.begin()) {
      size_t eq = item.find('=');
      ASSERT_NE(eq, std::string::npos) << item;
      value[item.substr(0, eq)] = etest::decimal_fraction(item.substr(eq + 1));
    }
    ASSERT_EQ(value.size(), 2u) << road << r.out;
    etest::fraction x = value["x"], y = value["y"];
    using etest::fraction;
    EXPECT_FALSE(x < fraction(0) || fraction(9, 2) < x || y < fraction(0) || fraction(10) < y)
        << road << r.out;
    EXPECT_FALSE(fraction(27, 2) < x + fraction(3) * y) << road << r.out;
    EXPECT_EQ((fraction(3) * x + fraction(2) * y).text(), "rat(39,2)") << road << r.out;
  }
}

// The check that the differential tests make of every answer: it finds a
// Prolog variable or a predicate of the solvers, and nothing that an answer
// set or a value may hold.
TEST(Residuals, PrologInternalsAreFoundInAnswers) {
  const std::pair<const char*, const char*> found[] = {
      {"x=1 max(x,x)=_5362 minimize_lin(_5362)", "_5362"},
      {"y>=_G123", "_G123"},
      {"p(_A)", "_A"},
      {"q(_)", "_"},
      {"inf_lin(a,b,[],[])", "inf_lin("},
      {"clpq:{x>=1}", "clpq:{"},
      {"'$clpqr'(x)", "'$clpqr"},
  };
  for (const auto& [text, what] : found) EXPECT_EQ(ztest::prolog_internals(text), what) << text;
  for (const char* clean :
       {"Answer: 1\nStable Model: p(_a) __b zivor__leq(x,-1) x=<-1 y=rat(-1,2) \"_A\" \"a\\\"_B\"\n",
        "cspineq(y>= -2).\ncspeq(\"It's\",rat(1,3)).\n%%endmodel"})
    EXPECT_EQ(ztest::prolog_internals(clean), "") << clean;
}
