// Rules, directives, signatures and programs of several files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "parse_helpers.h"

namespace {

// Renders each literal with shape, so a whole head or body compares as one vector.
std::vector<std::string> shapes(const std::vector<item_ptr>& lits) {
  std::vector<std::string> s;
  for (const item_ptr& lit : lits) s.push_back(shape(lit.get()));
  return s;
}

using strings = std::vector<std::string>;

// One statement of each kind. The connective picks the type: :- gives RULE_ORDINARY, and so does a
// head with no body; +- gives RULE_CR; :~ gives RULE_WEAK; a # statement gives RULE_DIRECTIVE with
// its text kept.
TEST(Rules, KindsOfStatement) {
  parsed p = parse_text(
      "a v b :- c, not d.\n"
      "r1: a +- b.\n"
      "a +- .\n"
      ":~ p(X).\n"
      "a v b.\n"
      ":- a, b.\n"
      "#const n=10.\n"
      "#show p/1.\n"
      "fact.\n");
  ASSERT_EQ(p.rules.size(), 9u) << p.out;
  const rule* r = p.rules[0];
  EXPECT_EQ(r->type, RULE_ORDINARY);
  EXPECT_EQ(shapes(r->head), (strings{"a", "b"}));
  EXPECT_EQ(shapes(r->body), (strings{"c", "not d"}));

  r = p.rules[1];
  EXPECT_EQ(r->type, RULE_CR);
  ASSERT_NE(r->name, nullptr);
  EXPECT_EQ(shape(r->name.get()), "r1");
  EXPECT_EQ(shapes(r->head), (strings{"a"}));
  EXPECT_EQ(shapes(r->body), (strings{"b"}));

  // A +- rule may have an empty body, and without a label its name stays null.
  EXPECT_EQ(p.rules[2]->type, RULE_CR);
  EXPECT_EQ(p.rules[2]->body_size(), 0);
  EXPECT_EQ(p.rules[2]->name, nullptr);

  EXPECT_EQ(p.rules[3]->type, RULE_WEAK);
  EXPECT_EQ(p.rules[3]->head_size(), 0);
  EXPECT_EQ(shapes(p.rules[3]->body), (strings{"p(X)"}));

  EXPECT_EQ(p.rules[4]->type, RULE_ORDINARY);
  EXPECT_EQ(p.rules[4]->head_size(), 2);
  EXPECT_EQ(p.rules[4]->body_size(), 0);

  EXPECT_EQ(p.rules[5]->head_size(), 0);
  EXPECT_EQ(p.rules[5]->body_size(), 2);

  // A directive keeps its exact text up to and including the full stop, without the newline.
  EXPECT_EQ(p.rules[6]->type, RULE_DIRECTIVE);
  EXPECT_EQ(p.rules[6]->system_directive, "#const n=10.");
  EXPECT_EQ(p.rules[7]->system_directive, "#show p/1.");
  EXPECT_EQ(shapes(p.rules[8]->head), (strings{"fact"}));
  EXPECT_EQ(p.out, "");
}

TEST(Rules, DisjunctionMayBeWrittenWithABar) {
  parsed p = parse_text("a | b | c :- d.\n");
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  EXPECT_EQ(shapes(p.rules[0]->head), (strings{"a", "b", "c"}));
}

// The bracketed weight after a weak constraint is stored as written. Without one the weight is
// empty, and the next line is still its own statement.
TEST(Rules, WeakConstraintKeepsItsWeight) {
  parsed p = parse_text(":~ p(X), q. [X@2, a]\n:~ r.\ns.\n");
  ASSERT_EQ(p.rules.size(), 3u) << p.out;
  EXPECT_EQ(p.rules[0]->weight, "[X@2, a]");
  EXPECT_EQ(p.rules[1]->weight, "");
  EXPECT_EQ(shapes(p.rules[2]->head), (strings{"s"}));
}

// A directive ends at the full stop that closes it, even in mid-line, so in '#external q. c.' the
// c is a separate fact. The bracket after '#heuristic a : b.' stays with it before '#show.'
// starts. The full stop inside 1.5 in the #script block does not end it; the block runs to
// '#end.'. Trailing comments and \r are not kept.
TEST(Rules, DirectiveEndsAtItsFullStop) {
  parsed p = parse_text(
      "#const n=10. % comment\na.\n#show p/1.\r\nb.\n  #external q. c.\n"
      "#minimize { 1,X : p(X);\n            2,X : q(X) }.\n"
      "#heuristic a : b. [1@2, sign] #show.\n#include <incmode>.\n#show t(X) : p(X), X > 1.\n"
      "#script (python)\ndef f(x): return x.number + 1.5\n#end.\n");
  strings texts;
  for (const rule* r : p.rules) texts.push_back(r->type == RULE_DIRECTIVE ? r->system_directive : shape(r->head[0].get()));
  EXPECT_EQ(texts, (strings{"#const n=10.", "a", "#show p/1.", "b", "#external q.", "c",
                            "#minimize { 1,X : p(X);\n            2,X : q(X) }.", "#heuristic a : b. [1@2, sign]",
                            "#show.", "#include <incmode>.", "#show t(X) : p(X), X > 1.",
                            "#script (python)\ndef f(x): return x.number + 1.5\n#end."}));
  EXPECT_EQ(p.out, "");
}

// Input without statements, whether empty, comments only or blanks only, gives no rules and no
// errors. A final line comment without a newline is accepted, and a block comment inside a rule is
// skipped.
TEST(Rules, CommentsOfBothKindsAndEmptyInputs) {
  for (const char* text : {"", "% only a comment", "/* a block\n comment */\n", "  \n\t\n"}) {
    parsed p = parse_text(text);
    EXPECT_TRUE(p.rules.empty()) << text;
    EXPECT_EQ(p.out, "") << text;
  }
  parsed p = parse_text("a. % one\n/* two\n */ b :- /* in */ c.\n% last without newline");
  ASSERT_EQ(p.rules.size(), 2u) << p.out;
  EXPECT_EQ(shapes(p.rules[1]->body), (strings{"c"}));
  parsed q = parse_text("a :- b. % no newline at the end");
  ASSERT_EQ(q.rules.size(), 1u);
}

// Tens of kilobytes of comments lie between the two statements. The second must still parse, so
// comment text is not counted as part of the statement.
TEST(Rules, LongCommentsBetweenStatementsDoNotCountAsStatementText) {
  std::string text = "a.\n";
  for (int k = 0; k < 600; ++k) text += "% a line of commentary that is long enough to matter\n";
  text += "/* " + std::string(20000, '*') + " */\nb :- a.\n";
  parsed p = parse_text(text);
  ASSERT_EQ(p.rules.size(), 2u) << p.out.substr(0, 200);
  EXPECT_EQ(shapes(p.rules[1]->body), (strings{"a"}));
}

// A rule with a parenthesised body literal is not modelled. It comes back as RULE_VERBATIM, with
// source holding the statement as written minus its leading blanks. The statements of all files
// form one list in file order.
TEST(Rules, StatementsTheParserDoesNotModelAreKeptAsWritten) {
  ztest::scratch_dir dir;
  reset_signatures();
  parsed p = parse_files(dir, {"a.\nb :- c.\nd :- (e).\nkept.\n", "x.\n#show x/0.", "y.\n\n z :- (w).\n"});
  strings texts;
  for (const rule* r : p.rules)
    texts.push_back(r->type == RULE_DIRECTIVE ? r->system_directive
                    : r->type == RULE_VERBATIM ? "verbatim " + r->source
                                               : shape(r->head[0].get()));
  EXPECT_EQ(texts, (strings{"a", "b", "verbatim d :- (e).", "kept", "x", "#show x/0.", "y", "verbatim z :- (w)."}));
  EXPECT_EQ(p.out, "");
}

// Line and column are 1-based and mark the statement's first character after comments and blanks.
// file indexes source_files, which holds the full scratch path.
TEST(Rules, StatementsKnowWhereTheyStand) {
  ztest::scratch_dir dir;
  reset_signatures();
  parsed p = parse_files(dir, {"% one\n/* two\nthree */\na :-\n  b,\n  (c).  d. e\n :- f.\n", "\n\n  g."});
  ASSERT_EQ(p.rules.size(), 4u) << p.out;
  const int lines[] = {4, 6, 6, 3}, cols[] = {1, 9, 12, 3};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(p.rules[k]->line, lines[k]) << k;
    EXPECT_EQ(p.rules[k]->col, cols[k]) << k;
    EXPECT_EQ(source_files[static_cast<size_t>(p.rules[k]->file)], dir.path() + (k < 3 ? "/file1.lp" : "/file2.lp"));
  }
  EXPECT_EQ(p.rules[0]->source, "a :-\n  b,\n  (c).");
  EXPECT_EQ(p.rules[2]->source, "e\n :- f.");
  // literals know their place in the statement's text
  EXPECT_EQ(p.rules[2]->body[0]->offset, 6);
  EXPECT_EQ(p.rules[2]->head[0]->length, 1);
}

