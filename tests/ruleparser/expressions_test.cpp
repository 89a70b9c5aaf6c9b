// Terms, arithmetic, comparisons, logical connections, aggregates and
// literals as the recognizers build them.
#include <gtest/gtest.h>

#include "parse_helpers.h"
#include "ruleparser/recognizers.h"
#include "support/case_names.h"

namespace {

// A statement parsed on its own, with the shape string that shape renders for its first head
// literal.
struct shape_case {
  const char* text;      // one statement
  const char* expected;  // shape of its first head literal
};

class LiteralShape : public testing::TestWithParam<shape_case> {};

// Exactly one rule must come out; p.out holds the parser's messages and is shown when that fails.
TEST_P(LiteralShape, IsBuiltAsExpected) {
  parsed p = parse_text(GetParam().text);
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  ASSERT_FALSE(p.rules[0]->head.empty());
  EXPECT_EQ(shape(p.rules[0]->head[0].get()), GetParam().expected);
}

// Shapes write each operator as a prefix function of its operands: "a - b - c" becomes
// -(-(a,b),c), left-associative, while "2 ** 3 ** 2" nests to the right as **(2,**(3,2)). Brackets
// keep a node of their own, written "(", and a list is written "[". Aggregate bounds follow the
// brace text as (lower,upper), empty when absent. Inside braces a block comment is blanked to the
// same width, while "% }" stays as text. Each case is named by its text.
INSTANTIATE_TEST_SUITE_P(
    Grammar, LiteralShape,
    testing::Values(
        // atoms and terms
        shape_case{"p(X).", "p(X)"}, shape_case{"p (X).", "p(X)"},
        shape_case{"p(\"a b\", c).", "p(\"a b\",c)"},
        shape_case{"p(f(X, g(1)), _Y, _).", "p(f(X,g(1)),_Y,_)"},
        shape_case{"-p(a).", "-p(a)"}, shape_case{"NOT p.", "not p"},
        shape_case{"not_p.", "not_p"}, shape_case{"nothing.", "nothing"},
        shape_case{"not -p(X).", "not -p(X)"},
        // numbers
        shape_case{"p(-3).", "p(-3)"}, shape_case{"p(1.5).", "p(1.5)"},
        shape_case{"p(X-3).", "p(-(X,3))"}, shape_case{"p(X - -3).", "p(-(X,-3))"},
        shape_case{"p(0x1F, 0o17, 0b101).", "p(0x1F,0o17,0b101)"},
        // unary minus, power, absolute value, tuples, strings with escapes
        shape_case{"p(- 3).", "p(-3)"}, shape_case{"p(-X).", "p(-(X))"},
        shape_case{"p(- -X).", "p(-(-(X)))"}, shape_case{"p(X * -Y).", "p(*(X,-(Y)))"},
        shape_case{"p(-X + 4).", "p(+(-(X),4))"},
        shape_case{"p(2 ** 3 ** 2).", "p(**(2,**(3,2)))"},
        shape_case{"p(2 * X ** 2).", "p(*(2,**(X,2)))"},
        shape_case{"p(|X - 1|).", "p(|(-(X,1)))"}, shape_case{"p(||X|-|Y||).", "p(|(-(|(X),|(Y))))"},
        shape_case{"p((1, a), (X)).", "p(((1,a),((X))"},
        shape_case{"p(\"a\\\"b\\\\\", \"\\n\").", "p(\"a\\\"b\\\\\",\"\\n\")"},
        shape_case{"p(a', X').", "p(a',X')"},
        // arithmetic: left-associative, levels, brackets
        shape_case{"p(a - b - c).", "p(-(-(a,b),c))"},
        shape_case{"p(a - b + c).", "p(+(-(a,b),c))"},
        shape_case{"p(a / b * c).", "p(*(/(a,b),c))"},
        shape_case{"p(a - b * c - d).", "p(-(-(a,*(b,c)),d))"},
        shape_case{"p(a * (b - c)).", "p(*(a,((-(b,c))))"},
        shape_case{"p(2 * mod).", "p(*(2,mod))"},
        shape_case{"p(X mod 3, X MOD 3, X #mod 3, X #MOD 3).",
                   "p(mod(X,3),mod(X,3),#mod(X,3),#mod(X,3))"},
        shape_case{"p(mod(X, 3)).", "p(mod(X,3))"},
        // intervals, pools, lists
        shape_case{"p(1..n).", "p(..(1,n))"}, shape_case{"p(1 .. 5).", "p(..(1,5))"},
        shape_case{"p(1..5).", "p(..(1,5))"}, shape_case{"p(a;b;c).", "p(;(a,;(b,c)))"},
        shape_case{"p([p/2]).", "p([(/(p,2)))"}, shape_case{"p([a, b, c]).", "p([(a,b,c))"},
        // comparisons and logical connections in arguments
        shape_case{"p(X > Y+1).", "p(>(X,+(Y,1)))"},
        shape_case{"p(X>Y #\\/ Z<=3).", "p(#\\/(>(X,Y),<=(Z,3)))"},
        shape_case{"p(X>Y -> Z>3).", "p(->(>(X,Y),>(Z,3)))"},
        shape_case{"p(X/\\Y).", "p(/\\(X,Y))"},
        shape_case{"p(a = b \\/ c = d \\/ e = f).", "p(\\/(=(a,b),\\/(=(c,d),=(e,f))))"},
        shape_case{"p([X > 1, Y #!= 2]).", "p([(>(X,1),#!=(Y,2)))"},
        shape_case{"p((X > 1 #/\\ Y < 2)).", "p(((#/\\(>(X,1),<(Y,2))))"},
        shape_case{"p(sum([st/2], >=, 10)).", "p(sum([(/(st,2)),>=,10))"},
        // equivalence, with and without "#", wherever connections parse
        shape_case{"p(X > 1 <=> Y < 2).", "p(<=>(>(X,1),<(Y,2)))"},
        shape_case{"p(X>1#<=>Y<2).", "p(#<=>(>(X,1),<(Y,2)))"},
        shape_case{"p([X > 1 <=> Y < 2]).", "p([(<=>(>(X,1),<(Y,2))))"},
        shape_case{"p((A=1 <=> B=2) #\\/ C=3).", "p(#\\/(((<=>(=(A,1),=(B,2))),=(C,3)))"},
        shape_case{"p(A=1 #\\/ B=2 <=> C=3).", "p(#\\/(=(A,1),<=>(=(B,2),=(C,3))))"},
        shape_case{"p(A<=B).", "p(<=(A,B))"}, shape_case{"p(A #<= B).", "p(#<=(A,B))"},
        // a comparison followed by a negative number keeps its reading
        shape_case{"p(X<-1).", "p(<(X,-1))"}, shape_case{"p(X#<-1).", "p(#<(X,-1))"},
        shape_case{"p(X>1 <- Y>2).", "p(<-(>(X,1),>(Y,2)))"},
        // comparison atoms at literal level
        shape_case{"X > Y+1 :- q(X, Y).", ">(X,+(Y,1))"},
        shape_case{"a = b = c :- q.", "=(a,=(b,c))"},
        // aggregates and brace texts
        shape_case{"1{p(X):q(X)}2.", "{p(X):q(X)}(1,2)"},
        shape_case{"1 { p(X) } 2.", " { p(X) }(1,2)"},
        shape_case{"{a; b}.", "{a; b}(,)"},
        shape_case{"{a /* } */ ; b % }\n}.", "{a         ; b % }\n}(,)"},
        shape_case{"{p(\"}\")}.", "{p(\"}\")}(,)"},
        shape_case{"2 < #count{X:p(X)} :- q.", "<(2,#count({X:p(X)}))"},
        shape_case{"N = #sum{X:p(X)} :- q(N).", "=(N,#sum({X:p(X)}))"}),
    ztest::named_by([](const shape_case& c) { return c.text; }));

// "not" is a keyword only before a non-alphanumeric, and case does not matter: "not_done" and
// "nothing" stay atoms, "NOT q" is negated, and "not(r)" keeps its parentheses.
TEST(Literals, NotKeywordNeedsAFollowingNonAlphanumeric) {
  parsed p = parse_text(":- not p, not_done, nothing, NOT q, not(r).");
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  std::vector<std::string> body;
  for (const item_ptr& lit : p.rules[0]->body) body.push_back(shape(lit.get()));
  EXPECT_EQ(body, (std::vector<std::string>{"not p", "not_done", "nothing", "not q", "not(r)"}));
}

// A function whose argument is a brace text is a term marked to skip parentheses, and its single
// argument, the brace text, is not a term.
TEST(Literals, FunctionWithBraceArgumentSkipsParentheses) {
  parsed p = parse_text("a :- #count{X:p(X)} = 1.");
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  const item* count = p.rules[0]->body[0]->args[0].get();
  EXPECT_EQ(count->relation, "#count");
  EXPECT_EQ(count->skip_parentheses, 1);
  EXPECT_EQ(count->is_term, 1);
  ASSERT_EQ(count->arity(), 1);
  EXPECT_EQ(count->args[0]->is_term, 0);
}

// The flags are checked per argument. "[a]" and "(b)" differ only in arglist_end. The pool and the
// interval skip parentheses. A lone ">" is a constant term, while the body comparison is infix and
// not a term.
TEST(Literals, NodeFlagsFollowTheirShape) {
  parsed p = parse_text("p(X, [a], (b), c+d, a;b, 1..2, >) :- X > 1.");
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  const item* atom = p.rules[0]->head[0].get();
  EXPECT_EQ(atom->is_term, 1);
  EXPECT_EQ(atom->args[0]->is_variable, 1);
  EXPECT_EQ(atom->args[1]->is_parenthesis, 1);
  EXPECT_EQ(atom->args[1]->arglist_end, ']');
  EXPECT_EQ(atom->args[2]->arglist_end, ')');
  EXPECT_EQ(atom->args[3]->is_infix, 1);
  EXPECT_EQ(atom->args[4]->skip_parentheses, 1);
  EXPECT_EQ(atom->args[5]->skip_parentheses, 1);
  EXPECT_EQ(atom->args[6]->is_term, 1);  // a comparison operator as a constant
  EXPECT_EQ(atom->args[6]->is_infix, 0);
  const item* comparison = p.rules[0]->body[0].get();
  EXPECT_EQ(comparison->is_infix, 1);
  EXPECT_EQ(comparison->is_term, 0);
}

// Texts where no literal starts: the rule parser does not model the
// statement, which is kept as written (with its place), and the input goes on.
class NotALiteral : public testing::TestWithParam<const char*> {};

TEST_P(NotALiteral, IsKeptAsWrittenAndTheInputGoesOn) {
  parsed p = parse_text(std::string("ok.\n") + GetParam() + "\nlater.\n");
  ASSERT_EQ(p.rules.size(), 3u) << p.out;
  EXPECT_EQ(shape(p.rules[0]->head[0].get()), "ok");
  EXPECT_EQ(p.rules[1]->type, RULE_VERBATIM);
  EXPECT_EQ(p.rules[1]->source, GetParam());
  EXPECT_EQ(p.rules[1]->line, 2);
  EXPECT_EQ(p.rules[1]->col, 1);
  EXPECT_EQ(shape(p.rules[2]->head[0].get()), "later");
  EXPECT_EQ(p.out, "");
}

// Each text has some piece that, as these tests require, starts no literal: a bracketed body, an
// unclosed brace, an empty body, a bare variable, and the like.
INSTANTIATE_TEST_SUITE_P(Grammar, NotALiteral,
                         testing::Values("a :- (X > Y).", "a :- 1{b.", "a :- .", "X.", "(a).",
                                         "a :- b, [c].", "a ; b.", "a :- not not b.",
                                         "p(X) :- X = 1..3, q(X).", "a :- b : c.", "{ p(X) : q(X) } = 2."),
    ztest::named_by([](const char* text) { return text; }));

}  // namespace

