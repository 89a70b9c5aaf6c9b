// Operators, functions and lists inside required(...) become zivor__ terms.
#include <gtest/gtest.h>

#include "preparse_helpers.h"
#include "ruleparser/parser.h"

namespace {

struct rewrite_case {
  const char* text;
  const char* expected;
};

class Rewriting : public testing::TestWithParam<rewrite_case> {};

TEST_P(Rewriting, EncodesConstraintSyntax) {
  reset_signatures();
  EXPECT_EQ(preparsed(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Constraints, Rewriting,
    testing::Values(
        rewrite_case{"required(X > Y + 1).", "required(zivor__gt(X, zivor__pl(Y, 1))).\n\n"},
        rewrite_case{"required(X #!= Y).", "required(zivor__neq(X, Y)).\n\n"},
        rewrite_case{"required(X != Y).", "required(zivor__neq(X, Y)).\n\n"},
        rewrite_case{"required(X >= 3 #\\/ Y < 2).",
                     "required(zivor__or(zivor__geq(X, 3), zivor__lt(Y, 2))).\n\n"},
        rewrite_case{"required(sum([st/2], >=, 10)).",
                     "required(zivor__sum(list(st, 2), zivor__geq, 10)).\n\n"},
        rewrite_case{"required(all_different([a, b, c])).",
                     "required(all_different(extlist(a, b, c))).\n\n"},
        rewrite_case{"required(all_different([st/2, b])).",
                     "required(all_different(extlist(zivor__dv(st, 2), b))).\n\n"},
        rewrite_case{"required((X + 1) * 2 <= Y).",
                     "required(zivor__leq(zivor__tm(zivor__pl(X, 1), 2), Y)).\n\n"},
        rewrite_case{"required(a - b - c = d / e mod 2).",
                     "required(zivor__eq(zivor__mn(zivor__mn(a, b), c), zivor__mod(zivor__dv(d, e), 2))).\n\n"},
        rewrite_case{"required(X #mod 3 #= -3).", "required(zivor__eq(X #mod 3, -3)).\n\n"},
        rewrite_case{"required(max(X, Y) #=< abs(Z)).",
                     "required(zivor__leq(zivor__max(X, Y), zivor__abs(Z))).\n\n"},
        rewrite_case{"required(min #= pow(sin(x), cos(y)) + exp(tan(z))).",
                     "required(zivor__eq(zivor__min, zivor__pl(zivor__pow(zivor__sin(x), zivor__cos(y)), "
                     "zivor__exp(zivor__tan(z))))).\n\n"},
        rewrite_case{"required(X #-> Y \\= 1 #/\\ Z == 2 #<- W #\\ V).",
                     "required(zivor__impl_r(X, zivor__and(zivor__neq(Y, 1), zivor__impl_l(zivor__eq(Z, 2), "
                     "zivor__xor(W, V))))).\n\n"},
        rewrite_case{"required(a #! b).", "required(zivor__not(a, b)).\n\n"},
        // equivalence, written with and without "#", alone and inside other connections
        rewrite_case{"required(X > 1 <=> Y < 2).",
                     "required(zivor__diff(zivor__gt(X, 1), zivor__lt(Y, 2))).\n\n"},
        rewrite_case{"required(X#>1 #<=> Y#<2).",
                     "required(zivor__diff(zivor__gt(X, 1), zivor__lt(Y, 2))).\n\n"},
        rewrite_case{"required((A = 1 #<=> B = 2) #\\/ C = 3).",
                     "required(zivor__or(zivor__diff(zivor__eq(A, 1), zivor__eq(B, 2)), zivor__eq(C, 3))).\n\n"},
        rewrite_case{"required(A = 1 #\\/ B = 2 <=> C = 3).",
                     "required(zivor__or(zivor__eq(A, 1), zivor__diff(zivor__eq(B, 2), zivor__eq(C, 3)))).\n\n"},
        rewrite_case{"required(c([X > 1 <=> Y < 2, Z])).",
                     "required(c(extlist(zivor__diff(zivor__gt(X, 1), zivor__lt(Y, 2)), Z))).\n\n"},
        rewrite_case{"required(X<-1).", "required(zivor__lt(X, -1)).\n\n"},
        // where the rewriting applies
        rewrite_case{"label_option(min).", "label_option(zivor__min).\n\n"},
        rewrite_case{"a :- label_option(min).", "a :-\n  label_option(min).\n\n"},
        rewrite_case{"label_order(max, 1). cspvar(x + 1, 0, 3).",
                     "label_order(max, 1).\n\ncspvar(x + 1, 0, 3).\n\n"},
        rewrite_case{"ok :- required(X > 1), q(X + 1).",
                     "ok :-\n  required(zivor__gt(X, 1)), q(X + 1).\n\n"},
        rewrite_case{"required(X > 1, Y).", "required(X > 1, Y).\n\n"},
        rewrite_case{"p(X > 1).", "p(X > 1).\n\n"}));

TEST(Rewriting, RequiredInABodyIsRewrittenWhateverItsNegation) {
  EXPECT_EQ(preparsed("ok :- not required(X > 1), q(X)."),
            "ok :-\n  not required(zivor__gt(X, 1)), q(X).\n\n");
}

TEST(Rewriting, SmallConstraintProgramFile) {
  EXPECT_EQ(preparsed("cspdomain(fd).\ncspvar(x,0,10). cspvar(y,0,10).\nrequired(x > y + 1).\n"),
            "cspdomain(fd).\n\ncspvar(x, 0, 10).\n\ncspvar(y, 0, 10).\n\n"
            "required(zivor__gt(x, zivor__pl(y, 1))).\n\n");
}

TEST(Rewriting, DomainAtomsAreMadeFromTheArgumentsAsWritten) {
  reset_signatures();
  EXPECT_EQ(preparsed("#sig required(cst).\nrequired(X > 1) :- q(X).\n"),
            "required(zivor__gt(X, 1)) :-\n  cst(X > 1),\n  q(X).\n\n");
  reset_signatures();
}

TEST(Rewriting, ProcessConstraintsWorksInPlace) {
  item_ptr list = maketerm(0);
  list->relation = "[";
  list->is_parenthesis = 1;
  list->arglist_end = ']';
  item_ptr slash = maketerm(0);
  slash->relation = "/";
  slash->is_infix = 1;
  for (const char* name : {"st", "2"}) {
    item_ptr arg = maketerm(0);
    arg->relation = name;
    slash->args.push_back(std::move(arg));
  }
  list->args.push_back(std::move(slash));
  process_constraints(list.get());
  EXPECT_EQ(list->relation, "list");
  EXPECT_EQ(list->is_parenthesis, 0);
  ASSERT_EQ(list->arity(), 2);
  EXPECT_EQ(list->args[0]->relation, "st");
  EXPECT_EQ(list->args[1]->relation, "2");
}

TEST(CrProlog, IsReportedForConsistencyRestoringRules) {
  bool cr = true;
  preparsed("a :- b. c.", &cr);
  EXPECT_FALSE(cr);
  EXPECT_EQ(preparsed("a. r1: b +- not a. c +- .", &cr), "a.\n\nr1: b +-\n  not a.\n\nc +-\n  .\n\n");
  EXPECT_TRUE(cr);
}

}  // namespace
