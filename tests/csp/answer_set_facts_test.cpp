// The atoms of an answer set as Prolog facts: every form of the grounder's
// terms in canonical quoted form, read back by the Prolog system as the same
// terms; unreadable atoms; terms nested deeper than any stack would allow.
#include "csp/answer_set_facts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/run.h"
#include "util/prolog_syntax.h"

namespace {

// The facts written for text, in the given form.
std::string converted(const std::string& text, fact_form form = fact_form::plain) {
  return prolog_facts(read_answer_set_facts(text), form);
}

struct form_case {
  const char* atom;  // as the grounder prints it
  const char* fact;  // as written for Prolog
};

const form_case FORMS[] = {
    {"p", "p."},
    {"p(a,1,-3)", "p(a,1,-3)."},
    {"p(-0)", "p(0)."},
    {"p(\"it's\")", "p(zivor__str('it\\'s'))."},
    {"p(\"a\\\"b\")", "p(zivor__str('a\"b'))."},
    {"p(\"back\\\\slash\")", "p(zivor__str('back\\\\slash'))."},
    {"p(\"two\\nlines\")", "p(zivor__str('two\\nlines'))."},
    {"p(\"tab\there\")", "p(zivor__str('tab\\there'))."},
    {"p(\"caf\xc3\xa9\")", "p(zivor__str('caf\\xE9\\'))."},
    // A byte that is no well-formed UTF-8 is read as its Latin-1 character.
    {"p(\"caf\xe9\")", "p(zivor__str('caf\\xE9\\'))."},
    {"p(\"\")", "p(zivor__str(''))."},
    {"p(abc,\"abc\")", "p(abc,zivor__str(abc))."},
    {"p(x',_y,x'')", "p('x\\'','_y','x\\'\\'')."},
    {"-p(a)", "-(p(a))."},
    {"p(-a,-f(1),-(1,2))", "p(-(a),-(f(1)),-(','(1,2)))."},
    {"p((1,2))", "p(','(1,2))."},
    {"p((1,2,3))", "p(zivor__tuple(1,2,3))."},
    {"p((a,))", "p(zivor__tuple(a))."},
    {"p(())", "p(zivor__tuple)."},
    {"p(((1,2),3))", "p(','(','(1,2),3))."},
    {"p(#sup,#inf)", "p('#sup','#inf')."},
    {"p(zivor__num(\"5000000000\"))", "p(5000000000)."},
    {"p(zivor__num(\"-123456789012345678901234567890\"))", "p(-123456789012345678901234567890)."},
    {"p(zivor__num(\"007\"))", "p(7)."},
    {"p(zivor__num(\"2.5\"))", "p(zivor__dec(25,1))."},
    {"p(zivor__num(\"-0.125\"))", "p(zivor__dec(-125,3))."},
    {"p(zivor__num(\"10.50\"))", "p(zivor__dec(1050,2))."},
    {"p(zivor__num(\"1e5\"))", "p(zivor__num(zivor__str('1e5')))."},
    {"p(zivor__num(abc))", "p(zivor__num(abc))."},
    {"required(zivor__gt(v(\"a'). :- shell('touch x'). x('\"),1))",
     "required(zivor__gt(v(zivor__str('a\\'). :- shell(\\'touch x\\'). x(\\'')),1))."},
    {"  p( a , ( 1 , 2 ) ) ", "p(a,','(1,2))."},
};

TEST(AnswerSetFacts, EveryFormInCanonicalQuotedForm) {
  for (const auto& c : FORMS)
    EXPECT_EQ(converted(std::string(c.atom) + ".\n"), std::string(c.fact) + "\n") << c.atom;
}

TEST(AnswerSetFacts, WrappedFormForPrologPrograms) {
  EXPECT_EQ(converted("cspvar(x,0,3).\n%* a comment\n\nsolve(1).\n", fact_form::wrapped),
            "zivor__fact(cspvar(x,0,3)).\nzivor__fact(solve(1)).\n");
}

// The Prolog system reads every fact written as the term that was meant:
// what it writes back (writeq) reads as the same tree.
TEST(AnswerSetFacts, PrologReadsTheSameTerms) {
  std::string text;
  for (const auto& c : FORMS) text += std::string(c.atom) + ".\n";
  answer_set_facts facts = read_answer_set_facts(text);
  ztest::scratch_dir dir;
  std::string file = dir.path() + "/facts.pl";
  FILE* fp = std::fopen(file.c_str(), "w");
  std::fputs(prolog_facts(facts, fact_form::wrapped).c_str(), fp);
  std::fputs(":- forall(zivor__fact(F), (writeq(F), nl)), halt.\n", fp);
  std::fclose(fp);
  auto r = ztest::run(ztest::q(ztest::helpers_dir() + "/sicstus") + " -l " + ztest::q(file));
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = ztest::lines(r.out);
  ASSERT_EQ(lines.size(), facts.atoms.size()) << r.out;
  for (size_t i = 0; i < lines.size(); ++i) {
    terms::term_tree back;
    terms::prolog_reader reader(lines[i]);
    size_t root = reader.read_term(back, 1200);
    EXPECT_TRUE(reader.at_end()) << lines[i];
    EXPECT_TRUE(terms::equal_terms(facts.tree, facts.atoms[i], back, root))
        << FORMS[i].atom << " came back as " << lines[i];
  }
}

TEST(AnswerSetFacts, UnreadableAtoms) {
  // Constraint atoms must be read; other atoms cannot be data of the
  // constraint problem and are left out.
  for (const char* bad : {"cspvar(\"open,0,1).", "required(zivor__gt(x,1)", "cspvar(X,0,1).",
                          "label_option(\"\\q\").", "cspdomain(fd). extra."}) {
    try {
      read_answer_set_facts(std::string("p.\n") + bad + "\n");
      ADD_FAILURE() << "accepted " << bad;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(std::string("***Cannot read the constraint atom ") + bad, 0), 0u)
          << e.what();
    }
  }
  EXPECT_EQ(converted("p(1.5).\nq(\"open).\nr(X).\ncspvar(x,0,1).\n"), "cspvar(x,0,1).\n");
}

TEST(AnswerSetFacts, MissingFileIsTheOpenError) {
  EXPECT_THROW(read_answer_set_fact_file("/nonexistent/facts"), std::runtime_error);
}

// Nesting depth is bounded only by memory: 200,000 levels of functions and
// of tuples convert, and the result is exact.
TEST(AnswerSetFacts, DeeplyNestedTerms) {
  const int depth = 200000;
  std::string atom, fact;
  for (int i = 0; i < depth; ++i) atom += "f(";
  atom += "\"x\"";
  atom += std::string(depth, ')');
  for (int i = 0; i < depth; ++i) fact += "f(";
  fact += "zivor__str(x)" + std::string(depth, ')');
  EXPECT_EQ(converted("p(" + atom + ").\n"), "p(" + fact + ").\n");
  std::string tuples;
  for (int i = 0; i < depth; ++i) tuples += "(1,";
  tuples += "2" + std::string(depth, ')');
  std::string nested;
  for (int i = 0; i < depth; ++i) nested += "','(1,";
  nested += "2" + std::string(depth, ')');
  EXPECT_EQ(converted("q(" + tuples + ").\n"), "q(" + nested + ").\n");
}

}  // namespace
