// Answer sets whose constraint problems have no solution: a small infeasible
// part of one problem excludes every later answer set that holds it, so far
// fewer Prolog runs are needed, and the solutions stay exactly those of a
// plain encoding, with every way of enumerating answer sets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

// A solution as its chosen atoms (those with one of the names kept) and its
// assignments "name=value"; clingo's val(Name, Value) atoms of a plain
// encoding become the same assignments.
std::multiset<std::set<std::string>> projected(const ztest::answer_sets& sets,
                                               const std::vector<std::string>& kept) {
  std::multiset<std::set<std::string>> out;
  for (const auto& s : sets) {
    std::set<std::string> p;
    for (const std::string& a : s) {
      if (a.rfind("val(", 0) == 0) {
        size_t comma = a.rfind(',');
        p.insert(a.substr(4, comma - 4) + "=" + a.substr(comma + 1, a.size() - comma - 2));
      } else if (a.find('=') != std::string::npos && a.rfind("required(", 0) != 0) {
        p.insert(a);
      } else {
        for (const std::string& k : kept)
          if (a.rfind(k + "(", 0) == 0) p.insert(a);
      }
    }
    out.insert(p);
  }
  return out;
}

// The programs run: in the Prolog session, or each by a process.
int prolog_runs(const std::string& err) {
  int n = 0;
  for (const std::string& l : ztest::lines(err))
    if (l.rfind("Exec: run(", 0) == 0 ||
        (l.rfind("Exec: 'swipl'", 0) == 0 && l.find("'--session'") == std::string::npos))
      ++n;
  return n;
}

struct program_case {
  const char* name;
  const char* with_constraints;
  const char* plain;
  std::vector<std::string> kept;
  // The most Prolog runs a run may make (0: as many as answer sets).
  int most_runs;
};

const program_case CASES[] = {
    // Any two tasks chosen conflict: each pair is a core of two constraints.
    {"pairs",
     "cspdomain(fd).\ntask(1..5).\n{ on(T) : task(T) }.\ncspvar(x(T), 0, 3) :- on(T).\n"
     "required(x(T) + x(U) >= 7) :- on(T), on(U), T < U.\n",
     "task(1..5).\n{ on(T) : task(T) }.\n1 { val(x(T), V) : V = 0..3 } 1 :- on(T).\n"
     ":- on(T), on(U), T < U, val(x(T), A), val(x(U), B), A + B < 7.\n",
     {"on"},
     15},
    // Pigeons: four or more in three holes; the core is all_different over
    // the variables that a list pattern reads, and holds for more of them.
    {"pigeons",
     "cspdomain(fd).\n{ p(1..5) }.\ncspvar(v(I), 1, 3) :- p(I).\n"
     "required(all_different([v/1])).\n",
     "{ p(1..5) }.\n1 { val(v(I), H) : H = 1..3 } 1 :- p(I).\n"
     ":- val(v(I), H), val(v(J), H), I < J.\n",
     {"p"},
     0},
    // A sum over a list pattern may have a solution with more variables: its
    // cores exclude only answer sets with exactly the same variables.
    {"sum over a pattern",
     "cspdomain(fd).\n{ p(1..3) }.\ncspvar(v(I), 0, 1) :- p(I).\n"
     "required(sum([v/1], ==, 2)).\n",
     "{ p(1..3) }.\n1 { val(v(I), B) : B = 0..1 } 1 :- p(I).\n"
     ":- #sum { B, I : val(v(I), B) } != 2.\n",
     {"p"},
     0},
};

}  // namespace

TEST(InfeasibleCores, SolutionsAsAPlainEncodingWithFewerPrologRuns) {
  ztest::scratch_dir d;
  const char* sources[] = {"", "--cmodels ", "--solver 'clasp --models=1' "};
  for (const program_case& c : CASES) {
    std::string casp = d.write("casp.lp", c.with_constraints);
    std::string plain = d.write("plain.lp", c.plain);
    auto expected = projected(ztest::clingo_answer_sets(plain), c.kept);
    ASSERT_FALSE(expected.empty()) << c.name;
    for (const std::string source : sources) {
      auto r = e2e::run_zivor("-q -n 0 --debug-exec " + source + q(casp));
      ASSERT_EQ(r.status, 0) << c.name << source << r.out << r.err;
      EXPECT_EQ(projected(ztest::numbered_listing(r.out), c.kept), expected)
          << c.name << " " << source;
      if (c.most_runs > 0) {
        EXPECT_LE(prolog_runs(r.err), c.most_runs) << c.name << " " << source;
      }
      // Each answer set solved on its own gives the same solutions (where
      // a process for each of them is not too many).
      if (!source.empty() || expected.size() > 40) continue;
      auto each = e2e::run_zivor("-q -n 0 --prolog-run-per-solution " + q(casp));
      EXPECT_EQ(projected(ztest::numbered_listing(each.out), c.kept), expected)
          << c.name << " " << source;
    }
  }
}

