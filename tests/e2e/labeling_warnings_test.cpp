// label_order and label_option atoms that mean nothing get a warning on
// standard error with the place where they are written, once per run,
// whichever translator runs; the run goes on with the same solutions.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "e2e/e2e_support.h"

using testing::HasSubstr;
using ztest::q;

namespace {

// How often text occurs in s.
size_t occurrences(const std::string& s, const std::string& text) {
  size_t n = 0;
  // The search resumes one past each hit, so overlapping hits all count: "aa" in "aaa" is found at
  // 0 and at 1, giving 2.
  for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + 1)) ++n;
  return n;
}

// Each flag ends in a space so it can sit straight before the file name; the empty entry runs the
// default translator.
const char* const TRANSLATORS[] = {"", "--no-quick-trans ", "--no-separate-translation-step "};

TEST(LabelingWarnings, MeaninglessAtomsAreNamedWithTheirPlace) {
  ztest::scratch_dir d;
  // Two answer sets (a or b) hold the same atoms: one warning each all the same.
  const std::string plain = "cspvar(x, 1, 3).\ncspvar(y, 1, 3).\nrequired(x < y).\na ; b.\n";
  const std::string meaningless = d.write(
      "p.lp", plain +
                  "label_order(x, shell(\"date\")).\n"  // line 5
                  "label_order(y, \"2\").\n"
                  "label_order(y).\n"
                  "label_option(ff, down).\n"
                  "col(1..2).\nlabel_order(x, f(I)) :- col(I).\n");  // line 10
  // The same program without the labeling atoms gives the solutions the other run must reproduce.
  const std::string reference = d.write("ref.lp", plain);
  // Each entry holds the line of the warning, its message and the source text that must follow it
  // on an indented line of its own.
  const struct {
    int line;
    std::string message;
    std::string text;
  } expected[] = {
      {5, "the place in the labeling order is not an integer", "label_order(x, shell(\"date\"))"},
      {6, "the place in the labeling order is not an integer", "label_order(y, \"2\")"},
      {7, "label_order/1 is not read", "label_order(y)"},
      {8, "label_option/2 is not read", "label_option(ff, down)"},
      {10, "the place in the labeling order is not an integer", "label_order(x, f(I))"},
  };
  for (const char* translator : TRANSLATORS) {
    // -n 0 asks for every answer set so the two runs can be compared whole.
    auto r = e2e::run_zivor(std::string("-q -n 0 ") + translator + q(meaningless));
    auto ref = e2e::run_zivor(std::string("-q -n 0 ") + translator + q(reference));
    EXPECT_EQ(r.status, 0) << translator << r.out;
    // Solutions as without those atoms, less the atoms themselves.
    ztest::answer_sets got;
    // The label_ and col( atoms are dropped because the reference program has none; erase hands
    // back the next iterator, so the loop only steps on when nothing was erased.
    for (auto s : ztest::numbered_listing(r.out)) {
      for (auto it = s.begin(); it != s.end();)
        it = it->rfind("label_", 0) == 0 || it->rfind("col(", 0) == 0 ? s.erase(it) : std::next(it);
      got.insert(s);
    }
    EXPECT_EQ(got, ztest::numbered_listing(ref.out)) << translator;
    // The reference program must give no warning, so each warning counted below comes from the
    // labeling atoms.
    EXPECT_EQ(ref.err, "") << translator;
    for (const auto& e : expected) {
      // The column is 1 in every case because each atom starts its line.
      const std::string warning = meaningless + ":" + std::to_string(e.line) + ":1: warning: " +
                                  e.message;
      // Exactly one, although there are two answer sets and the line-10 rule grounds twice.
      EXPECT_EQ(occurrences(r.err, warning), 1u) << translator << r.err;
      // The quoted text is matched between newlines, so it must stand alone on its indented line.
      EXPECT_THAT(r.err, HasSubstr("\n  " + e.text + "\n")) << translator;
    }
    // The total equals the number of entries, so no other warning appears.
    EXPECT_EQ(occurrences(r.err, "warning:"), std::size(expected)) << translator << r.err;
  }
}

TEST(LabelingWarnings, LabelingMeansNothingOverTheLinearDomains) {
  ztest::scratch_dir d;
  // q and r are the linear domains, where any labeling order and most options have no effect.
  for (const char* domain : {"q", "r"}) {
    const std::string f = d.write(std::string(domain) + ".lp",
                                  "cspdomain(" + std::string(domain) + ").\ncspvar(x, 0, 3).\n" +
                                      "cspvar(y, 0, 3).\nrequired(x + y >= 2).\n"
                                      "label_order(x, 1).\nlabel_option(ff).\n"
                                      "label_option(maximize(x)).\n");
    for (const char* translator : TRANSLATORS) {
      // No -n 0 here: the default run is enough to see the objective at work.
      auto r = e2e::run_zivor(std::string("-q ") + translator + q(f));
      EXPECT_EQ(r.status, 0) << domain << translator << r.out;
      EXPECT_THAT(r.out, HasSubstr("x=3")) << domain << translator;  // the objective acts
      EXPECT_THAT(r.err, HasSubstr(f + ":5:1: warning: a labeling order has no effect over the "
                                       "domain " + domain))
          << translator;
      EXPECT_THAT(r.err, HasSubstr(f + ":6:1: warning: a labeling option other than minimize and "
                                       "maximize has no effect over the domain " + domain))
          << translator;
      EXPECT_EQ(occurrences(r.err, "warning:"), 2u) << domain << translator << r.err;
    }
  }
}

// Atoms that mean something, on the domain where they do, get no word.
TEST(LabelingWarnings, MeaningfulAtomsAreQuiet) {
  ztest::scratch_dir d;
  const std::string f = d.write("fd.lp",
                                "cspvar(x, 0, 3).\ncspvar(y, 0, 3).\nrequired(x + y == 3).\n"
                                "label_order(y, 1).\nlabel_order(x, -2).\nlabel_option(down).\n"
                                "label_option(ff).\nlabel_option(min).\nlabel_option(minimize(x)).\n"
                                "label_option(discrepancy(2)).\n");
  // The shipped example must be quiet too, on every translator.
  for (const std::string& file : {f, ztest::source_dir() + "/examples/labeling.lp"}) {
    for (const char* translator : TRANSLATORS) {
      auto r = e2e::run_zivor(std::string("-q -n 0 ") + translator + q(file));
      EXPECT_EQ(r.status, 0) << file << translator << r.out;
      EXPECT_EQ(r.err, "") << file << translator;
    }
  }
}

// A ground program has no places: the warning names the atom.
TEST(LabelingWarnings, GroundProgramsNameTheAtom) {
  ztest::scratch_dir d;
  // first is a constant, not an integer, so the place is meaningless.
  const std::string f =
      d.write("p.lp", "cspvar(x, 1, 3).\nrequired(x > 1).\nlabel_order(x, first).\n");
  // The preparsed text is ground by gringo into the smodels format and fed back with
  // --pre-grounded; the ground atoms have lost their source lines, so the warning starts with the
  // program name and prints the atom without spaces.
  auto r = ztest::run(e2e::zivor() + " --preparse-only " + q(f) +
                      " | gringo --output=smodels | " + e2e::zivor() + " -q -n 0 --pre-grounded");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_THAT(r.err, HasSubstr("zivor: warning: the place in the labeling order is not an integer, "
                               "so it means nothing:\n  label_order(x,first)\n"));
}

}  // namespace
