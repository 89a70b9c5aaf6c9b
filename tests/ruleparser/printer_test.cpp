// The canonical printed form of rules, literals and terms, and the dumps.
#include <gtest/gtest.h>

#include "parse_helpers.h"
#include "support/case_names.h"
#include "util/run_error.h"

namespace {

// One parameter pair: the source text and the exact output printed for it, including the blank
// line that ends each rule.
struct print_case {
  const char* text;
  const char* expected;
};

class Printer : public testing::TestWithParam<print_case> {};

TEST_P(Printer, PrintsCanonicalForm) {
  parsed p = parse_text(GetParam().text);
  // A text with parse errors would make the printed comparison meaningless, so the case stops
  // here.
  ASSERT_EQ(p.out, "");
  EXPECT_EQ(printed(p.program.get()), GetParam().expected);
}

// The cases show the printed form: in a:-b,c the connective ends the head line and the body
// follows, indented two spaces. The v becomes |, redundant parentheses go, infix operators get
// spaces, and trailing blanks after a directive go. Aggregates and strings keep their written
// text. In the comment case the 9-character block comment becomes spaces, giving 11 blanks with
// its neighbours, while the line comment stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, Printer,
    testing::Values(
        print_case{"a.", "a.\n\n"}, print_case{"a:-b,c.", "a :-\n  b, c.\n\n"},
        print_case{":- a.", " :-\n  a.\n\n"}, print_case{"a +- .", "a +-\n  .\n\n"},
        print_case{"r1: a +- b.", "r1: a +-\n  b.\n\n"},
        print_case{":~ p(X). [1@1,X]", " :~\n  p(X). [1@1,X]\n\n"},
        print_case{"a v b :- c, not d.", "a | b :-\n  c, not d.\n\n"},
        print_case{"#const n = 10.   ", "#const n = 10.\n\n"},
        print_case{"#show t(X) : p(X),\n   X > 1.", "#show t(X) : p(X),\n   X > 1.\n\n"},
        print_case{"a ; b :- c(X) : d(X) /* old */ % new\n.", "a ; b :- c(X) : d(X)           % new\n.\n\n"},
        print_case{"p(- 3, -X, - -X, -(X+1), |X|, (1, 2), 2 ** X).",
                   "p(-3, -X, - -X, -(X + 1), |X|, (1, 2), 2 ** X).\n\n"},
        print_case{"p(f(((X)))).", "p(f(X)).\n\n"},
        print_case{"p((a+b)*c).", "p((a + b) * c).\n\n"},
        print_case{"p((a)).", "p(a).\n\n"},
        print_case{"not -p(X) :- q(X).", "not -p(X) :-\n  q(X).\n\n"},
        print_case{"p([a,b]).", "p([a, b]).\n\n"},
        print_case{"p((X+1)*2).", "p((X + 1) * 2).\n\n"},
        print_case{"p(1..n).", "p(1 .. n).\n\n"}, print_case{"p(a;b).", "p(a ; b).\n\n"},
        print_case{"x :- 1{p(X):q(X)}2.", "x :-\n  1 {p(X):q(X)} 2.\n\n"},
        print_case{"{a;b}.", " {a;b} .\n\n"},
        print_case{"x :- #count{ X:p(X) } >= 2.", "x :-\n  #count{ X:p(X) } >= 2.\n\n"},
        print_case{"p(\"a, b\").", "p(\"a, b\").\n\n"},
        print_case{"p(\"a\\\"b\", \"c\\\\\").", "p(\"a\\\"b\", \"c\\\\\").\n\n"},
        print_case{"p(X) :- q(X), X != 3, X = Y*2 mod 4.",
                   "p(X) :-\n  q(X), X != 3, X = Y * 2 mod 4.\n\n"}),
    ztest::named_by([](const print_case& c) { return c.text; }));

// sprintf_atom appends to the string it is given, which the prefix checks. The three stream
// writers print the same atom text, with the rule and program forms adding the connective, the
// indented body and the trailing blank line.
TEST(Printer, AtomToStreamAndToTextAgree) {
  parsed p = parse_text("p(X > Y + 1, [a, (b)], f{x}) :- q.");
  ASSERT_EQ(p.rules.size(), 1u);
  const item* atom = p.rules[0]->head[0].get();
  std::string text = "prefix ";
  sprintf_atom(text, atom);
  EXPECT_EQ(text, "prefix p(X > Y + 1, [a, b], f{x})");
  testing::internal::CaptureStdout();
  output_atom_to_file(atom, stdout);
  output_rule_to_file(p.rules[0], stdout);
  output_program_to_file(p.program.get(), stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "p(X > Y + 1, [a, b], f{x})"
            "p(X > Y + 1, [a, b], f{x}) :-\n  q.\n\n"
            "p(X > Y + 1, [a, b], f{x}) :-\n  q.\n\n");
}

// add_domains_to_program puts domain atoms from #sig p(person) before each body. The fact p(a)
// gains the body person(a), and in q the domain atoms take their own line above p(X).
TEST(Printer, DomainAtomsComeBeforeTheBody) {
  parsed p = parse_text("#sig p(person).\np(a).\nq(X) :- p(X).\n");
  add_domains_to_program(p.program.get());
  EXPECT_EQ(printed(p.program.get()), "p(a) :-\n  person(a).\n\nq(X) :-\n  person(X),\n  p(X).\n\n");
}

// debug_show_program writes to standard error. It shows the label and the head under their own
// headings, terms with FUNCTOR and VARIABLE, the infix comparison as an ATOM with its flags, and a
// directive as one line.
TEST(Printer, DebugDumps) {
  parsed p = parse_text("r1: -a(X) +- not b, X > 1.\n#show a/1.\n");
  testing::internal::CaptureStderr();
  debug_show_program(p.program.get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "RULE\nTYPE: +-\n  NAME:\n"
            "        TERM: FUNCTOR: 'r1'  INFIX: no  VARIABLE: no\n"
            "  HEAD:\n"
            "        TERM: FUNCTOR: 'a'  INFIX: no  VARIABLE: no\n"
            "          TERM: FUNCTOR: 'X'  INFIX: no  VARIABLE: yes\n"
            "  BODY:\n"
            "        TERM: FUNCTOR: 'b'  INFIX: no  VARIABLE: no\n"
            "        ATOM: RELATION: '>'  INFIX: yes  NOT: no  NEG: no\n"
            "          TERM: FUNCTOR: 'X'  INFIX: no  VARIABLE: yes\n"
            "          TERM: FUNCTOR: '1'  INFIX: no  VARIABLE: no\n"
            "DIRECTIVE: #show a/1.\n");
}

// Type 7 is outside the connective table, so rule_connective throws an internal run_error, marked
// for standard error with status 1, rather than returning a connective.
TEST(Printer, UnknownRuleTypeIsAnInternalError) {
  rule r;
  r.type = 7;
  try {
    rule_connective(&r);
    ADD_FAILURE() << "an unknown rule type was printed";
  } catch (const run_error& e) {
    EXPECT_STREQ(e.what(), "***INTERNAL ERROR: unexpected rule type 7");
    EXPECT_EQ(e.kind(), run_error_kind::internal);
    EXPECT_TRUE(e.on_standard_error());
    EXPECT_EQ(e.status(), 1);
  }
}

}  // namespace