// The cores are found in the Prolog run of the answer set: they depend on no
// option of the translation.
TEST(InfeasibleCores, EveryTranslationConfigurationUsesThem) {
  ztest::scratch_dir d;
  const program_case& c = CASES[0];
  std::string casp = d.write("casp.lp", c.with_constraints);
  auto expected = projected(ztest::clingo_answer_sets(d.write("plain.lp", c.plain)), c.kept);
  for (const std::string conf : {"--no-separate-translation-step ", "--no-quick-trans ",
                                 "--bprolog ", "--sicstus3 ", "--cputime 300 "}) {
    auto r = e2e::run_zivor("-q -n 0 --debug-exec " + conf + q(casp));
    ASSERT_EQ(r.status, 0) << conf << r.out << r.err;
    EXPECT_EQ(projected(ztest::numbered_listing(r.out), c.kept), expected) << conf;
    EXPECT_LE(prolog_runs(r.err), c.most_runs) << conf;
  }
}

// A search saved and resumed while cores exclude answer sets gives every
// solution once.
TEST(InfeasibleCores, SavedSearchResumes) {
  ztest::scratch_dir d;
  std::string state = d.path() + "/state";
  const program_case& c = CASES[0];
  std::string casp = d.write("casp.lp", c.with_constraints);
  auto expected = projected(ztest::clingo_answer_sets(d.write("plain.lp", c.plain)), c.kept);
  for (const std::string source : {"", "--cmodels "}) {
    for (int k : {3, 10, 17}) {
      auto head = e2e::run_zivor("-q -n " + std::to_string(k) + " " + source +
                                 "--save-search-state " + q(state) + " " + q(casp));
      auto rest = e2e::run_zivor("-q -n 0 " + source + "--load-search-state " + q(state) + " " +
                                 q(casp));
      ASSERT_EQ(rest.status, 0) << rest.out;
      auto got = projected(ztest::numbered_listing(head.out), c.kept);
      EXPECT_EQ(got.size(), static_cast<size_t>(k));
      auto more = projected(ztest::numbered_listing(rest.out), c.kept);
      got.insert(more.begin(), more.end());
      EXPECT_EQ(got, expected) << source << k;
    }
  }
}

// Answer sets that hold the atoms of a core but give them another meaning
// are solved: each of these programs has an answer set whose problem fails
// on an infeasible core, and one that holds the same atoms and has the
// solutions listed.
namespace {

struct meaning_case {
  const char* name;
  const char* program;
  std::vector<std::set<std::string>> solutions;
};

const meaning_case MEANINGS[] = {
    {"a domain given implicitly",
     "{ rat }.\ncspdomain(q) :- rat.\ncspvar(x,0,3).\nrequired(2*x == 1).\n#show rat/0.\n",
     {{"rat", "x=rat(1,2)"}}},
    {"a list pattern that reads facts or variables",
     "{ usevars }.\nv(1,5). v(2,5).\ncspvar(v(1,a),0,1) :- usevars.\n"
     "cspvar(v(2,a),0,1) :- usevars.\nrequired(all_different([v/2])).\n#show usevars/0.\n",
     {{"usevars", "v(1,a)=0", "v(2,a)=1"}, {"usevars", "v(1,a)=1", "v(2,a)=0"}}},
    {"an item of a list that is a constant or a variable",
     "{ var }.\nk(1).\ncspvar(k(1),0,1) :- var.\ncspvar(x,0,1).\n"
     "required(sum([x, k(1)], ==, 0)).\n#show var/0.\n",
     {{"var", "x=0", "k(1)=0"}}},
    {"a list pattern that reads more facts",
     "{ more }.\nv(1,1). v(2,1).\nv(3,1) :- more.\nrequired(sum([v/2], ==, 3)).\n"
     "cspvar(x,0,1).\n#show more/0.\n",
     {{"more", "x=0"}, {"more", "x=1"}}},
    {"a variable declared twice",
     "{ wide }.\ncspvar(x,0,3).\ncspvar(x,0,1) :- not wide.\nrequired(x >= 2).\n"
     "#show wide/0.\n",
     {{"wide", "x=2"}, {"wide", "x=3"}}},
    // The trials of the core leave the objective out: x < 5 alone has
    // solutions, though its maximum is never reached.
    {"an objective over the reals",
     "{ opt }.\ncspdomain(r). cspvar(x,0,10).\nrequired(x < 5).\n"
     "required(x > 7) :- not opt.\nrequired(x > 1) :- opt.\n"
     "label_option(maximize(x)) :- not opt.\n#show opt/0.\n",
     {{"opt", "x>1.0", "x<5.0"}}},
};

}  // namespace

TEST(InfeasibleCores, AnswerSetsWhereTheCoreMeansSomethingElseAreSolved) {
  ztest::scratch_dir d;
  for (const meaning_case& c : MEANINGS) {
    std::string file = d.write("casp.lp", c.program);
    ztest::answer_sets expected(c.solutions.begin(), c.solutions.end());
    auto plain = e2e::run_zivor("-q -n 0 --prolog-run-per-solution " + q(file));
    EXPECT_EQ(ztest::numbered_listing(plain.out), expected) << c.name << plain.out;
    for (const std::string road : {"", "--cmodels ", "--solver 'clasp --models=1' "}) {
      auto r = e2e::run_zivor("-q -n 0 " + road + q(file));
      ASSERT_EQ(r.status, 0) << c.name << " " << road << r.out << r.err;
      EXPECT_EQ(ztest::numbered_listing(r.out), expected) << c.name << " " << road << r.out;
    }
  }
}
