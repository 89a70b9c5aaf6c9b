// Ground terms as the grounder prints them, taken apart; the atoms that make
// up the constraint problem of an answer set.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/constraint_part.h"
#include "util/ground_terms.h"

namespace {

using strings = std::vector<std::string>;

// Commas split arguments only at the top level, not inside quotes or nested parentheses. A
// trailing empty argument is not counted, so "(a,)" has arity 1. Text that does not parse as a
// whole term becomes the name, with arity 0.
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
    // The signature is the name, a slash and the argument count; for example "p(a,f(1,2))" gives
    // "p/2".
    EXPECT_EQ(signature_of(parts), t.signature) << t.text;
  }
}

// Built from the atoms of one answer set. list(price,2) admits price atoms with two arguments.
// list(st(j1),3) admits three-argument st atoms whose first argument is j1. extlist admits
// cost(a,4) as listed but not cost(a,5).
TEST(ConstraintPart, RelevantAtomsAndTheFactsThatListsRead) {
  constraint_part part({"p", "required(zivor__sum(list(price,2),zivor__eq,total))",
                        "required(element(i,extlist(x,cost(a,4),7,\"s\"),v))",
                        "required(all_different(list(st(j1),3)))", "price(a,3)"});
  // Relevant predicates such as cspvar, required and label_option count whether or not the set
  // holds them, and so do facts a list reads that are absent from the set.
  for (const char* in : {"cspvar(x,0,3)", "required(zivor__gt(y,1))", "label_option(ff)",
                         "price(a,3)", "price(b,5)", "price(\"c,d\",1)", "cost(a,4)",
                         "st(j1,1,2)", "st(j1,\"x\",y)"})
    EXPECT_TRUE(part.contains(in)) << in;
  // Wrong arity, a negated atom, a similar predicate name, the list term itself and a bare element
  // x of the extlist are all outside.
  for (const char* out : {"p", "price(a)", "price(a,3,1)", "-price(a,3)", "cost(a,5)", "cost(a)",
                          "st(j2,1,2)", "st(j1,1)", "list(price,2)", "x", "pricey(a,3)",
                          "extlist(x)"})
    EXPECT_FALSE(part.contains(out)) << out;
}

TEST(ConstraintPart, WithoutListsOnlyTheRelevantAtoms) {
  // list(price,2) here is a plain atom, not an argument under required, so it admits no price
  // facts; cspdomain(fd) counts without being in the set.
  constraint_part part({"required(zivor__gt(x,1))", "price(a,3)", "list(price,2)"});
  EXPECT_TRUE(part.contains("cspdomain(fd)"));
  EXPECT_FALSE(part.contains("price(a,3)"));
  // A list term outside required/1 is not read by the translator.
  EXPECT_FALSE(part.contains("price(b,1)"));
}

}  // namespace
