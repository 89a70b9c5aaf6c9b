// The three places answer sets come from: one clasp run that streams them
// (the default), one solver run per answer set (a solver that is asked for
// one answer set at a time, or a program that optimizes) and the linked
// solver. On the examples and on random plain and constraint programs they
// give the same solutions as sets, the same counts for -n k, and the same
// solutions when a saved search is resumed or a CPU budget is set.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

struct path {
  const char* name;
  std::string options;
};

const path STREAMED = {"one clasp run", ""};
const path PER_STEP = {"a solver run per answer set", "--solver 'clasp --models=1' "};
const path LINKED = {"linked solver", "--cmodels "};
const path PATHS[] = {STREAMED, PER_STEP, LINKED};
// For a program that optimizes: one run that enumerates with costs (the
// default and the linked solver), and a run per answer set that optimizes
// fully (an option that keeps the default from enumerating).
const path OPTIMIZING_PER_STEP = {"an optimizing solver run per answer set",
                                  "--solver 'clasp --opt-mode=opt' "};
const path OPTIMIZING_PATHS[] = {STREAMED, OPTIMIZING_PER_STEP, LINKED};

// A random propositional program over a0..a5: choices, rules with negation,
// disjunctions and constraints.
std::string random_plain_program(std::mt19937& rng) {
  auto atom = [&] { return "a" + std::to_string(rng() % 6); };
  auto literal = [&] { return (rng() % 3 == 0 ? "not " : "") + atom(); };
  std::string prog = "{" + atom() + ";" + atom() + ";" + atom() + "}.\n";
  for (int i = 0, n = 3 + rng() % 4; i < n; ++i) {
    switch (rng() % 4) {
      case 0: prog += atom() + " :- " + literal() + ".\n"; break;
      case 1: prog += atom() + " :- " + literal() + ", " + literal() + ".\n"; break;
      case 2: prog += atom() + " | " + atom() + " :- " + literal() + ".\n"; break;
      default: prog += ":- " + literal() + ", " + literal() + ".\n"; break;
    }
  }
  return prog;
}

// A random constraint program: choices decide which constraints on x and y
// hold; some answer sets have no constraint solution, some share their
// constraint part.
std::string random_constraint_program(std::mt19937& rng) {
  const char* ops[] = {">", "<", "!=", "=="};
  std::string prog = "cspdomain(fd).\ncspvar(x,1,3).\n{p1;p2;p3}.\ncspvar(y,1,2) :- p2.\nq :- p1.\n";
  for (const char* p : {"p1", "p2", "p3"}) {
    prog += std::string("required(x ") + ops[rng() % 4] + " " + std::to_string(1 + rng() % 3) +
            ") :- " + p + ".\n";
  }
  prog += "required(y != x) :- p2, p3.\n";
  return prog;
}

// A random program over the rationals and reals: whether an answer set
// solves over q or r, which constraints with negative, zero, positive and
// decimal bounds hold, and whether it minimises a distance, all vary with
// the choices; the answers are mostly constraints left over.
std::string random_rational_program(std::mt19937& rng) {
  const char* ops[] = {"<", "<=", ">", ">=", "==", "!="};
  const char* bounds[] = {"-2", "-1.5", "0", "1", "2.5"};
  auto op = [&] { return std::string(ops[rng() % 6]); };
  auto bound = [&] { return std::string(bounds[rng() % 5]); };
  std::string prog = "{p1;p2;p3}.\ncspdomain(q) :- p1.\ncspdomain(r) :- not p1.\n"
                     "cspvar(x,-3,3).\ncspvar(y,-2,-1) :- p2.\n";
  prog += "required(x " + op() + " " + bound() + ") :- p1.\n";
  prog += "required(3 * x " + op() + " " + bound() + ") :- not p3.\n";
  prog += "required(x + y " + op() + " " + bound() + ") :- p2, p3.\n";
  // Where no strict bound keeps the optimum from being reached.
  prog += "label_option(minimize(abs(x - " + bound() + "))) :- p3, not p1, not p2.\n";
  return prog;
}

// The solutions printed in the numbered listing, and the last line.
struct run_result {
  ztest::answer_sets solutions;
  std::string last;
};

