// The linked solver against clingo itself: answer sets, denials, minimize.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "asp/ctable.h"
#include "ground_program.h"

namespace {

using ztest::answer_set;
using ztest::answer_sets;

struct loaded {
  Ctable table;
  std::map<int, std::string> names;
  std::vector<int> lits;
};

// Loads the ground program file into t; fails the test if it is refused.
void load(loaded& l, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  bool ok = l.table.read(f);
  std::fclose(f);
  ASSERT_TRUE(ok) << l.table.error();
  l.names = cmtest::symbol_table(path);
  l.lits.assign(l.table.getNumberGroundedAtoms(), 0);
}

answer_set named(const loaded& l, int num) {
  answer_set s;
  for (int i = 0; i < num; ++i) {
    auto it = l.names.find(l.lits[i]);
    if (it != l.names.end()) s.insert(it->second);
  }
  return s;
}

// The denial that excludes exactly this answer set over the named atoms.
std::vector<int> full_denial(const loaded& l, int num) {
  std::vector<int> d;
  std::set<int> in(l.lits.begin(), l.lits.begin() + num);
  for (int a : in) d.push_back(2 * a);
  for (const auto& [a, name] : l.names)
    if (!in.count(a)) d.push_back(2 * a + 1);
  return d;
}

// Every answer set, a full denial added after each (as the solve loop does).
answer_sets enumerate(loaded& l) {
  answer_sets found;
  int num = 0;
  l.table.Initialize(l.lits.data(), num);
  while (num >= 0) {
    found.insert(named(l, num));
    std::vector<int> d = full_denial(l, num);
    if (!l.table.addDenial(d.data(), static_cast<int>(d.size()))) break;
    l.table.Solve(l.lits.data(), num);
  }
  return found;
}

TEST(Ctable, RandomProgramsGiveTheAnswerSetsOfClingo) {
  std::mt19937 rng(20261216);
  ztest::scratch_dir dir;
  int total = 0;
  for (int i = 0; i < 80; ++i) {
    std::string program = cmtest::random_program(rng);
    std::string path = cmtest::ground(dir, "r", program);
    loaded l;
    load(l, path);
    answer_sets expected = ztest::clingo_answer_sets(dir.path() + "/r.lp");
    EXPECT_EQ(enumerate(l), expected) << program;
    total += static_cast<int>(expected.size());
  }
  EXPECT_GT(total, 80);  // the generator makes programs with answer sets
}

// Without any denial, each answer set comes once by its named atoms: random
// programs whose #show lines hide some atoms, against clingo's projection on
// the shown atoms.
TEST(Ctable, RandomProgramsWithHiddenAtomsComeOnceWithoutDenials) {
  std::mt19937 rng(20261217);
  ztest::scratch_dir dir;
  int hidden_twice = 0;
  for (int i = 0; i < 80; ++i) {
    std::string program = cmtest::random_program(rng);
    for (int a = 1; a <= 9; ++a)
      if (rng() % 2) program += "#show p" + std::to_string(a) + "/0.\n";
    std::string path = cmtest::ground(dir, "h", program);
    loaded l;
    load(l, path);
    answer_sets got;
    int num = 0;
    l.table.Initialize(l.lits.data(), num);
    for (; num >= 0; l.table.Solve(l.lits.data(), num)) got.insert(named(l, num));
    answer_sets expected = ztest::clingo_answer_sets(dir.path() + "/h.lp", "--project=show");
    EXPECT_EQ(got, expected) << program;
    hidden_twice += ztest::clingo_answer_sets(dir.path() + "/h.lp").size() > expected.size();
  }
  EXPECT_GT(hidden_twice, 5);  // programs where hiding merges answer sets
}

// Denials chosen at random while enumerating: every answer set returned is
// one of clingo's, breaks no denial added before it, comes once, and every
// answer set of clingo that is not returned is excluded by some denial.
TEST(Ctable, RandomDenialsExcludeExactlyWhatTheyForbid) {
  std::mt19937 rng(7);
  ztest::scratch_dir dir;
  for (int i = 0; i < 60; ++i) {
    std::string program = cmtest::random_program(rng);
    std::string path = cmtest::ground(dir, "d", program);
    loaded l;
    load(l, path);
    answer_sets all = ztest::clingo_answer_sets(dir.path() + "/d.lp");
    std::map<std::string, int> id;
    for (const auto& [a, name] : l.names) id[name] = a;

    std::vector<std::vector<int>> denials;
    auto violates = [&](const answer_set& s, const std::vector<int>& d) {
      for (int lit : d) {
        bool is_true = s.count(l.names[lit / 2]) > 0;
        if (is_true != (lit % 2 == 0)) return false;
      }
      return true;
    };
    std::set<answer_set> returned;
    int num = 0;
    l.table.Initialize(l.lits.data(), num);
    bool consistent = true;
    while (num >= 0) {
      answer_set s = named(l, num);
      EXPECT_TRUE(all.count(s)) << program;
      EXPECT_TRUE(returned.insert(s).second) << "repeated answer set\n" << program;
      for (const auto& d : denials)
        EXPECT_FALSE(violates(s, d)) << program << "denial " << ::testing::PrintToString(d)
                                     << " broken by " << ::testing::PrintToString(s);
      // Deny one or two literals of named atoms, matching s in one of them
      // so that s itself is excluded.
      std::vector<int> d;
      int size = l.names.empty() ? 0 : 1 + static_cast<int>(rng() % 2);
      for (int k = 0; k < size; ++k) {
        auto it = std::next(l.names.begin(), rng() % l.names.size());
        d.push_back(2 * it->first + (s.count(it->second) ? 0 : 1));
      }
      denials.push_back(d);
      consistent = l.table.addDenial(d.data(), static_cast<int>(d.size()));
      if (!consistent) break;
      l.table.Solve(l.lits.data(), num);
    }
    for (const auto& s : all) {
      if (returned.count(s)) continue;
      bool excluded = false;
      for (const auto& d : denials) excluded = excluded || violates(s, d);
      EXPECT_TRUE(excluded) << "answer set lost\n" << program;
    }
  }
}

TEST(Ctable, DenialsBeforeTheSearchAndUnknownAtoms) {
  ztest::scratch_dir dir;
  loaded l;
  load(l, cmtest::ground(dir, "p", "{a; b; c}.\n"));
  std::map<std::string, int> id;
  for (const auto& [a, name] : l.names) id[name] = a;
  int big = l.table.getNumberGroundedAtoms() + 5;
  // ":- a." before the search starts.
  std::vector<int> no_a = {2 * id["a"]};
  EXPECT_TRUE(l.table.addDenial(no_a.data(), 1));
  // An atom the program lacks is false: ":- x, b." excludes nothing,
  // ":- not x, b." is ":- b.".
  std::vector<int> vacuous = {2 * big, 2 * id["b"]};
  EXPECT_TRUE(l.table.addDenial(vacuous.data(), 2));
  std::vector<int> no_b = {2 * big + 1, 2 * id["b"]};
  EXPECT_TRUE(l.table.addDenial(no_b.data(), 2));
  // ":- c, not c." never holds.
  std::vector<int> never = {2 * id["c"], 2 * id["c"] + 1};
  EXPECT_TRUE(l.table.addDenial(never.data(), 2));
  answer_sets got;
  int num = 0;
  l.table.Initialize(l.lits.data(), num);
  for (; num >= 0; l.table.Solve(l.lits.data(), num)) got.insert(named(l, num));
  EXPECT_EQ(got, (answer_sets{{}, {"c"}}));
}

TEST(Ctable, EmptyDenialLeavesNoAnswerSet) {
  ztest::scratch_dir dir;
  loaded l;
  load(l, cmtest::ground(dir, "p", "{a; b}.\n"));
  int num = 0;
  l.table.Initialize(l.lits.data(), num);
  ASSERT_GE(num, 0);
  EXPECT_FALSE(l.table.addDenial(nullptr, 0));
  l.table.Solve(l.lits.data(), num);
  EXPECT_EQ(num, -1);
  l.table.Solve(l.lits.data(), num);
  EXPECT_EQ(num, -1);
  std::vector<int> more = {2};
  EXPECT_FALSE(l.table.addDenial(more.data(), 1));
}

TEST(Ctable, UnsatisfiableAndExhaustedPrograms) {
  ztest::scratch_dir dir;
  for (std::string program : {"a :- not a.\n", "a. :- a.\n", "{a}. :- a. :- not a.\n"}) {
    loaded l;
    load(l, cmtest::ground(dir, "u", program));
    int num = 7;
    l.table.Initialize(l.lits.data(), num);
    EXPECT_EQ(num, -1) << program;
    l.table.Solve(l.lits.data(), num);
    EXPECT_EQ(num, -1) << program;
    std::vector<int> d = {3};
    EXPECT_FALSE(l.table.addDenial(d.data(), 1)) << program;
  }
  // Facts only: one answer set, then none (clasp's enumeration never repeats).
  loaded l;
  load(l, cmtest::ground(dir, "f", "a. b :- a.\n"));
  int num = 0;
  l.table.Initialize(l.lits.data(), num);
  EXPECT_EQ(named(l, num), (answer_set{"a", "b"}));
  l.table.Solve(l.lits.data(), num);
  EXPECT_EQ(num, -1);
}

TEST(Ctable, AnswerSetsListEveryTrueAtomIncludingUnnamedOnesAndComeOnceByNamedOnes) {
  ztest::scratch_dir dir;
  loaded l;
  // gringo introduces unnamed atoms for the aggregate and the fact below.
  load(l, cmtest::ground(dir, "x", "{a;b}. c :- 2 #count{1:a; 2:b}. #show c/0. #show a/0.\n"));
  answer_sets got;
  int num = 0;
  std::set<int> atoms_seen;
  l.table.Initialize(l.lits.data(), num);
  for (; num >= 0; l.table.Solve(l.lits.data(), num)) {
    for (int i = 1; i < num; ++i) EXPECT_LT(l.lits[i - 1], l.lits[i]);
    atoms_seen.insert(l.lits.begin(), l.lits.begin() + num);
    got.insert(named(l, num));
  }
  // Answer sets that differ in unnamed atoms only (here b) come once.
  EXPECT_EQ(got, ztest::clingo_answer_sets(dir.path() + "/x.lp", "--project=show"));
  size_t unnamed = 0;
  for (int a : atoms_seen) unnamed += l.names.count(a) == 0;
  EXPECT_GT(unnamed, 0u);
}

// As clasp does by default: models of improving cost, the last one optimal;
// a later minimize statement takes precedence over an earlier one.
// With optimization statements each step is the optimal answer set among
// those the denials leave: priorities first (level 2: a costs 1, b costs 2),
// then level 1 (a costs 5, c costs 1).
TEST(Ctable, MinimizeGivesTheBestAnswerSetLeftAtEachStep) {
  ztest::scratch_dir dir;
  loaded l;
  load(l, cmtest::ground(dir, "m",
                         "1 {a; b} 1. {c}.\n#minimize{1@2:a; 2@2:b}.\n#minimize{5@1:a; 1@1:c}.\n"));
  std::vector<answer_set> got;
  int num = 0;
  l.table.Initialize(l.lits.data(), num);
  while (num >= 0) {
    got.push_back(named(l, num));
    std::vector<int> d = full_denial(l, num);
    if (!l.table.addDenial(d.data(), static_cast<int>(d.size()))) break;
    l.table.Solve(l.lits.data(), num);
  }
  EXPECT_EQ(got, (std::vector<answer_set>{{"a"}, {"a", "c"}, {"b"}, {"b", "c"}}));
}

TEST(Ctable, MalformedProgramsAreRefusedWithTheLine) {
  struct bad_case {
    std::string text;
    int line;
    std::string message;
  };
  const std::vector<bad_case> cases = {
      {"1 2 0 0\n7 2 0 0\n0\n", 2, "unknown rule type 7 (1, 2, 3, 5, 6, 8, 91 and 92 are known)"},
      {"1 2 2 0 3\n", 2,
       "a body atom number (1 to 268435455) expected, found the end of the program"},
      {"1 2 0 0\n0\n2 a\n0\n", 5,
       "the compute statement (\"B+\" alone on its line) expected, found the end of the program"},
      {"1 2 0 0\n0\n2 a\n0\nB+\n0\nC-\n", 7,
       "the compute statement's \"B-\" alone on its line expected, found \"C-\""},
      {"1 2 0 x\n0\n", 1, "the number of negative body literals expected, found \"x\""},
  };
  for (const auto& [text, line, message] : cases) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    Ctable t;
    EXPECT_FALSE(t.read(f)) << text;
    std::fclose(f);
    EXPECT_EQ(t.error(), "line " + std::to_string(line) + ": " + message) << text;
    std::vector<int> lits(4);
    int num = 0;
    t.Initialize(lits.data(), num);
    EXPECT_EQ(num, -1);
  }
}

TEST(Ctable, SecondReadIsRefused) {
  std::string text = "1 2 0 0\n0\n2 a\n0\nB+\n0\nB-\n1\n0\n1\n";
  Ctable t;
  for (bool expected : {true, false}) {
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    EXPECT_EQ(t.read(f), expected);
    std::fclose(f);
  }
  EXPECT_EQ(t.getNumberGroundedAtoms(), 2);
}

TEST(Ctable, SolverChoiceFallsBackToMinisat) {
  const std::vector<std::pair<SolverType, SolverType>> cases = {
      {RELSAT, MINISAT}, {SIMO, MINISAT},       {ZCHAFF, ZCHAFF},     {ASSAT_ZCHAFF, MINISAT},
      {BCIRCUIT, MINISAT}, {MINISAT, MINISAT}, {MINISAT1, MINISAT1}, {static_cast<SolverType>(42), MINISAT}};
  for (const auto& [given, kept] : cases) {
    Ctable t;
    t.setSolver(given);
    EXPECT_EQ(t.solver(), kept) << given;
  }
}

}  // namespace
