// The arithmetic of the constraint language in every translation: each
// operator and function on finite domains, the rationals and the reals,
// decimals, integers beyond 32 and 64 bits, variables declared twice and
// optimisation over the rationals and reals, each checked against values
// computed here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <numeric>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "exact_values.h"
#include "support/run.h"
#include "translator_runs.h"

namespace {

using etest::float_text;
using etest::fraction;
using etest::grid_optimum;
using ttest::pending;
using ttest::Translators;

// A solution as the test programs write it: the sorted list of its pairs.
using assignment = std::map<std::string, std::string>;

std::string solution_text(const assignment& a) {
  std::string out = "[";
  for (const auto& [name, value] : a) out += (out.size() > 1 ? ",(" : "(") + name + "," + value + ")";
  return out + "]";
}

int floored_mod(int x, int y) {
  int r = x % y;
  return r != 0 && ((r < 0) != (y < 0)) ? r + y : r;
}

// Every tuple of values of the ranges that passes the test gives one
// solution, the values named in names.
std::set<std::string> brute_force(const std::vector<std::string>& names,
                                  const std::vector<std::pair<int, int>>& ranges,
                                  const std::function<bool(const std::vector<int>&)>& ok) {
  std::set<std::string> out;
  std::vector<int> t;
  std::function<void(size_t)> go = [&](size_t i) {
    if (i == ranges.size()) {
      if (!ok(t)) return;
      assignment a;
      for (size_t k = 0; k < names.size(); ++k) a[names[k]] = std::to_string(t[k]);
      out.insert(solution_text(a));
      return;
    }
    for (int v = ranges[i].first; v <= ranges[i].second; ++v) {
      t.push_back(v);
      go(i + 1);
      t.pop_back();
    }
  };
  go(0);
  return out;
}

class Arithmetic : public Translators {
 protected:
  // Every translation: quick and by the Prolog system, for the SICStus 4,
  // SICStus 3 and B-Prolog kinds, and the combined program.
  void expect_everywhere(const std::string& what, const std::string& facts,
                         const std::set<std::string>& expected) {
    std::vector<std::pair<std::string, pending>> runs;
    runs.emplace_back("quick", separate(facts, true));
    runs.emplace_back("quick, SICStus 3", separate(facts, true, 1));
    runs.emplace_back("quick, B-Prolog", separate(facts, true, 2));
    runs.emplace_back("Prolog translator", separate(facts, false));
    runs.emplace_back("Prolog translator, B-Prolog", separate(facts, false, 2));
    runs.emplace_back("combined", combined(facts));
    later([what, expected, runs] {
      for (const auto& [how, s] : runs) {
        EXPECT_TRUE(s->ok) << what << ", " << how << "\n" << s->out << s->shown;
        EXPECT_EQ(s->found, expected) << what << ", " << how;
      }
    });
  }