run_result solve(const std::string& args) {
  auto r = e2e::run_zivor("-q " + args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.out << r.err;
  EXPECT_EQ(ztest::prolog_internals(r.out), "") << args << "\n" << r.out;
  auto lines = ztest::lines(r.out);
  return {ztest::numbered_listing(r.out), lines.empty() ? "" : lines.back()};
}

// Every path lists the same solutions, each once; -n k prints k of them
// (or all, with "False") and then "True"; a run saved after -n k and resumed
// prints the rest, each once; a generous budget changes nothing. With
// limits_on_every_path false, the runs after the listing are made on the
// default path only.
void expect_same_on_every_path(const std::string& file, const std::string& mode,
                               bool limits_on_every_path = true) {
  SCOPED_TRACE(ztest::read_file(file));
  auto all = solve(mode + "-n 0 " + PER_STEP.options + q(file));
  EXPECT_EQ(all.last, "False");
  EXPECT_EQ(std::set<ztest::answer_set>(all.solutions.begin(), all.solutions.end()).size(),
            all.solutions.size());
  ztest::scratch_dir d;
  for (const auto& p : PATHS) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(solve(mode + "-n 0 " + p.options + q(file)).solutions, all.solutions);
    if (!limits_on_every_path && &p != &PATHS[0]) continue;
    EXPECT_EQ(solve(mode + "-n 0 --cputime 100 " + p.options + q(file)).solutions,
              all.solutions);
    size_t k = 2;
    auto some = solve(mode + "-n 2 " + p.options + q(file));
    EXPECT_EQ(some.solutions.size(), std::min(k, all.solutions.size()));
    EXPECT_EQ(some.last, all.solutions.size() >= k ? "True" : "False");
    for (const auto& s : some.solutions) EXPECT_EQ(all.solutions.count(s), 1u);

    std::string state = d.path() + "/state";
    auto first = solve(mode + "-n 2 --save-search-state " + q(state) + " " + p.options + q(file));
    auto rest = solve(mode + "-n 0 --load-search-state " + q(state) + " " + p.options + q(file));
    ztest::answer_sets both = first.solutions;
    both.insert(rest.solutions.begin(), rest.solutions.end());
    EXPECT_EQ(both, all.solutions);
  }
}

// Minimize statements drawn at random over some atoms: each atom's priority
// and weight, and the cost of an answer set (highest priority first).
struct objective {
  std::map<std::string, std::pair<int, int>> of;  // atom -> priority (1 or 2), weight

  objective(std::mt19937& rng, const std::vector<std::string>& atoms) {
    for (const auto& a : atoms)
      if (rng() % 4) of[a] = {1 + static_cast<int>(rng() % 2), static_cast<int>(rng() % 4)};
  }
  std::string statement() const {
    std::string elems;
    for (const auto& [a, pw] : of)
      elems += (elems.empty() ? "" : "; ") + std::to_string(pw.second) + "@" +
               std::to_string(pw.first) + "," + a + ":" + a;
    return "#minimize{" + elems + "}.\n";
  }
  std::vector<int> cost(const ztest::answer_set& s) const {
    std::vector<int> c(2, 0);
    for (const auto& [a, pw] : of)
      if (s.count(a)) c[2 - pw.first] += pw.second;
    return c;
  }
};

