// What a constraint program means, end to end in every translation
// configuration: undeclared names, a name declared twice, one domain per
// answer set, exact integers, the operators and their refusals, errors that
// name their constraint, decimals, and optimisation over the rationals and
// reals; each answer worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "csp_runs.h"
#include "exact_values.h"

namespace {

using ctest::CONFIGURATIONS;
using ctest::enumerate;
using ctest::printed;
using ctest::solution_set;
using etest::float_text;
using etest::fraction;
using etest::grid_optimum;

class Semantics : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;

  // Runs the program in every configuration with -n 0 and compares the
  // printed solutions (values, and the atoms named in keep).
  void expect_solutions(const std::string& program, const solution_set& expected,
                        const std::set<std::string>& keep = {}) {
    std::string file = ztest::q(dir.write("prog.lp", program));
    for (const char* config : CONFIGURATIONS) {
      auto r = ctest::zivor("-n 0 --tarnex " + std::string(config) + " " + file);
      EXPECT_EQ(r.status, 0) << config << "\n" << program << r.out << r.err;
      EXPECT_EQ(printed(r.out, keep), expected) << config << "\n" << program << r.out;
    }
  }

  // Runs the program in every configuration (and on the linked solver):
  // status 1, the messages in this order, a short report and no verdict.
  void expect_refusal(const std::string& program, const std::vector<std::string>& lines) {
    std::string file = ztest::q(dir.write("prog.lp", program));
    std::vector<std::string> configs(std::begin(CONFIGURATIONS), std::end(CONFIGURATIONS));
    configs.push_back("--cmodels");
    for (const auto& config : configs) {
      auto r = ctest::zivor(config + " " + file);
      EXPECT_EQ(r.status, 1) << config << "\n" << program << r.out;
      auto out = ztest::lines(r.out);
      auto at = out.begin();
      for (const auto& l : lines) {
        at = std::find(at, out.end(), l);
        EXPECT_NE(at, out.end()) << config << ": " << l << "\n" << program << r.out;
      }
      EXPECT_LE(out.size(), lines.size() + 3) << config << "\n" << r.out;
      for (const auto& l : out) {
        EXPECT_NE(l, "True") << config;
        EXPECT_NE(l, "False") << config;
        EXPECT_EQ(l.rfind("Answer:", 0), std::string::npos) << config << "\n" << r.out;
      }
    }
  }
};

const std::string UNDECLARED = ": no cspvar/3 atom of the answer set declares it";

TEST_F(Semantics, ConstraintsOnUndeclaredNamesAreRefused) {
  // Without any declaration the answer set still carries a constraint
  // problem; a misspelled declaration declares nothing.
  for (const char* program : {"required(x > 1).\nrequired(x < 1).\n",
                              "cspvr(x, 0, 3).\nrequired(x > 1).\n"})
    expect_refusal(program, {"***undeclared constraint variable x" + UNDECLARED,
                             "***in constraint: required(zivor__gt(x,1))"});
  expect_refusal("cspvar(x, 0, 3).\nrequired(x > y + 1).\n",
                 {"***undeclared constraint variable y" + UNDECLARED,
                  "***in constraint: required(zivor__gt(x,zivor__pl(y,1)))"});
  // Named as the answer set shows it, a string with its escapes.
  expect_refusal("cspvar(x, 0, 3).\nrequired(x < \"it's \\\\ \\\"q\\\"\").\n",
                 {"***undeclared constraint variable \"it's \\\\ \\\"q\\\"\"" + UNDECLARED,
                  "***in constraint: required(zivor__lt(x,\"it's \\\\ \\\"q\\\"\"))"});
}

TEST_F(Semantics, ANameDeclaredTwiceIsOneVariableInBothDomains) {
  expect_solutions("cspvar(y, 0, 10).\ncspvar(y, 3, 4).\ncspvar(x, 0, 1).\nrequired(x + y > 3).\n",
                   enumerate({"x", "y"}, {{0, 1}, {3, 4}},
                             [](const std::vector<int>& t) { return t[0] + t[1] > 3; }));
  // With a, the domains of y do not meet: that answer set has no solution.
  expect_solutions("{ a }.\ncspvar(y, 0, 2).\ncspvar(y, 3, 4) :- a.\nrequired(y >= 1).\n",
                   enumerate({"y"}, {{1, 2}}, [](const auto&) { return true; }), {"a"});
}

TEST_F(Semantics, TwoDomainsAreRefusedNamingBoth) {
  expect_refusal("cspdomain(fd).\ncspdomain(q).\ncspvar(y, 0, 1).\n",
                 {"***more than one constraint domain in the answer set",
                  "***in constraint: cspdomain(fd)", "***in constraint: cspdomain(q)"});
}

// Numbers beyond 32 bits as the pre-parser carries them (zivor__num("...")).
TEST_F(Semantics, IntegersBeyond32BitsAreExact) {
  expect_solutions("cspvar(n, 0, 100000).\nrequired(n * n == 70000 * 70000).\n"
                   "required(n * 70000 == zivor__num(\"4900000000\")).\n",
                   {{"n=70000"}});
  expect_solutions("cspvar(n, zivor__num(\"4999999998\"), zivor__num(\"5000000001\")).\n"
                   "required(n > zivor__num(\"4999999999\")).\n",
                   {{"n=5000000000"}, {"n=5000000001"}});
}

