// The zivor program on plain answer-set programs, against clingo: every
// answer set exactly once, in every output style; limits, exhaustion, saved
// search states, denial lines, bad solvers.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e_util.h"
#include "support/run.h"

namespace {

using asptest::atom_list;
using asptest::corpus;

const std::vector<std::string> programs = {
    "choice.lp",       "cardinality_weight.lp", "disjunctive.lp", "classical_negation.lp",
    "strings.lp",      "unsatisfiable.lp",      "single.lp",      "empty_answer_set.lp",
    "many.lp",         "hidden.lp",             "unnamed_atoms.lp"};

std::string zivor(const std::string& args) { return ztest::q(ztest::zivor()) + " -q " + args; }

// Runs zivor and checks that it leaves no temporary file behind.
ztest::result run_clean(const std::string& cmd) {
  ztest::new_temp_files tmp;
  auto r = ztest::run(cmd);
  auto left = tmp.now();
  EXPECT_TRUE(left.empty()) << cmd << " left " << left.size() << " files, first " << *left.begin();
  return r;
}

std::string last_line(const std::string& out) {
  auto ls = ztest::lines(out);
  return ls.empty() ? "" : ls.back();
}

// Output styles: options, how to read the answer sets back, and the line
// that ends a run without answer sets.
struct style {
  const char* name;
  std::string options;
  std::string marker;  // "" for the numbered listing
  bool facts;
};

void PrintTo(const style& s, std::ostream* os) { *os << s.name; }

const std::vector<style> styles = {
    {"numbered", "", "", false},
    {"numbered_a", "-a", "", false},
    {"per_line", "--tarnex", "::endmodel", false},
    {"per_line_facts", "--tarnex -a", "%%endmodel", true},
};

std::vector<atom_list> answer_sets(const std::string& out, const style& s) {
  if (s.marker.empty()) return asptest::numbered_answer_sets(out);
  auto sets = asptest::per_line_answer_sets(out, s.marker);
  if (s.facts) {
    for (auto& set : sets)
      for (auto& atom : set) {
        EXPECT_EQ(atom.back(), '.') << atom;
        atom.pop_back();
      }
  }
  return sets;
}

// zivor prints each answer set once; where atoms are hidden, clingo may show
// the same atoms for several answer sets, and zivor shows them once.
void expect_same_answer_sets(const std::vector<atom_list>& printed, const std::string& program) {
  auto expected = asptest::clingo_distinct(program);
  auto got = asptest::as_sets(printed);
  EXPECT_EQ(got, std::multiset<std::set<std::string>>(expected.begin(), expected.end()));
}

class Corpus : public testing::TestWithParam<std::tuple<std::string, style>> {};

TEST_P(Corpus, AllAnswerSetsOnceAsClingo) {
  const auto& [program, s] = GetParam();
  auto r = run_clean(zivor("--pure -n 0 " + s.options + " " + ztest::q(corpus(program))));
  EXPECT_EQ(r.status, 0) << r.err;
  auto printed = answer_sets(r.out, s);
  expect_same_answer_sets(printed, corpus(program));
  if (s.marker.empty()) {
    EXPECT_EQ(last_line(r.out), "False");
  } else if (printed.empty()) {
    EXPECT_EQ(r.out, s.facts ? "%*** no models found.\n" : "*** no models found.\n");
  } else {
    EXPECT_EQ(last_line(r.out), s.marker);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, Corpus,
    testing::Combine(testing::ValuesIn(programs), testing::ValuesIn(styles)),
    [](const testing::TestParamInfo<Corpus::ParamType>& info) {
      std::string n = std::get<0>(info.param);
      n = n.substr(0, n.find('.'));
      return n + "_" + std::get<1>(info.param).name;
    });

class PreGrounded : public testing::TestWithParam<std::string> {};

TEST_P(PreGrounded, SameAnswerSetsFromGringoOutput) {
  ztest::scratch_dir dir;
  auto ground = dir.path() + "/ground.sm";
  ASSERT_EQ(ztest::run("gringo --output=smodels " + ztest::q(corpus(GetParam())) + " > " +
                       ztest::q(ground)).status,
            0);
  auto r = run_clean(zivor("--pure -n 0 --pre-grounded " + ztest::q(ground)));
  EXPECT_EQ(r.status, 0) << r.err;
  expect_same_answer_sets(asptest::numbered_answer_sets(r.out), corpus(GetParam()));
  EXPECT_EQ(last_line(r.out), "False");
}

INSTANTIATE_TEST_SUITE_P(Programs, PreGrounded, testing::ValuesIn(programs),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(Limits, FirstKAnswerSetsThenTrue) {
  auto all = asptest::clingo_distinct(corpus("choice.lp"));
  for (int k : {1, 2, 5}) {
    auto r = run_clean(zivor("--pure -n " + std::to_string(k) + " " + ztest::q(corpus("choice.lp"))));
    EXPECT_EQ(r.status, 0);
    auto sets = asptest::as_sets(asptest::numbered_answer_sets(r.out));
    EXPECT_EQ(sets.size(), static_cast<size_t>(k));
    EXPECT_EQ(std::set<std::set<std::string>>(sets.begin(), sets.end()).size(), sets.size());
    for (const auto& s : sets) EXPECT_TRUE(all.count(s));
    EXPECT_EQ(last_line(r.out), "True");
    EXPECT_NE(r.out.find("Answer: " + std::to_string(k) + "\n"), std::string::npos);
  }
  // Asking for more than there are ends with exhaustion.
  auto r = run_clean(zivor("--pure -n 5 " + ztest::q(corpus("disjunctive.lp"))));
  EXPECT_EQ(asptest::numbered_answer_sets(r.out).size(), 5u);
  r = run_clean(zivor("--pure -n 6 " + ztest::q(corpus("disjunctive.lp"))));
  EXPECT_EQ(asptest::numbered_answer_sets(r.out).size(), 5u);
  EXPECT_EQ(last_line(r.out), "False");
}

TEST(ResumedSearch, SavedRunAndResumedRunPrintEachAnswerSetOnce) {
  ztest::scratch_dir dir;
  auto state = dir.path() + "/state";
  auto program = ztest::q(corpus("choice.lp"));
  auto first = run_clean(zivor("--pure -n 3 --save-search-state " + ztest::q(state) + " " + program));
  EXPECT_EQ(last_line(first.out), "True");
  auto lines = ztest::lines(ztest::read_file(state));
  ASSERT_EQ(lines.size(), 4u);  // a denial for each printed answer set
  EXPECT_EQ(lines.back(), "+-+-+-+-");
  auto second = run_clean(zivor("--pure -n 0 --load-search-state " + ztest::q(state) + " " + program));
  EXPECT_EQ(last_line(second.out), "False");
  auto printed = asptest::numbered_answer_sets(first.out);
  auto more = asptest::numbered_answer_sets(second.out);
  ASSERT_EQ(printed.size(), 3u);
  printed.insert(printed.end(), more.begin(), more.end());
  expect_same_answer_sets(printed, corpus("choice.lp"));
}

// The denial line the solve loop must have written for an answer set.
std::string denial(const atom_list& positive_atoms, const std::map<std::string, int>& table,
                   bool relevant_only) {
  auto relevant = [](const std::string& a) {
    for (const char* r : {"cspdomain(", "cspvar(", "required(", "label_order(", "label_option("})
      if (a.rfind(r, 0) == 0) return true;
    return false;
  };
  std::vector<int> pos, neg;
  std::set<int> taken;
  for (const auto& a : positive_atoms) {
    if (relevant_only && !relevant(a)) continue;
    pos.push_back(table.at(a));
    taken.insert(table.at(a));
  }
  for (const auto& [name, number] : table)
    if (!taken.count(number) && (!relevant_only || relevant(name))) neg.push_back(number);
  std::sort(neg.begin(), neg.end());
  std::string line = "1 1 " + std::to_string(pos.size() + neg.size()) + " " + std::to_string(neg.size());
  for (int a : neg) line += " " + std::to_string(a);
  for (int a : pos) line += " " + std::to_string(a);
  return line;
}

// Whole answer sets: their atoms true, every other named atom false. Atoms
// without a name (here a true fact and the aggregate's auxiliary atom, some
// of them numbered above the largest named atom) stay out of the denial.
TEST(DenialLines, WholeAnswerSets) {
  ztest::scratch_dir dir;
  auto state = dir.path() + "/state";
  auto program = corpus("unnamed_atoms.lp");
  auto r = run_clean(zivor("--pure -n 4 --save-search-state " + ztest::q(state) + " " + ztest::q(program)));
  auto table = asptest::symbol_table(ztest::run("gringo --output=smodels " + ztest::q(program)).out);
  auto printed = asptest::numbered_answer_sets(r.out);
  ASSERT_EQ(printed.size(), 4u);
  auto lines = ztest::lines(ztest::read_file(state));
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], denial(printed[i], table, false)) << i;
}

// Answer sets shown without solving their constraint problems are excluded
// by their constraint atoms: those true, every other constraint atom false.
TEST(DenialLines, ConstraintAtomsOnly) {
  ztest::scratch_dir dir;
  auto state = dir.path() + "/state";
  auto program = dir.write("csp.lp",
                           "cspdomain(fd).\n{ a ; b }.\ncspvar(x, 1, 3).\ncspvar(y, 1, 3) :- a.\n"
                           "required(x > 1) :- b.\np :- a.\n");
  auto r = run_clean(zivor("--run-asp-only -n 0 --save-search-state " + ztest::q(state) + " " +
                           ztest::q(program)));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  auto printed = asptest::numbered_answer_sets(r.out);
  ASSERT_EQ(printed.size(), 4u) << r.out;
  auto preparsed = dir.path() + "/pre.lp";
  ztest::run(zivor("--preparse-only " + ztest::q(program)) + " > " + ztest::q(preparsed));
  auto table = asptest::symbol_table(ztest::run("gringo --output=smodels " + ztest::q(preparsed)).out);
  auto lines = ztest::lines(ztest::read_file(state));
  ASSERT_EQ(lines.size(), 5u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(lines[i], denial(printed[i], table, true)) << i;
}

TEST(NoModels, TarnexLineAndFalse) {
  auto p = ztest::q(corpus("unsatisfiable.lp"));
  EXPECT_EQ(run_clean(zivor("--pure -n 0 " + p)).out, "False\n");
  EXPECT_EQ(run_clean(zivor("--pure -n 1 --tarnex " + p)).out, "*** no models found.\n");
  EXPECT_EQ(run_clean(zivor("--pure -n 3 --tarnex -a " + p)).out, "%*** no models found.\n");
}

// A solver that fails has not said that no answer set exists: the run ends
// with its error, not with "False". One that ends well but prints no answer
// set has said so.
TEST(BadInput, SolversThatFail) {
  auto p = ztest::q(corpus("choice.lp"));
  for (const char* solver : {"no-such-solver-zz", "false", "sh -c 'exit 4'"}) {
    for (const char* n : {"1", "0"}) {
      auto r = run_clean(zivor("--pure -n " + std::string(n) + " --solver " + ztest::q(solver) + " " + p));
      EXPECT_EQ(r.status, 1) << solver;
      EXPECT_EQ(r.out.rfind(std::string("***Error while executing the answer-set solver (") + solver +
                                "): ",
                            0),
                0u)
          << solver << " -n " << n << ": " << r.out;
      EXPECT_EQ(r.out.find("False"), std::string::npos) << solver;
    }
  }
  auto r = run_clean(zivor("--pure -n 0 --solver 'echo garbage' " + p));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "False\n");
  // In the one-answer-set shortcut the grounder's output is piped into the
  // solver, which must read it all. The ground program is larger than a
  // pipe holds, so that the grounder still writes when the solver has gone.
  ztest::scratch_dir d;
  auto large = ztest::q(d.write("large.lp", "p(1..20000).\n"));
  r = run_clean(zivor("--pure -n 1 --solver 'echo garbage' " + large));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "***Error while executing the answer-set solver (echo garbage): it ended "
                   "before it had read the whole ground program. Aborting.\n");
}