// The solutions in the order printed.
std::vector<ztest::answer_set> solve_in_order(const std::string& args) {
  auto r = e2e::run_zivor("-q " + args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.out << r.err;
  std::vector<ztest::answer_set> found;
  for (const auto& s : ztest::lines(r.out))
    if (s.rfind("Stable Model:", 0) == 0) found.push_back(*ztest::numbered_listing(s).begin());
  return found;
}

std::vector<std::vector<int>> costs(const objective& o, const std::vector<ztest::answer_set>& ss) {
  std::vector<std::vector<int>> c;
  for (const auto& s : ss) c.push_back(o.cost(s));
  return c;
}

// A program that optimizes: every path prints the same solutions best first
// (the costs never decrease, and are those of a solver run per answer set,
// which gives the best one left at each step), also under a generous CPU
// budget; -n 2 prints the two best; a run saved after -n 2 and resumed
// prints the rest.
void expect_best_first_on_every_path(const std::string& file, const std::string& mode,
                                     const objective& o) {
  SCOPED_TRACE(ztest::read_file(file));
  auto all = solve_in_order(mode + "-n 0 " + OPTIMIZING_PER_STEP.options + q(file));
  auto all_costs = costs(o, all);
  EXPECT_TRUE(std::is_sorted(all_costs.begin(), all_costs.end()));
  ztest::answer_sets all_set(all.begin(), all.end());
  ztest::scratch_dir d;
  for (const auto& p : OPTIMIZING_PATHS) {
    SCOPED_TRACE(p.name);
    auto got = solve_in_order(mode + "-n 0 " + p.options + q(file));
    EXPECT_EQ(ztest::answer_sets(got.begin(), got.end()), all_set);
    EXPECT_EQ(costs(o, got), all_costs);
    EXPECT_EQ(costs(o, solve_in_order(mode + "-n 0 --cputime 100 " + p.options + q(file))),
              all_costs);
    auto two = solve_in_order(mode + "-n 2 " + p.options + q(file));
    auto best_two = std::vector<std::vector<int>>(
        all_costs.begin(), all_costs.begin() + std::min<size_t>(2, all_costs.size()));
    EXPECT_EQ(costs(o, two), best_two);
    for (const auto& s : two) EXPECT_EQ(all_set.count(s), 1u);

    std::string state = d.path() + "/state";
    auto first = solve_in_order(mode + "-n 2 --save-search-state " + q(state) + " " + p.options +
                                q(file));
    auto rest = solve_in_order(mode + "-n 0 --load-search-state " + q(state) + " " + p.options +
                               q(file));
    ztest::answer_sets both(first.begin(), first.end());
    both.insert(rest.begin(), rest.end());
    EXPECT_EQ(both, all_set);
  }
}

}  // namespace

// Random programs with #minimize statements at two priorities, with an atom
// hidden by the #show lines, so that answer sets that differ only in it
// count once.
TEST(AnswerSetPaths, RandomProgramsThatOptimizeBestFirst) {
  std::mt19937 rng(1218);
  ztest::scratch_dir d;
  for (int i = 0; i < 6; ++i) {
    std::string prog = random_plain_program(rng) + "{hidden}.\n";
    objective o(rng, {"a0", "a1", "a2", "a3", "a4", "a5"});
    prog += o.statement();
    for (int a = 0; a < 6; ++a) prog += "#show a" + std::to_string(a) + "/0.\n";
    auto file = d.write("o" + std::to_string(i) + ".lp", prog);
    expect_best_first_on_every_path(file, "--pure ", o);
  }
}

// Constraint programs that optimize: answer sets whose constraint problem has
// no solution print nothing and the next best one follows.
TEST(AnswerSetPaths, RandomConstraintProgramsThatOptimizeBestFirst) {
  std::mt19937 rng(1219);
  ztest::scratch_dir d;
  for (int i = 0; i < 3; ++i) {
    objective o(rng, {"p1", "p2", "p3"});
    auto file = d.write("co" + std::to_string(i) + ".lp",
                        random_constraint_program(rng) + o.statement());
    expect_best_first_on_every_path(file, "", o);
  }
}

// Answer sets that differ only in a hidden atom count once, with the best
// cost among them: {} costs 0 (h may be false), {b} 1 (b needs h), {a} and
// {a, b} 3 (a brings h).
TEST(AnswerSetPaths, HiddenAtomsCountOnceWithTheirBestCost) {
  ztest::scratch_dir d;
  auto file = d.write("hc.lp",
                      "{a;b;h}.\nh :- a.\n:- b, not h.\n#minimize{1:h; 2:a}.\n"
                      "#show a/0.\n#show b/0.\n");
  for (const auto& p : OPTIMIZING_PATHS) {
    SCOPED_TRACE(p.name);
    auto all = solve_in_order("--pure -n 0 " + p.options + q(file));
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], ztest::answer_set{});
    EXPECT_EQ(all[1], ztest::answer_set{"b"});
    EXPECT_EQ(all[2].count("a") + all[3].count("a"), 2u);
  }
}

