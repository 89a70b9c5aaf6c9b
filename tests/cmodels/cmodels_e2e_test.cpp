// zivor --cmodels end to end, against clingo on the same programs.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <vector>

#include "ground_program.h"
#include "support/run.h"

namespace {

using ztest::answer_set;
using ztest::answer_sets;
using ztest::q;

std::string corpus_file(const std::string& name) {
  return ztest::source_dir() + "/tests/cmodels/corpus/" + name;
}

// Programs with constraint atoms (not plain programs: they need the
// pre-parser).
std::string constraint_file(const std::string& name) {
  return ztest::source_dir() + "/tests/cmodels/constraint/" + name;
}

// Programs of our corpus and of the answer-set corpus, if present.
std::vector<std::string> corpus() {
  std::vector<std::string> files;
  for (std::string dir : {"/tests/cmodels/corpus", "/tests/asp/corpus"}) {
    std::string path = ztest::source_dir() + dir;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 3 && n.compare(n.size() - 3, 3, ".lp") == 0) files.push_back(path + "/" + n);
      }
      closedir(d);
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::set<answer_set> as_set(const answer_sets& sets) { return {sets.begin(), sets.end()}; }

ztest::result zivor(const std::string& args, const std::string& stdin_text = "") {
  return ztest::run(q(ztest::zivor()) + " --cmodels " + args, stdin_text);
}

std::string last_line(const std::string& out) {
  auto ls = ztest::lines(out);
  return ls.empty() ? "" : ls.back();
}

// Answer sets in the order printed.
std::vector<answer_set> printed_in_order(const std::string& out) {
  std::vector<answer_set> sets;
  const std::string prefix = "Stable Model: ";
  for (const auto& l : ztest::lines(out)) {
    if (l.compare(0, prefix.size(), prefix) != 0) continue;
    std::istringstream in(l.substr(prefix.size()));
    answer_set s;
    for (std::string w; in >> w;) s.insert(w);
    sets.push_back(s);
  }
  return sets;
}

TEST(CmodelsRun, EveryCorpusProgramGivesTheAnswerSetsOfClingo) {
  std::vector<std::string> files = corpus();
  ASSERT_GE(files.size(), 6u);
  for (const auto& f : files) {
    ztest::result r = zivor("--pure -n 0 " + q(f));
    EXPECT_EQ(r.status, 0) << f << "\n" << r.err;
    EXPECT_EQ(last_line(r.out), "False") << f;
    // As sets: answer sets that differ only in atoms without a name (hidden
    // or auxiliary) look the same in the output.
    EXPECT_EQ(as_set(ztest::numbered_listing(r.out)), as_set(ztest::clingo_answer_sets(f))) << f;
  }
}

TEST(CmodelsRun, OutputStylesAndPreGroundedInput) {
  ztest::scratch_dir dir;
  std::string f = corpus_file("coloring.lp");
  answer_sets expected = ztest::clingo_answer_sets(f);
  ztest::result r = zivor("--pure -n 0 --tarnex " + q(f));
  EXPECT_EQ(ztest::one_per_line(r.out), expected);
  std::string ground = cmtest::ground(dir, "coloring", ztest::read_file(f));
  r = zivor("--pure -n 0 --pre-grounded " + q(ground));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ztest::numbered_listing(r.out), expected);
}

