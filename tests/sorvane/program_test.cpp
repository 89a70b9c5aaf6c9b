// Reading CR-Prolog programs and writing the program of one size.
#include <gtest/gtest.h>

#include "sorvane/cr_program.h"
#include "sorvane/size_program.h"

namespace sorvane {
namespace {

// One case: source text holding a single cr-rule, and the name, head, body and variable list
// read_cr_program should take from it; an empty name means the rule is unnamed.
struct cr_case {
  const char* text;
  const char* name;
  const char* head;
  const char* body;
  std::vector<std::string> variables;
};

// The cases cover a newline and blank line after "+-", an empty body, a name with arguments,
// strings holding ":" and "+-", a trailing "%" comment and a disjunctive head with classical
// negation.
TEST(SorvaneReadProgram, TakesCrRulesApart) {
  const cr_case cases[] = {
      {"r1: a +-\n  b.\n\n", "r1", "a", "b", {}},
      {"a +-\n  .\n\n", "", "a", "", {}},
      {"r(X): ab(X) +-\n  p(X), not q(X, Y), r(Y).\n", "r(X)", "ab(X)", "p(X), not q(X, Y), r(Y)",
       {"X", "Y"}},
      // variables of aggregate elements are their own; "_" is anonymous
      {"s: big(X) +- p(X), #count{ Z : q(X, Z) } > 1, t(_, X).", "s", "big(X)",
       "p(X), #count{ Z : q(X, Z) } > 1, t(_, X)", {"X"}},
      {"n(\"X: a+- b\"): a +- p(\"Q\").", "n(\"X: a+- b\")", "a", "p(\"Q\")", {}},
      {"-a(X) v b(X) +- c(X). % note", "", "-a(X) v b(X)", "c(X)", {"X"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cr_program p = read_cr_program(c.text);
    ASSERT_EQ(p.cr_rules.size(), 1u);
    ASSERT_EQ(p.statements.size(), 1u);
    // cr_index 0 ties the single statement to cr_rules[0]; regular statements carry a negative
    // index, which the next test relies on.
    EXPECT_EQ(p.statements[0].cr_index, 0);
    EXPECT_EQ(p.cr_rules[0].name, c.name);
    EXPECT_EQ(p.cr_rules[0].head, c.head);
    EXPECT_EQ(p.cr_rules[0].body, c.body);
    // Variables are compared as an ordered vector, so the third case needs X before Y, and the
    // aggregate case needs X alone.
    EXPECT_EQ(p.cr_rules[0].variables, c.variables);
  }
}

// Statements end at their closing period only: not at the one in "1..3" or "2.5", nor at periods
// inside strings or comments. Text after a block comment on the same line still forms its own
// statement. The last statement, which lacks a period, is kept. "+-" inside arithmetic leaves a
// rule regular.
TEST(SorvaneReadProgram, KeepsRegularStatementsInOrder) {
  cr_program p = read_cr_program(
      "% a comment. with dots\n"
      "p(1..3).\n"
      "q(X) :- p(X), X = 1..2.  %* block. comment *% r :- q(2).\n"
      "s(\"a. b % c\").\n"
      "r1: t +-\n  .\n\n"
      "v(Y) :- q(X), Y = X +- 1.\n"
      "w(2.5) :- s(_).\n"
      "#const n=3.\n"
      "u :- q(X), X > n");
  std::vector<std::string> texts;
  // A cr-rule shows as "<cr>", since only regular statements keep their text, trimmed of comments
  // and surrounding space.
  for (const auto& st : p.statements) texts.push_back(st.cr_index < 0 ? st.text : "<cr>");
  const std::vector<std::string> expected = {
      "p(1..3).", "q(X) :- p(X), X = 1..2.", "r :- q(2).", "s(\"a. b % c\").", "<cr>",
      "v(Y) :- q(X), Y = X +- 1.", "w(2.5) :- s(_).", "#const n=3.", "u :- q(X), X > n"};
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(p.cr_rules.size(), 1u);
  EXPECT_FALSE(p.restricts_show);
  EXPECT_FALSE(p.uses_prefer);
}

// restricts_show comes from a #show of a signature, with spaces allowed around "/", or from a bare
// "#show."; a conditional "#show term : body" does not set it. uses_prefer needs a two-argument
// prefer atom, even with a space before "(". prefers/2, prefer/1, prefer nested as a term and
// prefer inside a string do not count.
TEST(SorvaneReadProgram, NoticesRestrictedShowAndPreferences) {
  const struct {
    const char* text;
    bool restricts_show;
    bool uses_prefer;
  } cases[] = {
      {"a. #show a/0.", true, false},
      {"a. #show -p / 2 .", true, false},
      {"a. #show.", true, false},
      {"a. #show X : p(X).", false, false},
      {"#show p(X) : p(X).", false, false},
      {"prefer(r1, r2).", false, true},
      {"prefer(r(X), r(Y)) :- p(X), p(Y), X < Y.", false, true},
      {"p :- prefer (r1, r2).", false, true},
      {"prefers(r1, r2). prefer(r1). q(prefer(a, b)). p(\"prefer(a,b)\").", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    cr_program p = read_cr_program(c.text);
    EXPECT_EQ(p.restricts_show, c.restricts_show);
    EXPECT_EQ(p.uses_prefer, c.uses_prefer);
  }
}

// Each cr-rule i becomes a choice over sorvane__appl(i,t(...)) guarded by its body, plus a rule
// deriving its head from that atom. t carries the rule's variables: t(X) for rule 0, plain t for
// the ground rule 1. Regular statements stay in place, and with size 2 and exactly, the count
// constraint keeps answer sets with exactly two applied instances.
TEST(SorvaneSizeProgram, AppliesCrRulesThroughBookkeepingAtoms) {
  cr_program p = read_cr_program("p(1..2).\nr(X): ab(X) +- p(X).\nc +- .\n:- not ab(1), not c.\n");
  std::string text = size_program(p, 2, size_bound::exactly, {});
  EXPECT_EQ(text,
            "p(1..2).\n"
            "{ sorvane__appl(0,t(X)) } :- p(X).\n"
            "ab(X) :- p(X), sorvane__appl(0,t(X)).\n"
            "{ sorvane__appl(1,t) }.\n"
            "c :- sorvane__appl(1,t).\n"
            ":- not ab(1), not c.\n"
            "#program base.\n"
            ":- #count{ I,T : sorvane__appl(I,T) } != 2.\n");
}

// With more_than and size 1 the constraint forbids a count of at most 1. Each found applied_set
// becomes one constraint over all its atoms together, so no superset of a found set is produced.
// Because show is restricted, sorvane__appl/2 is shown.
TEST(SorvaneSizeProgram, ExcludesSupersetsAndShowsBookkeepingWhenShowIsRestricted) {
  cr_program p = read_cr_program("a +- .\nb +- .\n#show a/0.\n");
  std::vector<applied_set> found = {{"sorvane__appl(0,t)"},
                                    {"sorvane__appl(1,t)", "sorvane__appl(2,t(\"x\"))"}};
  std::string text = size_program(p, 1, size_bound::more_than, found);
  EXPECT_NE(text.find(":- #count{ I,T : sorvane__appl(I,T) } <= 1.\n"), std::string::npos);
  EXPECT_NE(text.find(":- sorvane__appl(0,t).\n"), std::string::npos);
  EXPECT_NE(text.find(":- sorvane__appl(1,t), sorvane__appl(2,t(\"x\")).\n"), std::string::npos);
  EXPECT_NE(text.find("#show sorvane__appl/2.\n"), std::string::npos);
}

// A program pre-parsed by zivor carries the user's #show choice as facts that
// zivor applies when printing: the bookkeeping atoms are selected there too.
TEST(SorvaneSizeProgram, SelectsBookkeepingForZivorsPrinting) {
  // zivor__hide together with zivor__show marks the program; zivor__hide(1), or a plain #show,
  // leaves it unmarked.
  cr_program marked = read_cr_program("zivor__hide.\nzivor__show(a, 0).\na +- .\n");
  EXPECT_TRUE(marked.selects_printed_atoms);
  EXPECT_FALSE(marked.restricts_show);
  std::string text = size_program(marked, 1, size_bound::exactly, {});
  EXPECT_NE(text.find("#program base.\n"), std::string::npos) << text;
  EXPECT_NE(text.find("zivor__show(sorvane__appl, 2).\n"), std::string::npos) << text;
  // The bookkeeping is selected as a zivor__show fact under "#program base.", and no #show line is
  // written.
  EXPECT_EQ(text.find("#show"), std::string::npos) << text;
  for (const char* unmarked : {"a +- .\n", "zivor__hide(1).\na +- .\n", "a +- .\n#show a/0.\n"}) {
    std::string t = size_program(read_cr_program(unmarked), 1, size_bound::exactly, {});
    EXPECT_EQ(t.find("zivor__show"), std::string::npos) << unmarked;
  }
}

// Only sorvane__appl atoms with arguments count; a longer name sharing the prefix, or appl alone,
// does not.
TEST(SorvaneSizeProgram, RecognisesBookkeepingAtoms) {
  EXPECT_TRUE(is_applied_atom("sorvane__appl(3,t(a,\"b c\"))"));
  EXPECT_FALSE(is_applied_atom("sorvane__applied"));
  EXPECT_FALSE(is_applied_atom("appl(1,t)"));
}

}  // namespace
}  // namespace sorvane
