// Prolog text of terms: reading with operators, writing as writeq/1 does,
// canonically and in the answer-set language; escapes; syntax errors;
// terms nested far deeper than a call stack would allow.
#include "util/prolog_syntax.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run.h"

namespace {

using terms::term_style;

// The texts of one term in each of the four styles.
struct written {
  std::string prolog, canonical, answer_set, user_text;
};

// Reads text as one term and writes its root in every style; the at_end check makes any unread
// text after the term fail the test.
written write_all(const std::string& text) {
  terms::term_tree tree;
  terms::prolog_reader reader(text);
  // 1200 is the highest Prolog operator priority, so any operator may head the term.
  size_t root = reader.read_term(tree, 1200);
  EXPECT_TRUE(reader.at_end()) << text;
  return {terms::write_term_text(tree, root, term_style::prolog),
          terms::write_term_text(tree, root, term_style::canonical),
          terms::write_term_text(tree, root, term_style::answer_set),
          terms::write_term_text(tree, root, term_style::user_text)};
}

struct text_case {
  const char* read;
  const char* prolog;     // as writeq/1 of SWI-Prolog writes it
  const char* canonical;  // without operators
  const char* answer_set;
  // A null value tells ReadsAndWritesInEachStyle to expect the answer_set text here too.
  const char* user_text = nullptr;  // when it differs from answer_set
};

// In the Prolog style a relation keeps a blank before a negative operand, and a minus applied to a
// number is written "- 1" so it does not read back as the number -1; the user style drops those
// blanks. The answer-set style writes 1r3 as rat(1,3), zivor__str as a quoted string, zivor__tuple
// as a bracketed tuple (one element with a trailing comma) and zivor__dec(-125,3) as -0.125, that
// is -125 over 10 to the third. 0'a is the code 97, and 007 is 7.
const text_case CASES[] = {
    {"x=3", "x=3", "=(x,3)", "x=3"},
    {"q(1)=5", "q(1)=5", "=(q(1),5)", "q(1)=5"},
    {"z >= 2", "z>=2", ">=(z,2)", "z>=2"},
    {"w= -4", "w= -4", "=(w,-4)", "w= -4", "w=-4"},
    // A relation's negative operand: Prolog needs the blank, users do not.
    {"y=< -1", "y=< -1", "=<(y,-1)", "y=< -1", "y=<-1"},
    {"y>= -2.5", "y>= -2.5", ">=(y,-2.5)", "y>= -2.5", "y>=-2.5"},
    {"- (y*x)+z=<0", "- (y*x)+z=<0", "=<(+(-(*(y,x)),z),0)", "- (y*x)+z=<0", "-(y*x)+z=<0"},
    {"x+y< -1r3", "x+y< -1r3", "<(+(x,y),-1r3)", "x+y<rat(-1,3)"},
    {"x=\\= -1", "x=\\= -1", "=\\=(x,-1)", "x=\\= -1", "x=\\=-1"},
    {"y= -x", "y= -x", "=(y,-(x))", "y= -x", "y=-x"},
    {"(y= -1r6+1r2*x)", "y= -1r6+1r2*x", "=(y,+(-1r6,*(1r2,x)))", "y=rat(-1,6)+rat(1,2)*x",
     "y=rat(-1,6)+rat(1,2)*x"},
    {"y>=0", "y>=0", ">=(y,0)", "y>=0"},
    {"y> -0.0", "y> -0.0", ">(y,-0.0)", "y>0.0"},
    {"x=rat(1,3)", "x=rat(1,3)", "=(x,rat(1,3))", "x=rat(1,3)"},
    {"y=rat(-1,2)+rat(1,2)*x", "y=rat(-1,2)+rat(1,2)*x", "=(y,+(rat(-1,2),*(rat(1,2),x)))",
     "y=rat(-1,2)+rat(1,2)*x"},
    {"1-(2-3)", "1-(2-3)", "-(1,-(2,3))", "1-(2-3)"},
    {"1-2-3", "1-2-3", "-(-(1,2),3)", "1-2-3"},
    {"a- -1", "a- -1", "-(a,-1)", "a- -1"},
    {"- 1", "- 1", "-(1)", "- 1"},
    {"-(1)", "- 1", "-(1)", "- 1"},
    {"-(-(1))", "- - 1", "-(-(1))", "- - 1"},
    {"-a", "-a", "-(a)", "-a"},
    {"- (a=b)", "- (a=b)", "-(=(a,b))", "- (a=b)", "-(a=b)"},
    {"-xor(1)", "-xor(1)", "-(xor(1))", "-xor(1)"},
    {"-(xor)", "- (xor)", "-(xor)", "-xor"},
    {"(-)=a", "(-)=a", "=(-,a)", "\"-\"=a"},
    {"f(:-, -, [])", "f(:-,-,[])", "f(:-,-,[])", "f(\":-\",\"-\",[])"},
    {"a:-b,c;d->e", "a:-b,c;d->e", ":-(a,;(','(b,c),->(d,e)))", "a:-(b,c);d->e"},
    {"a mod (b mod c)", "a mod (b mod c)", "mod(a,mod(b,c))", "a mod (b mod c)"},
    {"x=\\=y", "x=\\=y", "=\\=(x,y)", "x=\\=y"},
    {"a=..b", "a=..b", "=..(a,b)", "a=..b"},
    {"\\+ \\+a", "\\+ \\+a", "\\+(\\+(a))", "\\+ \\+a"},
    {"[a,b|T]", "[a,b|T]", "[a,b|T]", "[a,b|T]"},
    {"{a,b}", "{a,b}", "{','(a,b)}", "{(a,b)}"},
    {"'My var'", "'My var'", "'My var'", "\"My var\""},
    {"zivor__str('it\\'s')=3", "zivor__str('it\\'s')=3", "=(zivor__str('it\\'s'),3)", "\"it's\"=3"},
    {"zivor__str('a\"b\\\\c\\nd')", "zivor__str('a\"b\\\\c\\nd')", "zivor__str('a\"b\\\\c\\nd')",
     "\"a\\\"b\\\\c\\nd\""},
    {"v(zivor__str(x),(1,2),zivor__tuple(a,b,c),zivor__tuple(a),zivor__tuple)",
     "v(zivor__str(x),(1,2),zivor__tuple(a,b,c),zivor__tuple(a),zivor__tuple)",
     "v(zivor__str(x),','(1,2),zivor__tuple(a,b,c),zivor__tuple(a),zivor__tuple)",
     "v(\"x\",(1,2),(a,b,c),(a,),())"},
    {"p('#sup','#inf','x\\'',zivor__dec(-125,3),zivor__dec(25,1))",
     "p('#sup','#inf','x\\'',zivor__dec(-125,3),zivor__dec(25,1))",
     "p('#sup','#inf','x\\'',zivor__dec(-125,3),zivor__dec(25,1))", "p(#sup,#inf,x',-0.125,2.5)"},
    {"'caf\\xE9\\'", "'caf\\xE9\\'", "'caf\\xE9\\'", "\"caf\xc3\xa9\""},
    {"caf\xc3\xa9", "'caf\\xE9\\'", "'caf\\xE9\\'", "\"caf\xc3\xa9\""},
    {"'caf\xe9'", "'caf\\xE9\\'", "'caf\\xE9\\'", "\"caf\xc3\xa9\""},
    {"'\\x1F600\\'", "'\\x1F600\\'", "'\\x1F600\\'", "\"\xf0\x9f\x98\x80\""},
    {"'\\U0001F600\\u00e9'", "'\\x1F600\\\\xE9\\'", "'\\x1F600\\\\xE9\\'",
     "\"\xf0\x9f\x98\x80\xc3\xa9\""},
    {"'tab\\tand\\x7\\'", "'tab\\tand\\x7\\'", "'tab\\tand\\x7\\'", "\"tab\tand\a\""},
    {"'it''s'", "'it\\'s'", "'it\\'s'", "it's"},
    {"'It''s'", "'It\\'s'", "'It\\'s'", "\"It's\""},
    {"5000000000000000000000", "5000000000000000000000", "5000000000000000000000",
     "5000000000000000000000"},
    {"[1.0e-5, 1.0Inf, -1.5NaN, 1r3, 0'a, 007, 2.5E3]", "[1.0e-5,1.0Inf,-1.5NaN,1r3,97,7,2.5E3]",
     "[1.0e-5,1.0Inf,-1.5NaN,1r3,97,7,2.5E3]", "[1.0e-5,1.0Inf,-1.5NaN,rat(1,3),97,7,2.5E3]"},
    {"X = _Y", "X=_Y", "=(X,_Y)", "X=_Y"},
    {"\"codes\"", "\"codes\"", "\"codes\"", "\"codes\""},
    {"/* comment */ a % to the end\n = b", "a=b", "=(a,b)", "a=b"},
};

TEST(PrologSyntax, ReadsAndWritesInEachStyle) {
  for (const auto& c : CASES) {
    written w = write_all(c.read);
    EXPECT_EQ(w.prolog, c.prolog) << c.read;
    EXPECT_EQ(w.canonical, c.canonical) << c.read;
    EXPECT_EQ(w.answer_set, c.answer_set) << c.read;
    // The user style falls back to the answer-set text when the case gives none.
    EXPECT_EQ(w.user_text, c.user_text ? c.user_text : c.answer_set) << c.read;
  }
}

// What is written in the Prolog styles reads back as the same term.
TEST(PrologSyntax, WrittenTextReadsBackAsTheSameTerm) {
  // Only the two Prolog styles are read back; the answer-set and user styles are not checked here.
  for (const auto& c : CASES) {
    terms::term_tree tree;
    size_t root = terms::prolog_reader(c.read).read_term(tree, 1200);
    for (term_style style : {term_style::prolog, term_style::canonical}) {
      std::string text = terms::write_term_text(tree, root, style);
      terms::term_tree back;
      terms::prolog_reader reader(text);
      size_t again = reader.read_term(back, 1200);
      EXPECT_TRUE(reader.at_end()) << text;
      // The trees are compared as terms, not as text, so "-(1)" and "- 1" count as the same.
      EXPECT_TRUE(terms::equal_terms(tree, root, back, again)) << c.read << " -> " << text;
    }
  }
}

// SWI-Prolog reads what is written as writeq/1 would, as the same term:
// both write it canonically alike.
TEST(PrologSyntax, PrologSystemReadsTheWrittenText) {
  // One fact t((...)) per case; the double brackets let a term headed by an operator of priority
  // above 999, such as :- or the comma, stand as a single argument.
  std::string program;
  std::vector<std::string> expected;
  for (const auto& c : CASES) {
    // Variables, strings (code lists there) and the spelling of numbers are
    // the system's own.
    if (std::string(c.read).find_first_of("XT\"0") != std::string::npos) continue;
    terms::term_tree tree;
    size_t root = terms::prolog_reader(c.read).read_term(tree, 1200);
    program += "t((" + terms::write_term_text(tree, root, term_style::prolog) + ")).\n";
    expected.push_back(terms::write_term_text(tree, root, term_style::canonical));
  }
  // Prints every fact's term canonically, one per line, then ends the system.
  program += ":- forall(t(T), (write_canonical(T), nl)), halt.\n";
  ztest::scratch_dir dir;
  // LANG=C keeps the locale fixed, -q keeps informational messages off the output, and standard
  // input from /dev/null means nothing waits for input.
  auto r = ztest::run("LANG=C swipl -q " + ztest::q(dir.write("p.pl", program)) + " < /dev/null");
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = ztest::lines(r.out);
  // One line per fact, in the order the facts were written.
  ASSERT_EQ(lines.size(), expected.size()) << r.out << r.err;
  for (size_t i = 0; i < lines.size(); ++i) {
    terms::term_tree a, b;
    // Both canonical texts are read back and compared as terms, so differences in spelling between
    // the two writers do not count.
    size_t ra = terms::prolog_reader(lines[i]).read_term(a, 1200);
    size_t rb = terms::prolog_reader(expected[i]).read_term(b, 1200);
    EXPECT_TRUE(terms::equal_terms(a, ra, b, rb)) << lines[i] << " vs " << expected[i];
  }
}

// The fact style's text of a constraint, as the text style shows it.
TEST(PrologSyntax, AnswerSetTextAsUsersWriteIt) {
  // The blank a relation keeps before a negative operand is dropped, as in the user_text column of
  // CASES.
  EXPECT_EQ(terms::answer_set_text_as_user_text("y=< -1"), "y=<-1");
  EXPECT_EQ(terms::answer_set_text_as_user_text("\"It's\"+(1,a)>= -2.5"), "\"It's\"+(1,a)>=-2.5");
  EXPECT_EQ(terms::answer_set_text_as_user_text("x=rat(-1,6)+rat(1,2)*y"), "x=rat(-1,6)+rat(1,2)*y");
  // Text that is no term stays as it is.
  EXPECT_EQ(terms::answer_set_text_as_user_text("w=-4"), "w=-4");
  // Text that does not read as a term is returned unchanged.
  EXPECT_EQ(terms::answer_set_text_as_user_text("f(a"), "f(a");
}

TEST(PrologSyntax, ClausesOneByOne) {
  // Two clauses spread over several lines, with a comment between them; each call returns one
  // clause without its closing period.
  terms::prolog_reader reader("skip_solution([\n ( a, 1 )\n, ( b>=2 )\n]).\n% done\nnext(x).\n");
  terms::term_tree tree;
  size_t root;
  ASSERT_TRUE(reader.next_clause(tree, root));
  EXPECT_EQ(terms::write_term_text(tree, root, term_style::prolog), "skip_solution([(a,1),b>=2])");
  ASSERT_TRUE(reader.next_clause(tree, root));
  EXPECT_EQ(terms::write_term_text(tree, root, term_style::prolog), "next(x)");
  // The trailing text after the last clause holds no clause, so the third call returns false.
  EXPECT_FALSE(reader.next_clause(tree, root));
}

TEST(PrologSyntax, SyntaxErrorsNameTheLine) {
  // Each bad text must either raise syntax_error or leave text unread after the term.
  for (const char* bad : {"f(a", "'open", "a b", "- xor", "[a|b|c]", "a = = b", "f(a,)", "x=<", "a=b=c",
                          "'\\q'", "'\\x\\'", "'\\u12'", "'\\UD800DC00'", "\"line\nbreak\"", "/* open", "f(:- a)", ")"}) {
    terms::term_tree tree;
    terms::prolog_reader reader(std::string("\n") + bad);
    try {
      reader.read_term(tree, 1200);
      EXPECT_FALSE(reader.at_end()) << bad;
    } catch (const terms::syntax_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line 2: ", 0), 0u) << e.what();
    }
  }
  // Two terms without a period between them are a syntax error for next_clause.
  terms::prolog_reader reader("a(1) b(2).");
  terms::term_tree tree;
  size_t root;
  EXPECT_THROW(reader.next_clause(tree, root), terms::syntax_error);
}

// A term stops before the first token that cannot continue it.
TEST(PrologSyntax, ReadingStopsWhereTheTermEnds) {
  terms::term_tree tree;
  terms::prolog_reader reader("x(1)=-4");
  // 699 is below the priority of = (700), so reading stops before "=" and leaves the reader at
  // position 4, just past "x(1)".
  size_t name = reader.read_term(tree, 699);
  EXPECT_EQ(terms::write_term_text(tree, name, term_style::prolog), "x(1)");
  EXPECT_EQ(reader.position(), 4u);
}

// Nesting depth is bounded only by memory: arguments, lists, brackets,
// right- and left-nested operators, 200,000 levels each.
TEST(PrologSyntax, DeeplyNestedTerms) {
  const int depth = 200000;
  // left starts at "0" and gains "+1" each round, giving the left-nested 0+1+1...; right becomes
  // the right-nested a,a,...,z.
  std::string args, list, brackets, right, left = "0";
  for (int i = 0; i < depth; ++i) {
    args += "f(";
    list += "[";
    brackets += "(";
    right += "a,";
    left += "+1";
  }
  args += "x" + std::string(depth, ')');
  list += std::string(depth, ']');
  brackets += "b" + std::string(depth, ')');
  right += "z";
  // For each shape the canonical text is read back and compared with the first tree.
  for (const std::string& text : {args, list, brackets, right, left}) {
    terms::term_tree tree;
    terms::prolog_reader reader(text);
    size_t root = reader.read_term(tree, 1200);
    ASSERT_TRUE(reader.at_end());
    std::string canonical = terms::write_term_text(tree, root, term_style::canonical);
    terms::term_tree back;
    size_t again = terms::prolog_reader(canonical).read_term(back, 1200);
    EXPECT_TRUE(terms::equal_terms(tree, root, back, again));
    // The Prolog style writes back the input itself, except for the brackets shape, whose 200,000
    // redundant bracket pairs leave just "b".
    EXPECT_EQ(terms::write_term_text(tree, root, term_style::prolog), text == brackets ? "b" : text);
  }
}

}  // namespace