TEST(Rules, LexicalErrorsAreReportedWithTheirPlaceAndTheInputGoesOn) {
  ztest::scratch_dir dir;
  reset_signatures();
  parsed p = parse_files(dir, {"a.\nb(\"open).\nc.\n  d(1) :- e\n", "f. %* never closed\n g.\n"});
  strings heads;
  for (const rule* r : p.rules) heads.push_back(shape(r->head[0].get()));
  EXPECT_EQ(heads, (strings{"a", "c", "f"}));
  EXPECT_EQ(p.out, dir.path() + "/file1.lp:2:3: error: unterminated string\n" + dir.path() +
                       "/file1.lp:4:3: error: statement without its final \".\"\n" + dir.path() +
                       "/file2.lp:1:4: error: unterminated comment\n");
  // parse_errors counts the errors reported over all files of this parse.
  EXPECT_EQ(parse_errors(), 3);
}

TEST(Rules, NulCharacterIsAnError) {
  parsed p = parse_text(std::string("a.\nb", 4) + std::string(1, '\0') + "c.\nd.\n");
  ASSERT_EQ(p.rules.size(), 2u) << p.out;
  EXPECT_NE(p.out.find("/file1.lp:2:2: error: NUL character in the program"), std::string::npos) << p.out;
}

// Includes resolve relative to the including file, and a file already read adds nothing. Here the
// second include of inner.lp and inner.lp's include of file1.lp add nothing, leaving first, inner,
// last.
TEST(Rules, IncludedFilesAreReadInPlaceOnce) {
  ztest::scratch_dir dir;
  reset_signatures();
  ASSERT_EQ(mkdir((dir.path() + "/sub").c_str(), 0755), 0);
  dir.write("sub/inner.lp", "inner.\n#include \"../file1.lp\".\n");
  parsed p = parse_files(dir, {"first.\n#include \"sub/inner.lp\".\n#include \"sub/inner.lp\".\nlast.\n"});
  strings heads;
  for (const rule* r : p.rules) heads.push_back(shape(r->head[0].get()));
  EXPECT_EQ(heads, (strings{"first", "inner", "last"}));
  ASSERT_EQ(p.rules.size(), 3u);
  EXPECT_EQ(source_files[static_cast<size_t>(p.rules[1]->file)], dir.path() + "/sub/inner.lp");
  EXPECT_EQ(p.out, "");
}

