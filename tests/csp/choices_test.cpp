// Choices files as zivor checks them before a run loads one: their form,
// their fit to the answer set, and whole runs that load a file that is
// empty, is no choices file or does not fit.
#include "csp/csp_choices.h"

#include <gtest/gtest.h>

#include <string>

#include "support/run.h"
#include "util/prolog_syntax.h"

namespace {

// Reads the text as a single or merged choices file and writes each entry of c.names, a term of
// c.tree, in answer-set style followed by a space; a refused text throws out of here.
std::string names_of(const std::string& text, bool merged) {
  csp_choices c = read_csp_choices(text, merged);
  std::string out;
  for (size_t n : c.names)
    out += terms::write_term_text(c.tree, n, terms::term_style::answer_set) + " ";
  return out;
}

TEST(CspChoices, ChainsOfEitherFormGiveTheirVariables) {
  // Only the first term is read: the second chain's z is not listed, so the result is "x y ".
  EXPECT_EQ(names_of("[bisect(x,=<,5),bisect(y,>,-2)].\n[bisect(z,<,1)].\n", false), "x y ");
  EXPECT_EQ(names_of("[].\n", false), "");
  // The comment line is skipped, and zivor__str('it\'s') is written as the string "it's".
  EXPECT_EQ(names_of("% saved\n[bisect(zivor__str('it\\'s'),>=,3), bisect(q(1,a),<,0)].", false),
            "\"it's\" q(1,a) ");
  // A merged file lists the variables of every level in order; the empty last level adds none.
  EXPECT_EQ(names_of("[[(bisect(a,<,3),5), (bisect2(b,>),2)], [(bisect(c,>=,1),1)], []].", true),
            "a b c ");
}

TEST(CspChoices, AnythingElseIsRefusedWithTheReason) {
  struct bad_case {
    const char* text;
    bool merged;
    const char* reason;
  };
  const bad_case cases[] = {
      {"", false, "it holds no choices"},
      {"  \n% nothing\n", false, "it holds no choices"},
      {"[bisect(x,=<,5)", false, "line 1: "},
      {"[bisect(x,=<,5)]", false, "line 1: end of clause expected"},
      {":- shell('touch x').", false, "its first term is not a list of decisions"},
      {"bisect(x,=<,5).", false, "its first term is not a list of decisions"},
      {"[bisect(x,=<,5)|T].", false, "its first term is not a list of decisions"},
      {"[bisect(x,=,5)].", false, "not a decision bisect(Variable, Relation, Value): bisect(x,=,5)"},
      {"[bisect(x,<,a)].", false, "not a decision"},
      {"[bisect(x,<,1.5)].", false, "not a decision"},
      {"[bisect2(x,<)].", false, "not a decision"},
      {"[bisect(x,<,1)].", true, "a level is not a list: bisect(x,<,1)"},
      {"[[bisect(x,<,1)]].", true, "not an entry (Decision, Count): bisect(x,<,1)"},
      {"[[(bisect(x,<,1),c)]].", true, "not an entry (Decision, Count)"},
      {"levels.", true, "its first term is not a list of levels"},
  };
  for (const auto& c : cases) {
    try {
      read_csp_choices(c.text, c.merged);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.reason, 0), 0u) << c.text << ": " << e.what();
    }
  }
}

// The answer set has three constraint variables: the atom x, the string "it's" and the term q(1).
class CspChoicesFit : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;
  answer_set_facts facts = read_answer_set_facts(
      "cspvar(x,0,9).\ncspvar(\"it's\",0,9).\ncspvar(q(1),0,9).\nrequired(zivor__lt(x,q(1))).\n");

  // Gives "" when the file fits; otherwise the message, with the scratch file's path replaced by F
  // so the expected texts do not depend on the directory.
  std::string message(const std::string& text, bool merged = false) {
    std::string file = dir.write("choices", text);
    try {
      check_csp_choices(file, merged, facts);
      return "";
    } catch (const std::runtime_error& e) {
      std::string m = e.what();
      size_t at = m.find(file);
      return at == std::string::npos ? m : m.replace(at, file.size(), "F");
    }
  }
};

TEST_F(CspChoicesFit, EveryVariableMustBeOneOfTheAnswerSet) {
  EXPECT_EQ(message("[bisect(x,=<,4),bisect(zivor__str('it\\'s'),>,1),bisect(q(1),<,3)].\n"), "");
  EXPECT_EQ(message("[[(bisect2(q(1),>),1)]].\n", true), "");
  EXPECT_EQ(message("[bisect(x,=<,4),bisect(y,>,1)].\n"),
            "***The choices file F does not fit the answer set: it has no constraint variable y.");
  // The quoted atom it's is not the string variable "it's", so this file does not fit.
  EXPECT_EQ(message("[bisect('it\\'s',>,1)].\n"),
            "***The choices file F does not fit the answer set: it has no constraint variable it's.");
  EXPECT_EQ(message("[bisect(q(2),>,1)].\n"),
            "***The choices file F does not fit the answer set: it has no constraint variable q(2).");
  // An empty file is refused for its form before any variable is checked.
  EXPECT_EQ(message(""), "***The choices file F is not a usable choices file: it holds no choices.");
  EXPECT_EQ(message("[bisect(x,=<,4)].\n", true),
            "***The choices file F is not a usable merged choices file: a level is not a list: "
            "bisect(x,=<,4).");
  // A file that cannot be read also throws.
  EXPECT_THROW(check_csp_choices(dir.path() + "/missing", false, facts), std::runtime_error);
}

// Whole runs: a file that does not fit ends the run with the message and
// status 1, without a verdict or temporary files; one that fits steers the
// labeling.
TEST(CspChoicesRuns, LoadedFileIsCheckedAgainstEachAnswerSet) {
  ztest::scratch_dir dir;
  std::string program = dir.write("p.lp", "cspvar(x,0,3).\ncspvar(y,0,3).\nrequired(x < y).\n"
                                          "label_option(bisect).\n");
  auto run = [&](const std::string& choices_text) {
    std::string choices = dir.write("c.pl", choices_text);
    return ztest::run(ztest::q(ztest::zivor()) + " -q --no-separate-translation-step --load-csp-choices " +
                      ztest::q(choices) + " " + ztest::q(program));
  };
  // Records the temporary files present now, so that now() later shows only those the runs leave
  // behind.
  ztest::new_temp_files temp_files;
  // An empty file, a term that is no list, an unknown variable z and an unfinished term each end
  // the run with status 1, the message first and no verdict.
  for (const char* bad : {"", "hello.\n", "[bisect(z,=<,1)].\n", "[bisect(x,=<,1)"}) {
    auto r = run(bad);
    EXPECT_EQ(r.status, 1) << bad << r.out << r.err;
    EXPECT_EQ(r.out.rfind("***The choices file ", 0), 0u) << bad << r.out;
    EXPECT_EQ(r.out.find("True"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("False"), std::string::npos) << r.out;
  }
  EXPECT_TRUE(temp_files.now().empty()) << "temporary files left behind";
  // In 0..3 the decision y > 2 leaves y = 3, and x < y still holds, so the run is True.
  auto r = run("[bisect(y,>,2)].\n");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("y=3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("True"), std::string::npos) << r.out;
}

}  // namespace
