// Witnesses of the JSON document: their members, which values are numbers,
// and the constraint values that the output of a solution adds.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "output/csp_output.h"
#include "output/json_witness.h"
#include "support/run.h"

using nlohmann::json;

// With constraint_part left false, the object holds only "Value", whose atoms keep their order,
// and quotes in them survive a parse. A default witness gives an empty Value array.
TEST(JsonWitness, PureAnswerSetHasOnlyItsValue) {
  json_witness w;
  w.value = {"p(\"it's\")", "-q(1)", "a"};
  json j = json::parse(witness_object(w));
  EXPECT_EQ(j, json({{"Value", {"p(\"it's\")", "-q(1)", "a"}}}));
  EXPECT_EQ(json::parse(witness_object(json_witness())), json({{"Value", json::array()}}));
}

TEST(JsonWitness, ValuesAreNumbersOnlyWhereAJsonReaderHoldsThemExactly) {
  struct {
    const char* value;
    json expected;
  } cases[] = {
      {"3", 3},
      {"-4", -4},
      {"0", 0},
      {"9007199254740991", 9007199254740991LL},
      {"-9007199254740991", -9007199254740991LL},
      {"9007199254740992", "9007199254740992"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"2.5", 2.5},
      {"-0.125", -0.125},
      {"1.0e-5", 1.0e-5},
      {"rat(1,3)", "rat(1,3)"},
      {"1r3", "1r3"},
      {"1.0Inf", "1.0Inf"},
      {"007", "007"},
      {"abc", "abc"},
      {"\"it's\"", "\"it's\""},
  };
  // Integers up to 2^53-1 in magnitude become JSON numbers. 9007199254740992 (2^53) stays a
  // string, because a reader using doubles cannot hold every integer from there on. Decimals
  // become numbers, while rationals, leading zeros, infinities and names stay strings.
  for (const auto& c : cases) {
    json_witness w;
    // Setting constraint_part adds the Assignment and Constraints members; with no constraints,
    // Constraints is an empty array.
    w.constraint_part = true;
    w.assignment = {{"x", c.value}};
    json j = json::parse(witness_object(w));
    EXPECT_EQ(j["Assignment"]["x"], c.expected) << c.value;
    EXPECT_EQ(j["Constraints"], json::array()) << c.value;
  }
}

TEST(JsonWitness, ResultLinesFillTheWitness) {
  ztest::scratch_dir dir;
  auto f = dir.write("csp_mod",
                     "banner\n++x=3\n++'Y'=10\n++z>=2\n++w=-4\n++v(1,2)=5\n++r= -7r3\n"
                     "++y=< -1\n++(u= -1r6+1r2*x)\n++t>= -2.5\n");
  json_witness w;
  w.constraint_part = true;
  // add_to_witness puts a name with a plain or rat value into assignment, in file order. It puts
  // inequalities and equalities with an expression on the right into constraints. The banner line
  // gives no element.
  for (const result_element& e : read_csp_solution(f)) add_to_witness(w, e);
  using item = std::pair<std::string, std::string>;
  EXPECT_EQ(w.assignment, (std::vector<item>{{"x", "3"}, {"\"Y\"", "10"}, {"w", "-4"},
                                             {"v(1,2)", "5"}, {"r", "rat(-7,3)"}}));
  // Every constraint left over, as the text shows it.
  EXPECT_EQ(w.constraints, (std::vector<std::string>{"z>=2", "y=<-1", "u=rat(-1,6)+rat(1,2)*x",
                                                     "t>=-2.5"}));
  json j = json::parse(witness_object(w));
  // r keeps rat(-7,3) as a string, while the integers become numbers.
  EXPECT_EQ(j["Assignment"], json({{"x", 3}, {"\"Y\"", 10}, {"w", -4}, {"v(1,2)", 5},
                                   {"r", "rat(-7,3)"}}));
  // The shared pending witness is reset, so later tests start from an empty one.
  pending_witness() = json_witness();
}