// The best answer sets have constraint problems without a solution: with
// -n 2 the run keeps fewer answer sets than it passes over, and must search
// again for the next best ones (here those with p3 and without p1, cost 1).
TEST(AnswerSetPaths, InfeasibleBestAnswerSetsGiveWayToTheNextBest) {
  ztest::scratch_dir d;
  auto file = d.write("inf.lp",
                      "cspdomain(fd).\ncspvar(x,1,3).\n{p1;p2;p3}.\n"
                      "required(x > 5) :- p1, not p3.\nrequired(x > 6) :- p2, not p3.\n"
                      "required(x > 7) :- not p1, not p2, not p3.\nrequired(x < 2) :- p1, p3.\n"
                      "#minimize{1,p3:p3; 1,p1:p1}.\n");
  for (const auto& p : OPTIMIZING_PATHS) {
    SCOPED_TRACE(p.name);
    auto two = solve_in_order("-n 2 " + p.options + q(file));
    ASSERT_EQ(two.size(), 2u);
    for (const auto& s : two) {
      EXPECT_TRUE(s.count("p3"));
      EXPECT_FALSE(s.count("p1"));
    }
    // x=1, x=2, x=3 for each of {p3} and {p2, p3}, then x=1 for each of
    // {p1, p3} and {p1, p2, p3}.
    auto all = solve_in_order("-n 0 " + p.options + q(file));
    ASSERT_EQ(all.size(), 8u);
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].count("p1"), i < 6 ? 0u : 1u) << i;
  }
}

// Every program listed on every path; limits, budgets and saved searches on
// every path for a third of them.
TEST(AnswerSetPaths, RandomPlainProgramsAsClingo) {
  std::mt19937 rng(20261216);
  ztest::scratch_dir d;
  for (int i = 0; i < 12; ++i) {
    auto file = d.write("p" + std::to_string(i) + ".lp", random_plain_program(rng));
    // The plain programs against clingo as well, the constraint ones below
    // against the path that asks for one answer set at a time.
    auto r = solve("--pure -n 0 " + q(file));
    EXPECT_EQ(r.solutions, ztest::clingo_answer_sets(file)) << ztest::read_file(file);
    expect_same_on_every_path(file, "--pure ", i % 3 == 0);
  }
}

// #show lines that hide atoms: answer sets that differ only in hidden atoms
// print once on every path, as clingo's projection on the shown atoms.
TEST(AnswerSetPaths, RandomProgramsWithHiddenAtomsPrintOnce) {
  std::mt19937 rng(1217);
  ztest::scratch_dir d;
  int merged = 0;
  std::set<std::string> projections;  // the plan's choices met
  for (int i = 0; i < 8; ++i) {
    std::string prog = random_plain_program(rng);
    // Every other program shows the atoms that are chosen freely (in a choice
    // or disjunctive head), and hides some that only rules define.
    std::set<std::string> chosen;
    for (const std::string& line : ztest::lines(prog))
      if (i % 2 && (line[0] == '{' || line.find('|') != std::string::npos))
        for (size_t at = line.find('a'); at != std::string::npos; at = line.find('a', at + 1))
          if (at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1])))
            chosen.insert(line.substr(at, 2));
    for (int a = 0; a < 6; ++a) {
      std::string name = "a" + std::to_string(a);
      if (chosen.count(name) || rng() % 2) prog += "#show " + name + "/0.\n";
    }
    auto file = d.write("h" + std::to_string(i) + ".lp", prog);
    auto expected = ztest::clingo_answer_sets(file, "--project=show");
    EXPECT_EQ(solve("--pure -n 0 " + q(file)).solutions, expected) << prog;
    // The solver projects only where hidden atoms can tell answer sets apart.
    std::string plan = ztest::run(e2e::zivor() + " -q --debug-exec --pure -n 0 " + q(file)).err;
    for (const char* choice : {"Plan: projection: yes", "Plan: projection: no"})
      if (plan.find(choice) != std::string::npos) projections.insert(choice);
    bool merges = ztest::clingo_answer_sets(file).size() > expected.size();
    merged += merges;
    // Limits and saved searches on every path where hiding merges answer sets.
    expect_same_on_every_path(file, "--pure ", merges);
  }
  EXPECT_GT(merged, 2);  // programs where hiding merges answer sets
  EXPECT_EQ(projections.size(), 2u);
}