// When an included file has switched to another #program part, '#program base.' is inserted so
// that the rest of the including file goes to base. The inserted directive carries the #include's
// line, 2.
TEST(Rules, IncludedFileStaysInItsProgramPartAndTheIncludingFileGoesOnInBase) {
  ztest::scratch_dir dir;
  reset_signatures();
  dir.write("part.lp", "inner.\n#program third.\nlast.\n");
  parsed p = parse_files(dir, {"#program other.\n#include \"part.lp\".\nafter.\n"});
  strings texts;
  for (const rule* r : p.rules) texts.push_back(r->type == RULE_DIRECTIVE ? r->system_directive : shape(r->head[0].get()));
  EXPECT_EQ(texts, (strings{"#program other.", "inner", "#program third.", "last", "#program base.", "after"}));
  EXPECT_EQ(p.rules[4]->line, 2);
}

// A #sig maps each argument of a predicate to a domain name and applies to rules before and after
// it. The #sig lines are not kept as rules, so three rules remain.
TEST(Signatures, GiveDomainAtoms) {
  parsed p = parse_text(
      "q :- p(X, Y).\n"
      "#sig p(person, city), f(thing).\n"
      "r(X) :- not p(X, f(Y)), s.\n"
      "p(a, b).\n"
      "#sig r(person).\n");
  ASSERT_EQ(p.rules.size(), 3u) << p.out;
  add_domains_to_program(p.program.get());
  EXPECT_EQ(p.rules[0]->domain_decl, "person(X), city(Y)");
  // The head r(X) gives person(X) first. Then not p(X, f(Y)) gives person(X) and city(f(Y)), and
  // f(thing) adds thing(Y) for the argument of f.
  EXPECT_EQ(p.rules[1]->domain_decl, "person(X), person(X), city(f(Y)), thing(Y)");
  EXPECT_EQ(p.rules[2]->domain_decl, "person(a), city(b)");
  EXPECT_EQ(printed(p.program.get()).substr(0, 37), "q :-\n  person(X), city(Y),\n  p(X, Y).");
}

