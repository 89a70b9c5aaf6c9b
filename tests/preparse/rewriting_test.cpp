// Operators, functions and lists inside required(...) become zivor__ terms.
#include <gtest/gtest.h>

#include <stdexcept>

#include "preparse_helpers.h"
#include "ruleparser/parser.h"
#include "support/case_names.h"

namespace {

// One case: a program text and the exact text the pre-parser is expected to write for it.
struct rewrite_case {
  const char* text;
  const char* expected;
};

// The rewriting applies to the single argument of required, including in rule bodies, to
// label_option terms such as minimize and discrepancy, and to large or decimal numbers in cspvar.
// required with two arguments and p(X > 1) stay as written.
class Rewriting : public testing::TestWithParam<rewrite_case> {};

// Used by both suites below; each compares the whole output text, blank lines and layout included.
TEST_P(Rewriting, EncodesConstraintSyntax) {
  reset_signatures();
  // A parsed rule prints as its head, " :-" and the body on an indented line, with a blank line
  // after each statement. Statements the parser does not model keep their text, with constraint
  // atoms, lists and numbers rewritten in place, even inside choices, aggregates and #show
  // conditions. A block comment becomes blanks and a trailing % comment is dropped. Script blocks
  // and weak-constraint weights stay as written. #project becomes a pair of #show lines over
  // zivor__project and zivor__holds.
  EXPECT_EQ(preparsed(GetParam().text), GetParam().expected);
}

// Left-associative operators nest to the left, so a - b - c becomes zivor__mn(zivor__mn(a, b), c),
// while ** nests to the right. <=>, with or without #, becomes zivor__diff, and X<-1 reads as X <
// -1; #mod is left as written. A function name is rewritten only with its own arity, so min,
// sum(x) and abs(x, y) stay. Decimals and integers outside 32 bits become zivor__num with the
// digits quoted, while 2147483647, -2147483648 and 0x10 stay. Arguments of terms such as t(N+1)
// only gain spaces.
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
                     "required(zivor__eq(min, zivor__pl(zivor__pow(zivor__sin(x), zivor__cos(y)), "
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
        // new operators: unary minus, power, absolute value, remainder
        rewrite_case{"required(-v + 4 >= 0).", "required(zivor__geq(zivor__pl(zivor__neg(v), 4), 0)).\n\n"},
        rewrite_case{"required(- 3 < -x).", "required(zivor__lt(-3, zivor__neg(x))).\n\n"},
        rewrite_case{"required(-(x + y) = - -z).",
                     "required(zivor__eq(zivor__neg(zivor__pl(x, y)), zivor__neg(zivor__neg(z)))).\n\n"},
        rewrite_case{"required(x ** 2 ** y < 2 * x ** 3).",
                     "required(zivor__lt(zivor__pow(x, zivor__pow(2, y)), zivor__tm(2, zivor__pow(x, 3)))).\n\n"},
        rewrite_case{"required(|x - y| > 2).", "required(zivor__gt(zivor__abs(zivor__mn(x, y)), 2)).\n\n"},
        rewrite_case{"required(rem(x, 3) = mod(y, 3)).", "required(zivor__eq(zivor__rem(x, 3), zivor__mod(y, 3))).\n\n"},
        rewrite_case{"required(x \\ y).", "required(zivor__xor(x, y)).\n\n"},
        rewrite_case{"p(X \\ 2, -X, |X|, X ** 2) :- q(X).", "p(X \\ 2, -X, |X|, X ** 2) :-\n  q(X).\n\n"},
        // arithmetic inside a variable's name is the grounder's
        rewrite_case{"required(t(N+1) - t(N) >= 3) :- step(N), step(N+1).",
                     "required(zivor__geq(zivor__mn(t(N + 1), t(N)), 3)) :-\n  step(N), step(N + 1).\n\n"},
        rewrite_case{"required(max(v(I*2, -I), w(|I|)) < sum([x(I+1), y], #=, 3)) :- i(I).",
                     "required(zivor__lt(zivor__max(v(I * 2, -I), w(|I|)), zivor__sum(extlist(x(I + 1), y), zivor__eq, 3))) :-\n"
                     "  i(I).\n\n"},
        rewrite_case{"required(x > 1..3).", "required(zivor__gt(x, 1 .. 3)).\n\n"},
        rewrite_case{"required(x > N+1..N*2) :- n(N).", "required(zivor__gt(x, N + 1 .. N * 2)) :-\n  n(N).\n\n"},
        // names of functions used as constants, or with another arity, are names
        rewrite_case{"required(min > 2).", "required(zivor__gt(min, 2)).\n\n"},
        rewrite_case{"required(max(min, sum) > abs).", "required(zivor__gt(zivor__max(min, sum), abs)).\n\n"},
        rewrite_case{"required(sum(x) + abs(x, y) > 1).", "required(zivor__gt(zivor__pl(sum(x), abs(x, y)), 1)).\n\n"},
        rewrite_case{"cspvar(min, 0, 3). cspvar(max(1), 0, 3).", "cspvar(min, 0, 3).\n\ncspvar(max(1), 0, 3).\n\n"},
        // exact numbers: decimals and integers beyond 32 bits
        rewrite_case{"required(x * 2.5 <= 10.75).",
                     "required(zivor__leq(zivor__tm(x, zivor__num(\"2.5\")), zivor__num(\"10.75\"))).\n\n"},
        rewrite_case{"required(x > 5000000000).", "required(zivor__gt(x, zivor__num(\"5000000000\"))).\n\n"},
        rewrite_case{"required(x > -5000000000 + - 0.125).",
                     "required(zivor__gt(x, zivor__pl(zivor__num(\"-5000000000\"), zivor__num(\"-0.125\")))).\n\n"},
        rewrite_case{"required(x >= 2147483647 + -2147483648 + 0x10).",
                     "required(zivor__geq(x, zivor__pl(zivor__pl(2147483647, -2147483648), 0x10))).\n\n"},
        rewrite_case{"cspvar(x, -5000000000, 5000000000).",
                     "cspvar(x, zivor__num(\"-5000000000\"), zivor__num(\"5000000000\")).\n\n"},
        rewrite_case{"cspvar(x, 0.5, N * 2) :- n(N).", "cspvar(x, zivor__num(\"0.5\"), N * 2) :-\n  n(N).\n\n"},
        rewrite_case{"label_option(discrepancy(5000000000)).",
                     "label_option(discrepancy(zivor__num(\"5000000000\"))).\n\n"},
        rewrite_case{"label_option(minimize(x * 5000000000 + abs(y))).",
                     "label_option(minimize(zivor__pl(zivor__tm(x, zivor__num(\"5000000000\")), zivor__abs(y)))).\n\n"},
        // where the rewriting applies
        rewrite_case{"label_option(min).", "label_option(min).\n\n"},
        rewrite_case{"a :- label_option(min).", "a :-\n  label_option(min).\n\n"},
        rewrite_case{"a :- label_option(maximize(x + y)).", "a :-\n  label_option(maximize(zivor__pl(x, y))).\n\n"},
        rewrite_case{"label_order(max, 1). cspvar(x + 1, 0, 3).",
                     "label_order(max, 1).\n\ncspvar(x + 1, 0, 3).\n\n"},
        rewrite_case{"ok :- required(X > 1), q(X + 1).",
                     "ok :-\n  required(zivor__gt(X, 1)), q(X + 1).\n\n"},
        rewrite_case{"required(X > 1, Y).", "required(X > 1, Y).\n\n"},
        rewrite_case{"p(X > 1).", "p(X > 1).\n\n"}),
    ztest::named_by([](const rewrite_case& c) { return c.text; }));