TEST(AnswerSetPaths, RandomConstraintPrograms) {
  std::mt19937 rng(1216);
  ztest::scratch_dir d;
  for (int i = 0; i < 3; ++i) {
    auto file = d.write("c" + std::to_string(i) + ".lp", random_constraint_program(rng));
    expect_same_on_every_path(file, "");
  }
}

// Over the rationals and reals also with one Prolog run per solution, whose
// recorded solutions (constraints left over) must be recognised again.
// Where the answer sets come from does not change how, so with a process for
// each solution only the listing is made on every path.
TEST(AnswerSetPaths, RandomRationalAndRealPrograms) {
  std::mt19937 rng(2517);
  ztest::scratch_dir d;
  for (const std::string mode : {"", "--prolog-run-per-solution "}) {
    auto file = d.write("r.lp", random_rational_program(rng));
    expect_same_on_every_path(file, mode, mode.empty());
  }
}

TEST(AnswerSetPaths, Examples) {
  for (const char* example : {"count.lp", "element.lp", "nosolution.lp", "rational.lp",
                              "reified.lp", "strings.lp"}) {
    std::string file = ztest::source_dir() + "/examples/" + example;
    SCOPED_TRACE(example);
    auto all = solve("-n 0 " + PER_STEP.options + q(file));
    for (const auto& p : {STREAMED, LINKED})
      EXPECT_EQ(solve("-n 0 " + p.options + q(file)).solutions, all.solutions) << p.name;
  }
}

// An answer set whose constraint problem has no solution is passed over, and
// so is every later one with the same constraint part: one Prolog run for
// each constraint part, however many answer sets share it, but for one sent
// to the session ahead (streamed or linked) before the core was found.
TEST(AnswerSetPaths, InfeasibleConstraintPartIsSolvedOnce) {
  ztest::scratch_dir d;
  auto file = d.write("g.lp", "cspdomain(fd).\ncspvar(x,1,3).\n{a;b;c;e}.\nrequired(x > 5) :- not e.\n");
  for (const auto& p : PATHS) {
    auto r = e2e::run_zivor("-q --debug-exec -n 0 " + p.options + q(file));
    EXPECT_EQ(r.status, 0) << r.out;
    // The 8 answer sets with e have one constraint part, the 8 without
    // another (which has no solution).
    EXPECT_EQ(ztest::numbered_listing(r.out).size(), 24u) << p.name << r.out;
    // A run for each answer set with e (in the Prolog session, or by a
    // process of its own); one for the part without a solution.
    size_t prolog_runs = 0;
    for (const auto& l : ztest::lines(r.err))
      prolog_runs += (l.rfind("Exec: ", 0) == 0 && l.find("run_text(") != std::string::npos) ||
                     l.rfind("Exec: run(", 0) == 0 ||
                     (l.rfind("Exec: 'swipl'", 0) == 0 && l.find("'--session'") == std::string::npos);
    bool sent_ahead = r.err.find("Plan: runs per session: 2") != std::string::npos;
    EXPECT_GE(prolog_runs, 9u) << p.name << r.err;
    EXPECT_LE(prolog_runs, sent_ahead ? 10u : 9u) << p.name << r.err;
    EXPECT_EQ(ztest::lines(r.out).back(), "False");
  }
}

// A budget that runs out while answer sets stream: status 2, nothing left.
TEST(AnswerSetPaths, BudgetRunsOutWhileAnswerSetsStream) {
  ztest::scratch_dir d;
  std::string prog;
  for (int i = 0; i < 40; ++i) prog += "{p" + std::to_string(i) + "}.\n";
  auto file = d.write("many.lp", prog);
  for (const auto& p : {STREAMED, LINKED}) {
    e2e::new_temp_files tmp;
    auto r = ztest::run(e2e::zivor() + " -q --noerror-on-timeout --cputime 1 --pure -n 0 " +
                        p.options + q(file) + " > /dev/null");
    EXPECT_EQ(r.status, 2) << p.name << r.err;
    EXPECT_THAT(r.err, testing::HasSubstr("***zivor: timeout")) << p.name;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << p.name;
  }
}