  // The quick and the Prolog translation and the combined program.
  std::vector<pending> three_ways(const std::string& facts) {
    return {separate(facts, true), separate(facts, false), combined(facts)};
  }
};

TEST_F(Arithmetic, IntegerOperatorsAsDefined) {
  // / truncates toward zero, mod takes the sign of the divisor, rem that of
  // the dividend; division by zero has no value.
  std::string facts =
      "cspvar(x,-7,7).\ncspvar(y,-3,3).\nlabel_order(x,1).\nlabel_order(y,2).\n"
      "cspvar(q,-7,7).\ncspvar(m,-3,3).\ncspvar(r,-3,3).\ncspvar(s,-30,30).\n"
      "required(zivor__eq(q,zivor__dv(x,y))).\n"
      "required(zivor__eq(m,zivor__mod(x,y))).\n"
      "required(zivor__eq(r,zivor__rem(x,y))).\n"
      "required(zivor__eq(s,zivor__pl(zivor__neg(zivor__tm(x,y)),zivor__mn(zivor__abs(x),"
      "zivor__mn(zivor__max(x,y),zivor__min(x,y)))))).\n";
  auto expected = brute_force(
      {"x", "y", "q", "m", "r", "s"}, {{-7, 7}, {-3, 3}, {-7, 7}, {-3, 3}, {-3, 3}, {-30, 30}},
      [](const std::vector<int>& t) {
        int x = t[0], y = t[1];
        return y != 0 && t[2] == x / y && t[3] == floored_mod(x, y) && t[4] == x % y &&
               t[5] == -(x * y) + std::abs(x) - (std::max(x, y) - std::min(x, y));
      });
  expect_everywhere("integer operators", facts, expected);
}

TEST_F(Arithmetic, IntegerPowers) {
  // A negative exponent leaves an integer only for the bases 1 and -1.
  std::string facts =
      "cspvar(x,-2,2).\ncspvar(y,-2,3).\ncspvar(p,-9,9).\nrequired(zivor__eq(p,zivor__pow(x,y))).\n";
  auto expected = brute_force({"x", "y", "p"}, {{-2, 2}, {-2, 3}, {-9, 9}},
                              [](const std::vector<int>& t) {
                                int x = t[0], y = t[1];
                                if (y < 0) {
                                  if (x != 1 && x != -1) return false;
                                  return t[2] == (x == -1 && y % 2 != 0 ? -1 : 1);
                                }
                                int p = 1;
                                for (int i = 0; i < y; ++i) p *= x;
                                return t[2] == p;
                              });
  expect_everywhere("powers", facts, expected);
}

TEST_F(Arithmetic, IntegersBeyond32BitsAreExact) {
  struct big_case {
    const char* what;
    std::string facts;
    const char* n;  // the one solution
  };
  const big_case cases[] = {
      {"product", "cspvar(n,0,100000).\nrequired(zivor__eq(zivor__tm(n,70000),4900000000)).\n",
       "70000"},
      {"square",
       "cspvar(n,0,100000).\nrequired(zivor__eq(zivor__tm(n,n),zivor__tm(70000,70000))).\n",
       "70000"},
      {"bounds", "cspvar(n,4999999998,5000000001).\nrequired(zivor__gt(n,5000000000)).\n",
       "5000000001"},
      {"objective",
       "cspvar(n,0,5000000000).\nrequired(zivor__lt(n,4999999999)).\n"
       "label_option(down).\nlabel_option(maximize(zivor__tm(n,3))).\n",
       "4999999998"},
      {"product beyond 64 bits",
       "cspvar(n,0,10).\nrequired(zivor__eq(zivor__tm(n,590295810358705651712),"
       "1180591620717411303424)).\n",
       "2"},
  };
  for (const auto& c : cases) expect_everywhere(c.what, c.facts, {solution_text({{"n", c.n}})});
}

// A constraint nested 20,000 levels deep (y = x + 1 + ... + 1) is read,
// translated and solved by every translation: x > 29999 leaves x = 30000,
// y = 50000.
TEST_F(Arithmetic, TermsNestedTwentyThousandDeep) {
  std::string sum = "x";
  for (int i = 0; i < 20000; ++i) sum = "zivor__pl(" + sum + ",1)";
  expect_everywhere("nested sum",
                    "cspvar(x,0,30000).\ncspvar(y,0,100000).\nrequired(zivor__eq(y," + sum +
                        ")).\nrequired(zivor__gt(x,29999)).\n",
                    {solution_text({{"x", "30000"}, {"y", "50000"}})});
}

TEST_F(Arithmetic, RationalsAreExact) {
  // x = 2.5, y = -x / 3, z = x^2 + exp(2,3), w = max - min + |y|, s the sum
  // of x, y and 0.1.
  fraction x(25, 10), y = fraction(0) - x / fraction(3);
  fraction z = x * x + fraction(8);
  auto abs = [](fraction f) { return f < fraction(0) ? fraction(0) - f : f; };
  fraction w = (y < x ? x - y : y - x) + abs(y);
  fraction s = x + y + fraction(1, 10);
  std::string facts =
      "cspdomain(q).\ncspvar(x,0,10).\ncspvar(y,-10,10).\ncspvar(z,-100,100).\n"
      "cspvar(w,-10,10).\ncspvar(s,-10,10).\n"
      "required(zivor__eq(x,zivor__num(\"2.5\"))).\n"
      "required(zivor__eq(y,zivor__dv(zivor__neg(x),3))).\n"
      "required(zivor__eq(z,zivor__pl(zivor__pow(x,2),zivor__exp(2,3)))).\n"
      "required(zivor__eq(w,zivor__pl(zivor__mn(zivor__max(x,y),zivor__min(x,y)),zivor__abs(y)))).\n"
      "required(zivor__sum(extlist(x,y,zivor__num(\"0.1\")),zivor__eq,s)).\n";
  expect_everywhere("rationals", facts,
                    {solution_text({{"x", x.text()},
                                    {"y", y.text()},
                                    {"z", z.text()},
                                    {"w", w.text()},
                                    {"s", s.text()}})});
}

TEST_F(Arithmetic, RealsUseTheNearestFloats) {
  double x = 1.5;
  std::string facts =
      "cspdomain(r).\ncspvar(x,0,10).\ncspvar(s,-10,10).\ncspvar(c,-10,10).\ncspvar(t,-100,100).\n"
      "cspvar(p,0,100).\ncspvar(d,-1,1).\n"
      "required(zivor__eq(x,zivor__num(\"1.5\"))).\n"
      "required(zivor__eq(s,zivor__sin(x))).\nrequired(zivor__eq(c,zivor__cos(x))).\n"
      "required(zivor__eq(t,zivor__tan(x))).\n"
      "required(zivor__eq(p,zivor__pl(zivor__exp(2,3),zivor__pow(x,2)))).\n"
      "required(zivor__eq(d,zivor__num(\"-0.1\"))).\n";
  expect_everywhere("reals", facts,
                    {solution_text({{"x", float_text(x)},
                                    {"s", float_text(std::sin(x))},
                                    {"c", float_text(std::cos(x))},
                                    {"t", float_text(std::tan(x))},
                                    {"p", float_text(8 + x * x)},
                                    {"d", float_text(-0.1)}})});
}

TEST_F(Arithmetic, TwoDeclarationsOfANameAreOneVariable) {
  expect_everywhere("intersection",
                    "cspvar(y,0,10).\ncspvar(x,0,1).\ncspvar(y,3,4).\n",
                    brute_force({"x", "y"}, {{0, 1}, {3, 4}}, [](const auto&) { return true; }));
  expect_everywhere("empty intersection", "cspvar(y,0,2).\ncspvar(y,3,4).\n", {});
  expect_everywhere("intersection over the rationals",
                    "cspdomain(q).\ncspvar(y,0,10).\ncspvar(y,3,zivor__num(\"3.5\")).\n"
                    "label_option(maximize(y)).\n",
                    {solution_text({{"y", fraction(35, 10).text()}})});
}

TEST_F(Arithmetic, OptimisationOverTheRationalsAndReals) {
  // maximize 2x + 3y with x + y =< 12.5, x - y >= -0.5, x in 0..10, y in 0..7.5
  auto q = grid_optimum(
      [](fraction x, fraction y) {
        return !(fraction(25, 2) < x + y) && !(x - y < fraction(-1, 2)) && !(fraction(15, 2) < y);
      },
      [](fraction x, fraction y) { return fraction(2) * x + fraction(3) * y; }, true);
  expect_everywhere("maximize over the rationals",
                    "cspdomain(q).\ncspvar(x,0,10).\ncspvar(y,0,zivor__num(\"7.5\")).\n"
                    "required(zivor__leq(zivor__pl(x,y),zivor__num(\"12.5\"))).\n"
                    "required(zivor__geq(zivor__mn(x,y),zivor__num(\"-0.5\"))).\n"
                    "label_option(maximize(zivor__pl(zivor__tm(2,x),zivor__tm(3,y)))).\n",
                    {solution_text({{"x", q.first.text()}, {"y", q.second.text()}})});
  // minimize x + 2y with x + y >= 4, x - y =< 1
  auto r = grid_optimum(
      [](fraction x, fraction y) { return !(x + y < fraction(4)) && !(fraction(1) < x - y); },
      [](fraction x, fraction y) { return x + fraction(2) * y; }, false);
  auto real = [](fraction f) { return float_text(static_cast<double>(f.n) / f.d); };
  expect_everywhere("minimize over the reals",
                    "cspdomain(r).\ncspvar(x,0,10).\ncspvar(y,0,10).\nlabel_option(ff).\n"
                    "required(zivor__geq(zivor__pl(x,y),4)).\n"
                    "required(zivor__leq(zivor__mn(x,y),1)).\n"
                    "label_option(minimize(zivor__pl(x,zivor__tm(2,y)))).\n",
                    {solution_text({{"x", real(r.first)}, {"y", real(r.second)}})});
}

// max and abs in a minimised objective, min in a maximised one, are
// optimised through linear constraints on new variables: the optimum is
// that of the objective, found here on a grid.
TEST_F(Arithmetic, PiecewiseLinearObjectives) {
  auto abs = [](fraction f) { return f < fraction(0) ? fraction(0) - f : f; };
  auto max = [](fraction a, fraction b) { return a < b ? b : a; };
  auto min = [](fraction a, fraction b) { return a < b ? a : b; };
  auto any = [](fraction, fraction) { return true; };
  auto real = [](fraction f) { return float_text(static_cast<double>(f.n) / f.d); };
  struct objective_case {
    const char* objective;
    bool maximize;
    std::function<fraction(fraction, fraction)> value;
  };
  const objective_case cases[] = {
      {"minimize(zivor__pl(zivor__abs(zivor__mn(x,zivor__num(\"2.5\"))),zivor__max(y,zivor__mn(1,y))))",
       false, [&](fraction x, fraction y) { return abs(x - fraction(5, 2)) + max(y, fraction(1) - y); }},
      {"maximize(zivor__min(zivor__mn(x,y),zivor__mn(3,x)))", true,
       [&](fraction x, fraction y) { return min(x - y, fraction(3) - x); }},
      {"maximize(zivor__neg(zivor__pl(zivor__abs(zivor__mn(x,4)),zivor__tm(2,zivor__abs(zivor__mn(y,x))))))",
       true, [&](fraction x, fraction y) {
         return fraction(0) - (abs(x - fraction(4)) + fraction(2) * abs(y - x));
       }},
  };
  for (const auto& c : cases) {
    auto best = grid_optimum(any, c.value, c.maximize);
    std::string problem = "cspvar(x,0,10).\ncspvar(y,0,10).\nlabel_option(" +
                          std::string(c.objective) + ").\n";
    expect_everywhere(c.objective, "cspdomain(q).\n" + problem,
                      {solution_text({{"x", best.first.text()}, {"y", best.second.text()}})});
    expect_everywhere(c.objective, "cspdomain(r).\n" + problem,
                      {solution_text({{"x", real(best.first)}, {"y", real(best.second)}})});
  }
  // The objectives of a report: the least of max(x, x) and of |x| over 1..3.
  for (const char* objective : {"minimize(zivor__max(x,x))", "minimize(zivor__abs(x))"}) {
    std::string problem = "cspvar(x,1,3).\nlabel_option(" + std::string(objective) + ").\n";
    expect_everywhere(objective, "cspdomain(q).\n" + problem, {solution_text({{"x", "1"}})});
    expect_everywhere(objective, "cspdomain(r).\n" + problem, {solution_text({{"x", "1.0"}})});
  }
}

// An objective that no linear problem stands for is refused with its atom:
// no solution, no Prolog variable, no predicate of the solver.
TEST_F(Arithmetic, ObjectiveThatIsNotLinearIsRefused) {
  for (const char* objective :
       {"maximize(zivor__max(x,y))", "minimize(zivor__min(x,y))", "maximize(zivor__abs(x))",
        "minimize(zivor__neg(zivor__abs(x)))", "minimize(zivor__tm(x,y))",
        "maximize(zivor__pow(x,2))", "minimize(zivor__abs(zivor__max(x,y)))"}) {
    for (const char* domain : {"q", "r"}) {
      std::string facts = std::string("cspdomain(") + domain +
                          ").\ncspvar(x,-3,3).\ncspvar(y,1,3).\nlabel_option(" + objective + ").\n";
      later([facts, objective, runs = three_ways(facts)] {
        for (const auto& s : runs) {
          EXPECT_TRUE(s->found.empty()) << facts << s->out;
          EXPECT_NE(s->out.find("***the objective cannot be optimised: it is not linear"),
                    std::string::npos)
              << facts << s->out;
          EXPECT_NE(s->out.find(std::string("***in constraint: label_option(") + objective + ")"),
                    std::string::npos)
              << facts << s->out;
          EXPECT_EQ(ztest::prolog_internals(s->out), "") << facts << s->out;
        }
      });
    }
  }
}

// Over the reals the optimum is computed, posted, and then labeled: the
// point printed meets every constraint exactly, as decimals read as exact
// fractions, where the solver's own rounding gave y = 3.000000000000001.
TEST_F(Arithmetic, RealOptimumIsAnExactPoint) {
  // maximize 3x + 2y with x + 3y =< 13.5, x in 0..4.5, y in 0..10: 19.5
  // at (4.5, 3), worked out on the grid.
  auto feasible = [](fraction x, fraction y) {
    return !(fraction(9, 2) < x) && !(fraction(27, 2) < x + fraction(3) * y);
  };
  auto objective = [](fraction x, fraction y) { return fraction(3) * x + fraction(2) * y; };
  auto best = grid_optimum(feasible, objective, true);
  EXPECT_EQ(objective(best.first, best.second).text(), "rat(39,2)");
  std::string facts =
      "cspdomain(r).\ncspvar(x,0,zivor__num(\"4.5\")).\ncspvar(y,0,10).\n"
      "required(zivor__leq(zivor__pl(x,zivor__tm(3,y)),zivor__num(\"13.5\"))).\n"
      "label_option(maximize(zivor__pl(zivor__tm(3,x),zivor__tm(2,y)))).\n";
  auto runs = three_ways(facts);
  run_queued();
  for (const auto& s : runs) {
    ASSERT_EQ(s->found.size(), 1u) << s->out;
    // [(x,4.5),(y,3.0)]: each value as the exact fraction its decimal is.
    std::string text = *s->found.begin();
    static const std::regex PAIR("\\((\\w+),([^)]*)\\)");
    std::vector<fraction> values;
    for (std::sregex_iterator m(text.begin(), text.end(), PAIR), end; m != end; ++m)
      values.push_back(etest::decimal_fraction((*m)[2]));
    ASSERT_EQ(values.size(), 2u) << text;
    fraction x = values[0], y = values[1];
    EXPECT_TRUE(feasible(x, y) && !(x < fraction(0)) && !(y < fraction(0))) << text;
    EXPECT_EQ(objective(x, y).text(), "rat(39,2)") << text;
    EXPECT_EQ(text, solution_text({{"x", "4.5"}, {"y", "3.0"}}));
  }
}

// Where the optimum over the reals is not one point, the variables take, in
// the order of their names, the simplest value left to them; a labeling
// order changes nothing. maximize x + y with x + y =< 1.5 in 0..1: the
// optimum leaves x in 0.5..1, whose simplest number is 1, and then y = 0.5
// (y first would give y = 1, x = 0.5).
TEST_F(Arithmetic, RealOptimumOnAFaceTakesTheSimplestValues) {
  std::string problem =
      "cspdomain(r).\ncspvar(x,0,1).\ncspvar(y,0,1).\n"
      "required(zivor__leq(zivor__pl(x,y),zivor__num(\"1.5\"))).\n"
      "label_option(maximize(zivor__pl(x,y))).\n";
  for (const std::string order : {"", "label_order(y,1).\n"})
    expect_everywhere("face" + order, problem + order,
                      {solution_text({{"x", "1.0"}, {"y", "0.5"}})});
}

// An objective without an optimum is reported with its atom, by every
// translation.
TEST_F(Arithmetic, ObjectiveWithoutOptimumIsReported) {
  const std::pair<const char*, const char*> cases[] = {
      {"cspdomain(q).\ncspvar(x,0,10).\nrequired(zivor__gt(x,1)).\nlabel_option(minimize(x)).\n",
       "***the objective has no optimum: its bound is not reached\n"
       "***in constraint: label_option(minimize(x))\n"},
      {"cspdomain(r).\ncspvar(x,0,10).\nrequired(zivor__lt(x,3)).\n"
       "label_option(maximize(zivor__tm(2,x))).\n",
       "***the objective has no optimum: its bound is not reached\n"
       "***in constraint: label_option(maximize(zivor__tm(2,x)))\n"},
  };
  for (const auto& [facts, message] : cases) {
    later([facts = std::string(facts), message = std::string(message), runs = three_ways(facts)] {
      for (const auto& s : runs) {
        EXPECT_TRUE(s->found.empty()) << facts << s->out;
        EXPECT_NE(s->out.find(message), std::string::npos) << facts << s->out;
      }
    });
  }
}

}  // namespace