TEST(BadInput, SolverKilledBySignal) {
  auto r = run_clean(zivor("--pure -n 0 --solver 'kill -TERM $$' " + ztest::q(corpus("choice.lp"))));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("True"), std::string::npos);
}

TEST(BadInput, SolverShowingUnknownAtoms) {
  auto r = run_clean(zivor("--pure -n 0 --solver \"sh -c 'echo Answer: 1; echo zz'\" " +
                           ztest::q(corpus("choice.lp"))));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("***Atom zz of the answer set is not in the symbol table"), std::string::npos)
      << r.out;
}

TEST(BadInput, SearchStateFiles) {
  ztest::scratch_dir dir;
  auto p = ztest::q(corpus("choice.lp"));
  auto missing = dir.path() + "/missing";
  auto r = run_clean(zivor("--pure -n 0 --load-search-state " + ztest::q(missing) + " " + p));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "***Unable to open file " + missing + ". Aborting.\n");
  auto garbage = dir.write("garbage", "this is not a denial\n\x01\x02\n+-+-+-+-\nskip\n");
  r = run_clean(zivor("--pure -n 0 --load-search-state " + ztest::q(garbage) + " " + p));
  EXPECT_LT(r.status, 2);
  EXPECT_EQ(ztest::read_file(garbage), "this is not a denial\n\x01\x02\n+-+-+-+-\nskip\n");
}

}  // namespace