namespace {

// Runs check on a statement buffer that holds `text`, a statement of the
// input "mem" starting on its line 1; checks compare positions.
template <class Check>
void on_text(const std::string& text, Check check) {
  // The load below names input 0, which this assignment makes "mem".
  source_files.assign({"mem"});
  statement_buffer buffer;
  buffer.load(text, 0, 1, 1);
  // check receives buff_start, where the buffer holds the loaded text, not a pointer into the
  // string argument.
  check(buff_start);
}

// Each recognizer returns the position after its match, or nullptr. For " #<=>" that is s + 5: one
// blank plus four characters. The high-precedence recognizer rejects the operator, and the
// low-precedence one takes it.
TEST(Lexer, OperatorsTakeTheLongestMatch) {
  on_text(" #<=> x", [](char* s) {
    item_ptr op;
    char* end = recognizeMultiCharOP(s, op);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(op->relation, "#<=>");
    EXPECT_EQ(recognizeOP_highPrec(s, op), nullptr);
    EXPECT_EQ(recognizeOP_lowPrec(s, op), s + 5);
  });
  on_text("\\=1", [](char* s) {
    item_ptr op;
    // The match ends at s + 2, before the "1", so only "\=" is taken.
    EXPECT_EQ(recognizeMultiCharOP(s, op), s + 2);
    EXPECT_EQ(op->relation, "\\=");
  });
  on_text("=<", [](char* s) {
    item_ptr op;
    EXPECT_NE(recognizeOP_highPrec(s, op), nullptr);
    EXPECT_EQ(op->relation, "=<");
  });
}

TEST(Lexer, EndOfTheStatementReadsAsNul) {
  on_text("ab", [](char* s) {
    // to_read holds the loaded length, and at least five NUL bytes follow the text, so lookahead
    // up to s[6] reads '\0' instead of running past the end.
    EXPECT_EQ(to_read, 2);
    EXPECT_EQ(std::string(s), "ab");
    for (int k = 2; k < 7; ++k) EXPECT_EQ(s[k], '\0') << k;
    EXPECT_EQ(skipBlanks(s + 2), s + 2);
  });
}

TEST(Lexer, CommentsAndBlanks) {
  on_text("  /* x */ % y\n\t z", [](char* s) {
    EXPECT_FALSE(isCommentStart(s));
    EXPECT_TRUE(isCommentStart(s + 2));
    EXPECT_EQ(skipComments(s + 2), s + 10);
    EXPECT_EQ(*skipBlanks(s), 'z');
  });
  // A block comment that is never closed runs to the end of the statement.
  on_text("/* never closed", [](char* s) { EXPECT_EQ(*skipBlanks(s), '\0'); });
  // "%*" comments nest: the first "*%" closes the inner one and the second closes the outer, then
  // "%*x*%" is skipped, leaving 'z'.
  on_text("%* a %* nested *% still *% %*x*%z", [](char* s) { EXPECT_EQ(*skipBlanks(s), 'z'); });
}

TEST(Lexer, BraceTextNeedsItsClosingBrace) {
  on_text(" {a. b", [](char* s) {
    item_ptr text;
    // A brace text without its closing brace fails as a whole instead of running to the end.
    EXPECT_EQ(recognizeDelimitedString(s, '{', '}', true, text), nullptr);
  });
}

TEST(Lexer, PositionCountsLinesAndColumnsBeforeIt) {
  on_text("a\nb\n\ncd", [](char* s) {
    EXPECT_EQ(position_in_buffer(s + 5).line, 4);
    EXPECT_EQ(position_in_buffer(s + 6).col, 2);
    EXPECT_EQ(position_in_buffer(s).line, 1);
    EXPECT_EQ(position_in_buffer(s).col, 1);
  });
}

TEST(Lexer, NullPositionFailsAtOnce) {
  item_ptr i;
  // A null position returns nullptr at once and leaves the out item unset.
  EXPECT_EQ(recognizeExtLit(nullptr, i), nullptr);
  EXPECT_EQ(recognizeSingleChar(nullptr, 'a'), nullptr);
  EXPECT_EQ(recognizeWord(nullptr, "not"), nullptr);
  EXPECT_EQ(i, nullptr);
}

}  // namespace