// Statements the rule parser does not model keep their text; the constraint
// atoms, lists and numbers in them are rewritten in place, wherever they
// stand: conditions, choice elements, aggregates, disjunctions.
INSTANTIATE_TEST_SUITE_P(
    Statements, Rewriting,
    testing::Values(
        rewrite_case{"{ required(x > 1) ; required(x < 0) } = 1.",
                     "{ required(zivor__gt(x, 1)) ; required(zivor__lt(x, 0)) } = 1.\n\n"},
        rewrite_case{"ok :- required(X > 1) : q(X).", "ok :- required(zivor__gt(X, 1)) : q(X).\n\n"},
        rewrite_case{"{ required(v(I) >= -I) : idx(I) }.", "{ required(zivor__geq(v(I), zivor__neg(I))) : idx(I) }.\n\n"},
        rewrite_case{"a :- #count { X : required(x>X), q(X) } >= 1.",
                     "a :- #count { X : required(zivor__gt(x, X)), q(X) } >= 1.\n\n"},
        rewrite_case{"required(all_different([a, b])) ; other :- go.",
                     "required(all_different(extlist(a, b))) ; other :- go.\n\n"},
        rewrite_case{"p(X) :- X = 1..3, not not required(y(X) != -X).",
                     "p(X) :- X = 1..3, not not required(zivor__neq(y(X), zivor__neg(X))).\n\n"},
        rewrite_case{"data([p/2]) ; more.", "data(list(p, 2)) ; more.\n\n"},
        rewrite_case{"{ cspvar(v(I), 0, 5000000000) : i(I) }.",
                     "{ cspvar(v(I), 0, zivor__num(\"5000000000\")) : i(I) }.\n\n"},
        rewrite_case{"#show t(X) : required(X > 1).", "#show t(X) : required(zivor__gt(X, 1)).\n\n"},
        rewrite_case{"a :- b /* old comment */ ; c.", "a :- b                   ; c.\n\n"},
        rewrite_case{"a :- &diff { x - y } <= [2]. % theory atom", "a :- &diff { x - y } <= extlist(2).\n\n"},
        rewrite_case{"#script (python)\nx = [1.5, 5000000000]\n#end.", "#script (python)\nx = [1.5, 5000000000]\n#end.\n\n"},
        rewrite_case{":~ p(X), q(X) ; r. [X@1, 1000000000]", ":~ p(X), q(X) ; r. [X@1, 1000000000]\n\n"},
        // a comment inside the weight's brackets, "]" and all
        rewrite_case{":~ a. [2@1 % not ] here\n]\nb.", " :~\n  a. [2@1 % not ] here\n]\n\nb.\n\n"},
        // #project as the marker terms that carry it through the grounder
        rewrite_case{"a.\n#project a/0.\n#project b : c.\n#projection.",
                     "a.\n\n"
                     "#show zivor__project(a) : a. #show zivor__holds(a) : a.\n\n"
                     "#show zivor__project(b) : c. #show zivor__holds(b) : b.\n\n"
                     "#projection.\n\n"}),
    ztest::named_by([](const rewrite_case& c) { return c.text; }));