int floored_mod(int x, int y) {
  int r = x % y;
  return r != 0 && ((r < 0) != (y < 0)) ? r + y : r;
}

TEST_F(Semantics, IntegerOperatorsAsDefined) {
  // / truncates toward zero, mod takes the sign of the divisor; division
  // by zero has no value. x is -3 or 3, y one of -2, 0, 2 (each operator
  // in all translations: arithmetic_test.cpp).
  expect_solutions(
      "cspvar(x, -3, 3).\ncspvar(y, -2, 2).\nrequired(x * x == 9).\nrequired(y * y * y == 4 * y).\n"
      "label_order(x, 1).\nlabel_order(y, 2).\n"
      "cspvar(q, -3, 3).\ncspvar(m, -2, 2).\ncspvar(a, -9, 9).\n"
      "required(q == x / y).\nrequired(m == x mod y).\n"
      "required(a == abs(x) + min(x, y) - max(x, y) * 2).\n",
      enumerate({"x", "y", "q", "m", "a"}, {{-3, 3}, {-2, 2}, {-3, 3}, {-2, 2}, {-9, 9}},
                [](const std::vector<int>& t) {
                  int x = t[0], y = t[1];
                  return x * x == 9 && y * y * y == 4 * y && y != 0 && t[2] == x / y &&
                         t[3] == floored_mod(x, y) &&
                         t[4] == std::abs(x) + std::min(x, y) - std::max(x, y) * 2;
                }));
}

TEST_F(Semantics, FunctionsADomainLacksAreRefused) {
  expect_refusal("cspvar(x, 0, 3).\ncspvar(y, 0, 3).\nrequired(y == sin(x)).\n",
                 {"***the function sin is not available in cspdomain(fd)",
                  "***in constraint: required(zivor__eq(y,zivor__sin(x)))"});
  expect_refusal("cspdomain(q).\ncspvar(x, 0, 3).\nrequired(x mod 2 == 1).\n",
                 {"***the function mod is not available in cspdomain(q)",
                  "***in constraint: required(zivor__eq(zivor__mod(x,2),1))"});
}

// An error of the Prolog system is reported in a few lines: the error and
// the constraint that caused it.
TEST_F(Semantics, PrologErrorsNameTheirConstraint) {
  expect_refusal("cspvar(i, 1, 2).\ncspvar(v, 0, 3).\nrequired(element(i, [a, b], v)).\n",
                 {"ERROR: Type error: `integer' expected, found `a' (an atom)",
                  "***error in the constraint solver",
                  "***in constraint: required(element(i,extlist(a,b),v))"});
}

// Decimals as the pre-parser carries them (zivor__num("2.5")): exact over
// the rationals, the nearest float over the reals, refused over finite
// domains.
TEST_F(Semantics, DecimalsAreExactOrRefused) {
  expect_solutions("cspdomain(q).\ncspvar(x, 0, 10).\nrequired(3 * x == zivor__num(\"2.5\")).\n",
                   {{"x=" + fraction(25, 30).text()}});
  expect_solutions("cspdomain(r).\ncspvar(x, 0, 10).\nrequired(x == zivor__num(\"0.1\") * 3).\n",
                   {{"x=" + float_text(0.1 * 3)}});
  expect_refusal("cspvar(x, 0, 10).\nrequired(x > zivor__num(\"2.5\")).\n",
                 {"***the decimal zivor__num(\"2.5\") cannot be used in cspdomain(fd), whose "
                  "values are integers",
                  "***in constraint: required(zivor__gt(x,zivor__num(\"2.5\")))"});
}

TEST_F(Semantics, OptimisationOverTheRationalsAndReals) {
  // maximize 2x + 3y with 2x + 2y =< 25, 2x - 2y >= -1, x in 0..10, y in 0..7
  auto q = grid_optimum(
      [](fraction x, fraction y) {
        return !(fraction(25, 2) < x + y) && !(x - y < fraction(-1, 2)) && !(fraction(7) < y);
      },
      [](fraction x, fraction y) { return fraction(2) * x + fraction(3) * y; }, true);
  expect_solutions(
      "cspdomain(q).\ncspvar(x, 0, 10).\ncspvar(y, 0, 7).\nrequired(2*x + 2*y <= 25).\n"
      "required(2*x - 2*y >= -1).\nlabel_option(maximize(2*x + 3*y)).\n",
      {{"x=" + q.first.text(), "y=" + q.second.text()}});
  // minimize x + 2y with x + y >= 4, x - y =< 1
  auto r = grid_optimum(
      [](fraction x, fraction y) { return !(x + y < fraction(4)) && !(fraction(1) < x - y); },
      [](fraction x, fraction y) { return x + fraction(2) * y; }, false);
  auto real = [](fraction f) { return float_text(static_cast<double>(f.n) / f.d); };
  expect_solutions(
      "cspdomain(r).\ncspvar(x, 0, 10).\ncspvar(y, 0, 10).\nrequired(x + y >= 4).\n"
      "required(x - y <= 1).\nlabel_option(minimize(x + 2*y)).\n",
      {{"x=" + real(r.first), "y=" + real(r.second)}});
}

}  // namespace