// For each atom, only the first signature with the same name and arity applies: p(1) takes a, p(1,
// 2) takes c and d, and p with no arguments takes none. '#SIG' is not read as a signature and is
// kept as a directive.
TEST(Signatures, FirstMatchingSignatureWinsAndArityCounts) {
  parsed p = parse_text("#sig p(a), p(b), p(c, d).\nx :- p(1), p(1, 2), p.\n#SIG p(z).\n");
  ASSERT_EQ(p.rules.size(), 2u) << p.out;
  EXPECT_EQ(p.rules[1]->system_directive, "#SIG p(z).");
  add_domains_to_program(p.program.get());
  EXPECT_EQ(p.rules[0]->domain_decl, "a(1), c(1), d(2)");
}

// An uppercase predicate name, or two signatures without a comma, makes the #sig line an error at
// its first column. a and b are still read.
TEST(Signatures, SignatureThatDoesNotParseIsAnError) {
  for (const char* sig : {"#sig P(x).", "#sig p(a) q(b)."}) {
    parsed p = parse_text(std::string("a.\n") + sig + "\nb.\n");
    ASSERT_EQ(p.rules.size(), 2u) << sig;
    EXPECT_NE(p.out.find("/file1.lp:2:1: error: cannot read the signatures\n"), std::string::npos) << p.out;
  }
}

// Each of the 60 body atoms adds a domain atom with a 300-letter name, about 18 KB in all, and the
// last one ends the text.
TEST(Signatures, DomainTextOfARuleMayExceedTenKilobytes) {
  std::string sig = "#sig p(" + std::string(300, 'd');
  std::string body;
  for (int k = 0; k < 60; ++k) body += std::string(body.empty() ? "" : ", ") + "p(X" + std::to_string(k) + ")";
  parsed p = parse_text(sig + ").\nh :- " + body + ".\n");
  ASSERT_EQ(p.rules.size(), 1u) << p.out;
  add_domains_to_program(p.program.get());
  EXPECT_GT(p.rules[0]->domain_decl.size(), 10240u);
  EXPECT_EQ(p.rules[0]->domain_decl.substr(p.rules[0]->domain_decl.size() - 10), "ddddd(X59)");
}