// Numbers the grounder cannot hold, anywhere but in constraints, are refused
// with their place: in facts, rule bodies, aggregates, weights, directives,
// variable names inside constraints; the run stops before grounding.
TEST(Rewriting, NumbersBeyondTheGrounderAreRefusedWithTheirPlace) {
  // Every offending number is reported, not only the first, each with file, line and the column of
  // its first character, followed by one summary line; all of it arrives as a single
  // std::runtime_error.
  ztest::scratch_dir dir;
  const std::string text =
      "ok(2147483647, -2147483648, 1000000000, 0x7FFFFFFF).\n"
      "p(5000000000).\n"
      "q :- X = 2147483648, r(X).\n"
      "s :- #sum { 3000000000 : ok(_, _, _, _) } > 1.\n"
      ":~ ok(_, _, _, _). [4000000000@1]\n"
      "#const big = 0xFFFFFFFF.\n"
      "t(1.5).\n"
      "required(v(9999999999) > 1).\n"
      "cspvar(w(0.5), 0, 1).\n";
  // Stays empty if nothing is thrown, so the comparison below fails as well.
  std::string out;
  try {
    preparsed(dir, text);
    ADD_FAILURE() << "no error raised";
  } catch (const std::runtime_error& e) {
    out = e.what();
  }
  // The messages name the input file that preparsed writes into dir, which is why the scratch
  // directory is made here and passed in.
  const std::string in = dir.path() + "/in.lp";
  const std::string range = " is out of range: the grounder computes with 32-bit integers (-2147483648 to 2147483647)\n";
  const std::string decimal = " stands outside a constraint: the grounder computes with integers only\n";
  EXPECT_EQ(out, in + ":2:3: error: the integer 5000000000" + range +
                     in + ":3:10: error: the integer 2147483648" + range +
                     in + ":4:13: error: the integer 3000000000" + range +
                     in + ":5:21: error: the integer 4000000000" + range +
                     in + ":6:14: error: the integer 0xFFFFFFFF" + range +
                     in + ":7:3: error: the decimal number 1.5" + decimal +
                     in + ":8:12: error: the integer 9999999999" + range +
                     in + ":9:10: error: the decimal number 0.5" + decimal +
                     "*** 8 errors in the program: it was not run.");
}

TEST(Rewriting, RequiredInABodyIsRewrittenWhateverItsNegation) {
  EXPECT_EQ(preparsed("ok :- not required(X > 1), q(X)."),
            "ok :-\n  not required(zivor__gt(X, 1)), q(X).\n\n");
}

TEST(Rewriting, SmallConstraintProgramFile) {
  // Several facts on one line come out as separate statements, with spaces after the commas of
  // cspvar.
  EXPECT_EQ(preparsed("cspdomain(fd).\ncspvar(x,0,10). cspvar(y,0,10).\nrequired(x > y + 1).\n"),
            "cspdomain(fd).\n\ncspvar(x, 0, 10).\n\ncspvar(y, 0, 10).\n\n"
            "required(zivor__gt(x, zivor__pl(y, 1))).\n\n");
}

// #sig required(cst) gives a rule with a required(...) head a body atom cst(...) built from the
// argument as the user wrote it, X > 1, not from its zivor__gt form. That atom goes before the
// rule's own body.
TEST(Rewriting, DomainAtomsAreMadeFromTheArgumentsAsWritten) {
  reset_signatures();
  EXPECT_EQ(preparsed("#sig required(cst).\nrequired(X > 1) :- q(X).\n"),
            "required(zivor__gt(X, 1)) :-\n  cst(X > 1),\n  q(X).\n\n");
  // Reset again so later tests do not see the #sig declared here.
  reset_signatures();
}

// Builds by hand the tree the parser makes for [st/2]: a bracketed term with "]" as its closing
// character, holding the infix / with st and 2. process_constraints rewrites that node itself, not
// a copy. It becomes list with the two operands as its arguments and loses its bracket flag, just
// as [st/2] becomes list(st, 2) in the texts above.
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

// Starts true, so the first call shows that a program without +- rules gives false. The second
// program has two +- rules, one labelled r1 and one with an empty body, printed as "c +-" followed
// by an indented ".".
TEST(CrProlog, IsReportedForConsistencyRestoringRules) {
  bool cr = true;
  preparsed("a :- b. c.", &cr);
  EXPECT_FALSE(cr);
  EXPECT_EQ(preparsed("a. r1: b +- not a. c +- .", &cr), "a.\n\nr1: b +-\n  not a.\n\nc +-\n  .\n\n");
  EXPECT_TRUE(cr);
}

}  // namespace