// A ground program that clasp would not take ends the run with status 1 and a
// message that names the place in the user's input (a file or standard
// input), never a work file; nothing is printed as an answer.
TEST(CmodelsRun, MalformedPreGroundedProgramsAreRefusedWithTheirPlace) {
  ztest::scratch_dir dir;
  std::string good = "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n1\n";
  struct bad_case {
    std::string text, place, reason;
  } cases[] = {
      {"1 2 0 0\n0\n2 p\n0\n", ":5:", "the compute statement (\"B+\" alone on its line) expected"},
      {good.substr(0, good.size() / 2), ":4:", "the compute statement (\"B+\" alone on its line) expected"},
      {good.substr(0, 12), ":3:", "the name of atom 2 does not end with a line end"},
      {"1 2 0 0\n0\n2 p\n0\nB+\n0\n1\n0\n1\n", ":7:", "\"B-\" alone on its line expected"},
      {"1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n99999999999999999999\n", ":10:",
       "the number of answer sets wanted (0 to 4294967295) expected"},
      {std::string("1 2 0 0\n0\n2 p") + '\0' + "q\n0\nB+\n0\nB-\n1\n0\n1\n", ":3:",
       "the name of atom 2 holds a NUL byte"},
  };
  for (const auto& c : cases) {
    std::string file = dir.write("bad.sm", c.text);
    for (bool from_stdin : {false, true}) {
      ztest::result r = from_stdin ? zivor("-q --pure --pre-grounded", c.text)
                                   : zivor("-q --pure --pre-grounded " + q(file));
      std::string where = (from_stdin ? "standard input" : file) + c.place + " error: ";
      EXPECT_EQ(r.status, 1) << c.text;
      EXPECT_EQ(r.out.find("***" + where), 0u) << r.out;
      EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("tzivor"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("Stable Model"), std::string::npos) << r.out;
    }
  }
  // A second file is named with its own lines.
  std::string first = dir.write("first.sm", good);
  std::string second = dir.write("second.sm", "\n x\n");
  ztest::result r = zivor("-q --pure --pre-grounded " + q(first) + " " + q(second));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("***" + second + ":2: error: "), 0u) << r.out;
}

TEST(CmodelsRun, StopsAfterTheRequestedNumberWithTrue) {
  std::string f = corpus_file("coloring.lp");
  answer_sets all = ztest::clingo_answer_sets(f);
  ztest::result r = zivor("--pure -n 4 " + q(f));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(last_line(r.out), "True");
  std::vector<answer_set> got = printed_in_order(r.out);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(std::set<answer_set>(got.begin(), got.end()).size(), 4u);
  for (const auto& s : got) EXPECT_TRUE(all.count(s));
  std::vector<std::string> headers;
  for (const auto& l : ztest::lines(r.out))
    if (l.compare(0, 7, "Answer:") == 0) headers.push_back(l);
  EXPECT_EQ(headers, (std::vector<std::string>{"Answer: 1", "Answer: 2", "Answer: 3", "Answer: 4"}));
}

TEST(CmodelsRun, ProgramsWithOneOrNoAnswerSet) {
  ztest::result r = zivor("--pure -n 0 " + q(corpus_file("facts_only.lp")));
  EXPECT_EQ(r.out, "Answer: 1\nStable Model: a b c e \nFalse\n");
  r = zivor("--pure -n 0 " + q(corpus_file("denied_everything.lp")));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "False\n");
  r = zivor("--pure -n 0 --tarnex " + q(corpus_file("denied_everything.lp")));
  EXPECT_EQ(r.out, "*** no models found.\n");
  r = zivor("--pure -n 1 " + q(corpus_file("denied_everything.lp")));
  EXPECT_EQ(r.out, "False\n");
}

// The saved state holds one denial line per answer set printed, each
// excluding exactly that answer set (its atoms true, every other named atom
// false); a run that loads it prints every other answer set.
TEST(CmodelsRun, SavedSearchStateHoldsTheDenialsAndResumes) {
  ztest::scratch_dir dir;
  std::string f = corpus_file("hamilton.lp");
  answer_sets all = ztest::clingo_answer_sets(f);
  ASSERT_GE(all.size(), 4u);
  std::string state = dir.path() + "/state";
  ztest::result r = zivor("--pure -n 3 --save-search-state " + q(state) + " " + q(f));
  std::vector<answer_set> first = printed_in_order(r.out);
  ASSERT_EQ(first.size(), 3u);

  std::map<int, std::string> names =
      cmtest::symbol_table(cmtest::ground(dir, "h", ztest::read_file(f)));
  std::vector<std::string> state_lines = ztest::lines(ztest::read_file(state));
  ASSERT_EQ(state_lines.size(), 4u);
  EXPECT_EQ(state_lines[3], "+-+-+-+-");
  for (int i = 0; i < 3; ++i) {
    std::istringstream in(state_lines[i]);
    int type, head, total, neg;
    in >> type >> head >> total >> neg;
    EXPECT_EQ(type, 1);
    EXPECT_EQ(head, 1);
    answer_set falses, trues;
    for (int k = 0, a; k < total && in >> a; ++k) (k < neg ? falses : trues).insert(names[a]);
    EXPECT_EQ(trues, first[i]);
    answer_set others;
    for (const auto& [a, name] : names)
      if (!first[i].count(name)) others.insert(name);
    EXPECT_EQ(falses, others);
  }

  r = zivor("--pure -n 0 --load-search-state " + q(state) + " " + q(f));
  answer_sets expected = all;
  for (const auto& s : first) expected.erase(expected.find(s));
  EXPECT_EQ(ztest::numbered_listing(r.out), expected);
}

