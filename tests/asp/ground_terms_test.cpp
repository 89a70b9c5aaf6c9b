// Ground terms as the grounder prints them, taken apart.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/ground_terms.h"

namespace {

using strings = std::vector<std::string>;

TEST(SplitTerm, NameAndTopLevelArguments) {
  struct c {
    std::string text;
    std::string name;
    strings args;
    std::string signature;
  };
  for (const auto& t : std::vector<c>{
           {"p", "p", {}, "p/0"},
           {"p(a,f(1,2))", "p", {"a", "f(1,2)"}, "p/2"},
           {"-q(1)", "-q", {"1"}, "-q/1"},
           {"p(\"a,b)\",(1,2),-3)", "p", {"\"a,b)\"", "(1,2)", "-3"}, "p/3"},
           {"p(\"x\\\"(\",y)", "p", {"\"x\\\"(\"", "y"}, "p/2"},
           {"(a,b)", "", {"a", "b"}, "/2"},
           {"(a,)", "", {"a"}, "/1"},
           {"()", "", {}, "/0"},
           {"f(())", "f", {"()"}, "f/1"},
           {"\"p(1)\"", "\"p(1)\"", {}, "\"p(1)\"/0"},
           {"-7", "-7", {}, "-7/0"},
           {"p(1", "p(1", {}, "p(1/0"},  // not a term the grounder prints: left whole
           {"p(1)x", "p(1)x", {}, "p(1)x/0"},
       }) {
    term_parts parts = split_term(t.text);
    EXPECT_EQ(parts.name, t.name) << t.text;
    EXPECT_EQ(parts.args, t.args) << t.text;
    EXPECT_EQ(signature_of(parts), t.signature) << t.text;
  }
}

}  // namespace
