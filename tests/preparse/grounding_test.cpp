// Pre-parsed programs mean to the grounder what the programs themselves
// mean: the answer sets of a corpus of real programs, as printed, stay the
// same; the grounder names every atom whatever the program shows, and the
// printing shows what the program's #show lines select.
#include <gtest/gtest.h>

#include <algorithm>

#include "output/shown_items.h"
#include "preparse_helpers.h"
#include "ruleparser/parser.h"
#include "support/case_names.h"

namespace {

// One corpus program: file is resolved against PREPARSE_CORPUS_DIR, and clingo_options is spliced
// into the clingo command after "clingo 0", so an empty string runs plain enumeration.
struct corpus_case {
  const char* file;
  const char* clingo_options;  // optimisation problems compare their optimal answer sets
};

class Corpus : public testing::TestWithParam<corpus_case> {};

// Runs clingo with one command on the corpus program and on its pre-parsed form. The pre-parsed
// side is reduced with printed_items first, since its answer sets carry every atom the grounder
// names, not only the shown ones.
TEST_P(Corpus, PreparsedProgramHasTheSameAnswerSets) {
  reset_signatures();
  ztest::scratch_dir dir;
  const std::string original = std::string(PREPARSE_CORPUS_DIR) + "/" + GetParam().file;
  const std::string out = dir.path() + "/preparsed.lp";
  // One input, flagged true so it is parsed rather than copied, is written to out; "-" is the
  // error-file argument.
  zivor_preparse({original}, {true}, out, "-");
  const std::string clingo = std::string("clingo 0 ") + GetParam().clingo_options + " ";
  ztest::result before = ztest::run(clingo + ztest::q(original));
  ztest::result after = ztest::run(clingo + ztest::q(out));
  // A run counts as failed only if its standard error contains the word "error"; other messages
  // pass.
  ASSERT_EQ(before.err.find("error"), std::string::npos) << before.err;
  ASSERT_EQ(after.err.find("error"), std::string::npos) << after.err;
  ztest::answer_sets expected = ztest::clingo_output(before.out);
  // Without this check, an unsatisfiable program would compare two empty results and pass.
  ASSERT_FALSE(expected.empty()) << before.out;
  ztest::answer_sets printed;
  for (const auto& full : ztest::clingo_output(after.out)) {
    std::vector<std::string> items = printed_items({full.begin(), full.end()});
    printed.insert(ztest::answer_set(items.begin(), items.end()));
  }
  EXPECT_EQ(printed, expected) << ztest::read_file(out);
}

INSTANTIATE_TEST_SUITE_P(Programs, Corpus,
                         testing::Values(corpus_case{"coloring.lp", ""}, corpus_case{"aggregates.lp", ""},
                                         corpus_case{"arithmetic.lp", ""}, corpus_case{"disjunction.lp", ""},
                                         corpus_case{"shown.lp", ""},
                                         corpus_case{"weak.lp", "--opt-mode=optN --quiet=1"}),
                         [](const testing::TestParamInfo<corpus_case>& info) {
                           // Test names are the file name up to its first dot, so "weak.lp" gives
                           // the case name "weak".
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

// The atoms of the first answer set of the grounder-and-solver pipeline the
// program runs through, in the order and number printed.
std::vector<std::string> first_answer(const std::string& file) {
  // Unlike the Corpus test, this pipes the grounder's smodels output into clasp; clasp is asked
  // for all models with 0, though only the first is read.
  ztest::result r = ztest::run("gringo --output=smodels " + ztest::q(file) + " | clasp 0");
  std::vector<std::string> ls = ztest::lines(r.out);
  // rfind at position 0 tests for a prefix: it finds the first line starting with "Answer:", and
  // that answer's atoms are on the next line.
  auto answer = std::find_if(ls.begin(), ls.end(), [](const std::string& l) { return l.rfind("Answer:", 0) == 0; });
  // If there is no answer line, or nothing follows it, the result is empty, and every count check
  // in the Showing test then fails.
  if (answer == ls.end() || answer + 1 == ls.end()) return {};
  std::vector<std::string> atoms;
  std::string line = *(answer + 1), atom;
  // Appending a space flushes the last atom; runs of spaces give empty tokens, which are dropped.
  for (char c : line + " ") {
    if (c == ' ') {
      if (!atom.empty()) atoms.push_back(atom);
      atom.clear();
    } else {
      atom += c;
    }
  }
  // Sorted to compare with the sorted lists that with() builds; duplicates are kept, so the
  // Showing test can count each atom.
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

using atoms = std::vector<std::string>;

const char* const constraint_program =
    "cspdomain(fd).\n"
    "cspvar(x, 0, 3). cspvar(y, 0, 3).\n"
    "p(1). q(2). -r(3).\n"
    "required(x > y + 1) :- p(1).\n"
    "label_order(x, 1). label_option(min).\n";

// The program's own atoms after rewriting, printed by the solver without spaces: required(x > y +
// 1) becomes zivor__gt with zivor__pl inside. Each use adds p(1), q(2) and -r(3).
const atoms constraint_atoms = {"cspdomain(fd)", "cspvar(x,0,3)", "cspvar(y,0,3)", "label_option(min)",
                                "label_order(x,1)", "required(zivor__gt(x,zivor__pl(y,1)))"};

// Takes a by value, appends more and sorts; with(x, {}) only sorts x.
atoms with(atoms a, const atoms& more) {
  a.insert(a.end(), more.begin(), more.end());
  std::sort(a.begin(), a.end());
  return a;
}

struct show_case {
  const char* shows;  // added to the constraint program
  atoms printed;      // what the printing shows of the answer set
};

class Showing : public testing::TestWithParam<show_case> {};

TEST_P(Showing, GrounderNamesEveryAtomAndThePrintingFollowsTheShowLines) {
  reset_signatures();
  ztest::scratch_dir dir;
  const std::string in = dir.write("in.lp", std::string(constraint_program) + GetParam().shows);
  const std::string out = dir.path() + "/out.lp";
  zivor_preparse({in}, {true}, out, "-");
  atoms full = first_answer(out);
  // Exactly one of each: a #show must neither hide an atom from the grounder nor make it appear
  // twice.
  for (const auto& a : with(constraint_atoms, {"-r(3)", "p(1)", "q(2)"}))
    EXPECT_EQ(std::count(full.begin(), full.end(), a), 1) << a << "\n" << ztest::read_file(out);
  // printed_items applies the selection the show lines ask for, on the full answer.
  atoms items = printed_items(full);
  std::sort(items.begin(), items.end());
  EXPECT_EQ(items, with(GetParam().printed, {})) << ztest::read_file(out);
}

// A term show alone, #show t(X) : q(X)., hides nothing, so every atom is printed plus t(2). With
// #show p/1 beside it, only p(1) and t(2) remain. A bare #show. hides all, and show lines after it
// add back what they name. Cases are named by their show text.
INSTANTIATE_TEST_SUITE_P(
    Shows, Showing,
    testing::Values(show_case{"", with(constraint_atoms, {"-r(3)", "p(1)", "q(2)"})},
                    show_case{"#show p/1.\n", {"p(1)"}},
                    show_case{"#show -r/1.\n#show q/1.\n", {"-r(3)", "q(2)"}},
                    show_case{"#show.\n", {}},
                    show_case{"#show t(X) : q(X).\n",
                              with(constraint_atoms, {"-r(3)", "p(1)", "q(2)", "t(2)"})},
                    show_case{"#show p/1.\n#show t(X) : q(X).\n", {"p(1)", "t(2)"}},
                    show_case{"#show.\n#show cspvar/3.\n#show p(X) : p(X).\n",
                              {"cspvar(x,0,3)", "cspvar(y,0,3)", "p(1)"}}),
    ztest::named_by([](const show_case& c) { return *c.shows ? c.shows : "no show lines"; }));

}  // namespace