// Constraint programs: the linked path prints what the external one prints.
// An answer set whose constraint problem has no solution is excluded with
// every answer set of the same constraint part by one denial.
TEST(CmodelsRun, ConstraintProgramsAsOnTheExternalPath) {
  std::string shared = constraint_file("shared_constraints.lp");
  ztest::result r = zivor("-n 0 " + q(shared));
  EXPECT_EQ(r.status, 0) << r.err;
  answer_sets expected = {
      {"a", "b", "c", "cspdomain(fd)", "cspvar(x,0,3)", "required(zivor__geq(x,2))", "x=2"},
      {"a", "b", "c", "cspdomain(fd)", "cspvar(x,0,3)", "required(zivor__geq(x,2))", "x=3"}};
  EXPECT_EQ(ztest::numbered_listing(r.out), expected);
  EXPECT_EQ(last_line(r.out), "False");
  std::string example = ztest::source_dir() + "/examples/nosolution.lp";
  EXPECT_EQ(ztest::numbered_listing(zivor("-n 0 " + q(example)).out),
            ztest::numbered_listing(ztest::run(q(ztest::zivor()) + " -n 0 " + q(example)).out));
}

// Each constraint part is shown once: the three answer sets of x > 5 are
// excluded together after the first of them.
TEST(CmodelsRun, RunAspOnlyShowsEachConstraintPartOnce) {
  ztest::result r = zivor("--run-asp-only -n 0 " + q(constraint_file("shared_constraints.lp")));
  std::vector<answer_set> got = printed_in_order(r.out);
  ASSERT_EQ(got.size(), 2u) << r.out;
  std::set<std::string> requirements;
  for (const auto& s : got)
    for (const auto& a : s)
      if (a.compare(0, 9, "required(") == 0) requirements.insert(a);
  EXPECT_EQ(requirements, (std::set<std::string>{"required(zivor__geq(x,2))",
                                                 "required(zivor__gt(x,5))"}));
  EXPECT_EQ(last_line(r.out), "False");
}

// A program with minimize statements: as on the external path, each step
// gives the optimal answer set among those left, so every answer set is
// printed once, an optimal one first, and the run ends.
TEST(CmodelsRun, MinimizeListsEveryAnswerSetOnceOptimalFirst) {
  ztest::scratch_dir dir;
  std::string f = dir.write("m.lp",
                            "1 { color(N,C) : col(C) } 1 :- N = 1..4.\n"
                            "col(r; g; b).\n"
                            ":- color(N,C), color(N+1,C).\n"
                            "#minimize { 1,N : color(N,r); 2,N : color(N,g) }.\n");
  ztest::result r = zivor("--pure -n 0 " + q(f));
  EXPECT_EQ(last_line(r.out), "False");
  std::vector<answer_set> got = printed_in_order(r.out);
  ASSERT_FALSE(got.empty());
  answer_sets all = ztest::clingo_output(ztest::run("clingo --opt-mode=ignore 0 " + q(f)).out);
  EXPECT_EQ(answer_sets(got.begin(), got.end()), all);
  answer_sets optimal = ztest::clingo_output(ztest::run("clingo --opt-mode=optN -q1 0 " + q(f)).out);
  EXPECT_TRUE(optimal.count(got.front()));
  ztest::result external = ztest::run(ztest::zivor() + " -q --pure -n 0 " + q(f));
  EXPECT_EQ(ztest::numbered_listing(external.out), all);
}

TEST(CmodelsRun, LeavesNoTemporaryFiles) {
  ztest::new_temp_files tmp;
  zivor("--pure -n 0 " + q(corpus_file("coloring.lp")));
  zivor("--pure -n 0 " + q(corpus_file("denied_everything.lp")));
  for (const auto& f : tmp.now()) ADD_FAILURE() << "left behind: " << f;
}

}  // namespace