// 5000 nested lists print back at the input's length plus the two newlines. 10200 unclosed
// parentheses give no rule.
TEST(Parsing, DeepNestingIsParsed) {
  std::string deep = "p(" + std::string(5000, '[') + "a" + std::string(5000, ']') + ").";
  parsed p = parse_text(deep);
  ASSERT_EQ(p.rules.size(), 1u) << p.out.substr(0, 200);
  std::string text = printed(p.program.get());
  EXPECT_EQ(text.size(), deep.size() + 2);
  std::string unclosed = "a :- " + std::string(10200, '(');
  parsed q = parse_text(unclosed);
  EXPECT_TRUE(q.rules.empty());
}

// 'ok.' follows each bad text to show that parsing resumes, and each case must report exactly one
// error at the given place. 60000 brackets or 12000 parentheses give the 'nested too deeply'
// message, while 5000 brackets parse.
TEST(Parsing, UnreadableListsAndConstraintAtomsAreErrors) {
  struct {
    std::string text;
    std::string message;
  } cases[] = {
      {"p([]).", "1:3: error: cannot read the list"},
      {"a :- b.\n  required(x >).", "2:3: error: cannot read the arguments of required"},
      {"{ q(X) : label_option(Y > ) } = 1.", "1:10: error: cannot read the arguments of label_option"},
      {"p(" + std::string(60000, '[') + "a" + std::string(60000, ']') + ").",
       "1:3: error: cannot read the list: it is nested too deeply"},
      {"required(x = " + std::string(12000, '(') + "1" + std::string(12000, ')') + ").",
       "1:1: error: cannot read the arguments of required: it is nested too deeply"},
  };
  for (const auto& c : cases) {
    parsed p = parse_text(c.text + "\nok.\n");
    ASSERT_FALSE(p.rules.empty());
    EXPECT_EQ(shape(p.rules.back()->head[0].get()), "ok");
    EXPECT_NE(p.out.find("/file1.lp:" + c.message + "\n"), std::string::npos) << p.out.substr(0, 300);
    EXPECT_EQ(parse_errors(), 1);
  }
}

// EXPECT_EXIT runs the block in a child process. There the parser must read another text after the
// parent's parse, and exit code 3 marks a wrong rule count.
TEST(ParsingDeathTest, ChildProcessParsesAfterItsParentHas) {
  ASSERT_EQ(parse_text("a.").rules.size(), 1u);  // the parent's parser is running
  EXPECT_EXIT(
      {
        parsed p = parse_text("b. c.");
        exit(p.rules.size() == 2 ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
}

// With set_debug_parse on, each recognizer call is traced to standard error with its remaining
// input, starting with recognizeExtLit failing to read 'not'. indent must be back to 0 when
// parsing ends, and once the flag is off nothing is traced.
TEST(Parsing, TraceShowsTheRecognizers) {
  set_debug_parse(true);
  testing::internal::CaptureStderr();
  parsed p = parse_text("a.");
  std::string trace = testing::internal::GetCapturedStderr();
  set_debug_parse(false);
  ASSERT_EQ(p.rules.size(), 1u);
  EXPECT_EQ(p.out, "");
  EXPECT_EQ(trace.rfind("recognizeExtLit(a.)\n  recognizeWord(a.=?not)\n  FAIL\n", 0), 0u) << trace;
  EXPECT_NE(trace.find("recognizeAtom(a.)\n"), std::string::npos);
  EXPECT_NE(trace.find("whatever recognizeCloseParen(recognizeAndFillCommaList(recognizeOpenParen())) returned\n"),
            std::string::npos);
  EXPECT_EQ(indent, 0);
  testing::internal::CaptureStderr();
  parse_text("b.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
