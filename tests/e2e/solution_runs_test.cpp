// The solutions of an answer set from one Prolog run against one run per
// solution (--prolog-run-per-solution): the same solutions, the same counts
// under -n, the same saved and resumed searches, the same under a budget;
// and, on random programs, the solutions a plain encoding gives to clingo.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

using ztest::q;

namespace {

const char* const PER_SOLUTION = "--prolog-run-per-solution ";

// The solutions of a listing; one that shows the Prolog system's inner
// workings (a variable, a predicate of a solver) is a failure of the test.
ztest::answer_sets solutions(const std::string& out) {
  EXPECT_EQ(ztest::prolog_internals(out), "") << out;
  return ztest::numbered_listing(out);
}

// A random constraint program: variables v(1..K) over 0..D, constraints
// c(1..M) each switched on by a choice, so that every subset of them is an
// answer set with its own constraint problem; and the same problem as a
// plain program whose answer sets are the solutions.
struct random_program {
  std::string with_constraints;
  std::string plain;
};

random_program make_program(unsigned seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int vars = pick(2, 3), top = pick(1, 2), constraints = pick(1, 3);
  const char* relations[][2] = {{"<", ">="}, {"<=", ">"}, {">", "<="},
                                {">=", "<"}, {"=", "!="}, {"!=", "="}};
  random_program p;
  p.with_constraints = "cspdomain(fd).\ncspvar(v(1.." + std::to_string(vars) + "), 0, " +
                       std::to_string(top) + ").\n{ c(1.." + std::to_string(constraints) +
                       ") }.\n";
  p.plain = "var(1.." + std::to_string(vars) + ").\n1 { val(I, X) : X = 0.." +
            std::to_string(top) + " } 1 :- var(I).\n{ c(1.." + std::to_string(constraints) +
            ") }.\n";
  for (int c = 1; c <= constraints; ++c) {
    std::string cn = "c(" + std::to_string(c) + ")";
    if (pick(0, 4) == 0) {
      p.with_constraints += "required(all_different([v/1])) :- " + cn + ".\n";
      p.plain += ":- " + cn + ", val(I, X), val(J, X), I < J.\n";
      continue;
    }
    int a = pick(1, vars), b = pick(1, vars), k = pick(0, 2 * top);
    const auto& rel = relations[pick(0, 5)];
    std::string sum_a = "v(" + std::to_string(a) + ")", sum_b = "v(" + std::to_string(b) + ")";
    p.with_constraints += "required(" + sum_a + " + " + sum_b + " " + rel[0] + " " +
                          std::to_string(k) + ") :- " + cn + ".\n";
    std::string neg = rel[1];
    if (neg == "=") neg = "==";
    p.plain += ":- " + cn + ", val(" + std::to_string(a) + ", X), val(" + std::to_string(b) +
               ", Y), X + Y " + neg + " " + std::to_string(k) + ".\n";
  }
  return p;
}

// A solution as the chosen constraints and the values: from zivor's
// listing, and from clingo's answer set of the plain program.
std::multiset<std::set<std::string>> projected(const ztest::answer_sets& sets, bool plain) {
  std::multiset<std::set<std::string>> out;
  for (const auto& s : sets) {
    std::set<std::string> kept;
    for (const std::string& a : s) {
      if (a.rfind("c(", 0) == 0) kept.insert(a);
      if (!plain && a.rfind("v(", 0) == 0) kept.insert(a);
      if (plain && a.rfind("val(", 0) == 0) {
        size_t comma = a.find(',');
        kept.insert("v(" + a.substr(4, comma - 4) + ")=" +
                    a.substr(comma + 1, a.size() - comma - 2));
      }
    }
    out.insert(kept);
  }
  return out;
}

// The example programs that carry constraint problems.
const char* const EXAMPLES[] = {"catering", "count",    "element",  "jobshop", "labeling",
                                "nosolution", "planning", "puzzle", "queens",  "rational",
                                "real",     "reified",  "scalar",   "strings"};

std::string example(const std::string& name) {
  return ztest::source_dir() + "/examples/" + name + ".lp";
}

// Both kinds of run give the same solutions of file with the options conf,
// and end with "False"; with limits, the same first k of them as well.
void expect_same_solutions(const std::string& file, const std::string& conf,
                           bool with_limits) {
  auto one = e2e::run_zivor("-q -n 0 " + conf + q(file));
  auto each = e2e::run_zivor("-q -n 0 " + conf + PER_SOLUTION + q(file));
  ASSERT_EQ(one.status, 0) << file << conf << one.out;
  EXPECT_EQ(solutions(one.out), solutions(each.out)) << file << " " << conf;
  EXPECT_EQ(ztest::lines(one.out).back(), "False") << file << conf;
  if (!with_limits) return;
  size_t all = solutions(one.out).size();
  for (int k : {1, 2}) {
    auto first = e2e::run_zivor("-q -n " + std::to_string(k) + " " + conf + q(file));
    auto first_each =
        e2e::run_zivor("-q -n " + std::to_string(k) + " " + conf + PER_SOLUTION + q(file));
    EXPECT_EQ(solutions(first.out).size(), std::min<size_t>(k, all)) << file << conf << k;
    EXPECT_EQ(solutions(first.out), solutions(first_each.out)) << file << conf << k;
  }
}

}  // namespace

// Every example in the default configuration. Limits (-n 1, -n 2) and the
// combined translation on examples with several solutions, one of them with
// several answer sets; the other translation configurations on a few
// examples (they share the run with the modes above, and differ only in the
// program).
TEST(SolutionRuns, ExamplesGiveTheSameSolutionsAsOneRunPerSolution) {
  const std::set<std::string> with_limits = {"catering", "queens"};
  for (const char* name : EXAMPLES)
    expect_same_solutions(example(name), "", with_limits.count(name) > 0);
  for (const std::string& name : with_limits)
    expect_same_solutions(example(name), "--no-separate-translation-step ", true);
  for (const char* name : {"queens", "rational", "real", "strings"})
    for (const char* conf : {"--no-quick-trans ", "--bprolog ", "--sicstus3 "})
      expect_same_solutions(example(name), conf, false);
}

// A search saved after k solutions and resumed gives the rest, none twice,
// whichever kind of run saved it and whichever resumes it: inside the one
// answer set of queens, and in catering after two of its fifteen solutions,
// where (in the solver's order) its first answer set ends.
TEST(SolutionRuns, SavedSearchResumesAcrossBothKinds) {
  ztest::scratch_dir d;
  std::string state = d.path() + "/state";
  const std::pair<const char*, std::vector<int>> cases[] = {{"queens", {1, 2, 3}},
                                                           {"catering", {2}}};
  for (const auto& [name, saved_after] : cases) {
    std::string f = example(name);
    auto all = solutions(e2e::run_zivor("-q -n 0 " + q(f)).out);
    for (const std::string saver : {"", PER_SOLUTION}) {
      for (const std::string resumer : {"", PER_SOLUTION}) {
        for (int k : saved_after) {
          auto head = e2e::run_zivor("-q -n " + std::to_string(k) + " " + saver +
                                     "--save-search-state " + q(state) + " " + q(f));
          auto rest = e2e::run_zivor("-q -n 0 " + resumer + "--load-search-state " + q(state) +
                                     " " + q(f));
          ASSERT_EQ(rest.status, 0) << rest.out;
          auto got = solutions(head.out);
          auto more = solutions(rest.out);
          got.insert(more.begin(), more.end());
          EXPECT_EQ(got, all) << f << " saved by '" << saver << "' resumed by '" << resumer
                              << "' after " << k;
        }
      }
    }
  }
}

TEST(SolutionRuns, BudgetChangesNothingWhenItSuffices) {
  std::string f = example("queens");
  for (const std::string conf : {"", "--no-separate-translation-step "}) {
    auto one = e2e::run_zivor("-q -n 0 --cputime 100 " + conf + q(f));
    auto each = e2e::run_zivor("-q -n 0 --cputime 100 " + conf + PER_SOLUTION + q(f));
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(solutions(one.out).size(), 4u);
    EXPECT_EQ(solutions(one.out), solutions(each.out));
  }
}

// Random programs: the solutions of the plain encoding, also when only some
// are asked for, and after save and resume. One Prolog run per solution
// costs a process for each solution, so that kind of run takes part
// (listing all, and saving or resuming the search for the other kind or
// itself) on the programs with at most 16 solutions, two thirds of them.
TEST(SolutionRuns, RandomProgramsAgreeWithAPlainEncoding) {
  ztest::scratch_dir d;
  std::string state = d.path() + "/state";
  // The session, one Prolog run per solution, and the session under a budget.
  const std::string kinds[] = {"", PER_SOLUTION, "--cputime 600 "};
  int with_both_kinds = 0;
  for (unsigned seed = 1; seed <= 12; ++seed) {
    random_program p = make_program(seed);
    std::string casp = d.write("casp.lp", p.with_constraints);
    std::string plain = d.write("plain.lp", p.plain);
    auto expected = projected(ztest::clingo_answer_sets(plain), true);
    bool both = expected.size() <= 16;
    with_both_kinds += both;
    for (const std::string& kind : kinds) {
      if (kind == PER_SOLUTION && !both) continue;
      auto r = e2e::run_zivor("-q -n 0 " + kind + q(casp));
      ASSERT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(projected(solutions(r.out), false), expected)
          << "seed " << seed << " " << kind << "\n"
          << p.with_constraints;
    }
    // Who saves and who resumes: each kind with each, over the seeds.
    auto kind_of = [&](unsigned i) -> const std::string& {
      const std::string& k = kinds[i % 3];
      return k == PER_SOLUTION && !both ? kinds[2] : k;
    };
    const std::string& saver = kind_of(seed);
    const std::string& resumer = kind_of(seed / 3);
    for (int k : {1, static_cast<int>(expected.size() / 2)}) {
      if (k == 0 || static_cast<size_t>(k) >= expected.size()) continue;
      auto head = e2e::run_zivor("-q -n " + std::to_string(k) + " " + saver +
                                 "--save-search-state " + q(state) + " " + q(casp));
      auto rest = e2e::run_zivor("-q -n 0 " + resumer + "--load-search-state " + q(state) + " " +
                                 q(casp));
      auto got = projected(solutions(head.out), false);
      EXPECT_EQ(got.size(), static_cast<size_t>(k)) << "seed " << seed;
      auto more = projected(solutions(rest.out), false);
      got.insert(more.begin(), more.end());
      EXPECT_EQ(got, expected) << "seed " << seed << " saved by '" << saver << "' resumed by '"
                               << resumer << "' after " << k << "\n"
                               << p.with_constraints;
    }
  }
  // The seeds keep one Prolog run per solution on most programs.
  EXPECT_GE(with_both_kinds, 8);
}

// A search saved just after the last solution of an answer set resumes with
// that answer set, which has no solution left: the answer sets that share
// its constraints (here those with c(3)) are still to come.
TEST(SolutionRuns, ResumeAfterTheLastSolutionOfAnAnswerSetKeepsTheOthers) {
  ztest::scratch_dir d;
  std::string state = d.path() + "/state";
  auto f = d.write("shared.lp",
                   "cspdomain(fd).\ncspvar(v(1..2), 0, 2).\n{ c(1..3) }.\n"
                   "required(v(1) + v(1) <= 0) :- c(1).\n"
                   "required(all_different([v/1])) :- c(2).\n"
                   "required(all_different([v/1])) :- c(3).\n");
  for (const std::string& solver : {std::string(), std::string("--cmodels ")}) {
    auto listing = e2e::run_zivor("-q -n 0 " + solver + q(f)).out;
    auto all = solutions(listing);
    ASSERT_EQ(all.size(), 36u);
    // The counts at which one answer set ends and the next begins: the
    // chosen c atoms change from one printed solution to the next.
    std::vector<int> ends;
    std::string previous;
    int printed = 0;
    for (const std::string& line : ztest::lines(listing)) {
      if (line.rfind("Stable Model:", 0) != 0) continue;
      std::string chosen;
      for (size_t at = line.find(" c("); at != std::string::npos; at = line.find(" c(", at + 1))
        chosen += line.substr(at, 5);
      if (printed > 0 && chosen != previous) ends.push_back(printed);
      previous = chosen;
      ++printed;
    }
    ASSERT_EQ(ends.size(), 7u) << listing;
    for (int k : ends) {
      auto head = e2e::run_zivor("-q -n " + std::to_string(k) + " " + solver +
                                 "--save-search-state " + q(state) + " " + q(f));
      auto rest =
          e2e::run_zivor("-q -n 0 " + solver + "--load-search-state " + q(state) + " " + q(f));
      auto got = solutions(head.out);
      auto more = solutions(rest.out);
      EXPECT_EQ(got.size() + more.size(), all.size()) << solver << k;
      got.insert(more.begin(), more.end());
      EXPECT_EQ(got, all) << solver << "after " << k;
    }
  }
}

// A problem with far more solutions than anyone waits for: the run ends
// once -n is reached, and ends its Prolog run with it.
TEST(SolutionRuns, LimitEndsTheRunOfAHugeEnumeration) {
  ztest::scratch_dir d;
  auto f = d.write("many.lp", "cspdomain(fd).\ncspvar(x(1..12), 0, 9).\n");
  for (const std::string conf : {"", "--no-separate-translation-step ", "--cputime 600 "}) {
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor("-q -n 3 " + conf + q(f));
    EXPECT_EQ(r.status, 0) << conf;
    EXPECT_EQ(solutions(r.out).size(), 3u) << conf;
    EXPECT_EQ(ztest::lines(r.out).back(), "True");
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

// Our own front end is started without a shell or launcher script (as a
// session, or as a process per solution); a --cpsolver command runs through
// the shell as given.
TEST(SolutionRuns, OwnFrontEndStartsDirectly) {
  std::string f = ztest::source_dir() + "/examples/queens.lp";
  auto session = e2e::run_zivor("-q --debug-exec " + q(f));
  EXPECT_THAT(session.err, testing::ContainsRegex("Exec: 'swipl' '--no-tty' .*'--dialect=sicstus' "
                                                  "'--session'\n"));
  auto own = e2e::run_zivor("-q --debug-exec --prolog-run-per-solution " + q(f));
  EXPECT_THAT(own.err, testing::ContainsRegex("Exec: 'swipl' '--no-tty' .*'--dialect=sicstus' "
                                              "'-l' '/tmp/tzivor-"));
  EXPECT_EQ(solutions(own.out), solutions(session.out));
  auto bp = e2e::run_zivor("-q --debug-exec --prolog-run-per-solution --bprolog:4000 " + q(f));
  EXPECT_THAT(bp.err, testing::HasSubstr("'--dialect=bprolog' '-g' '['\\''/tmp/tzivor-"));
  EXPECT_THAT(bp.err, testing::HasSubstr("'\\'']' '-s' '4000'"));
  EXPECT_EQ(solutions(own.out), solutions(bp.out));
  auto given = e2e::run_zivor("-q --debug-exec --cpsolver sicstus " + q(f));
  EXPECT_THAT(given.err, testing::HasSubstr("Exec: sicstus -l \"/tmp/tzivor-"));
  EXPECT_EQ(solutions(own.out), solutions(given.out));
}

namespace {

// The process ids of the children of pid.
std::vector<std::string> children_of(pid_t pid) {
  auto r = ztest::run("ps -o pid= --ppid " + std::to_string(pid));
  std::vector<std::string> out;
  for (const auto& l : ztest::lines(r.out)) {
    size_t b = l.find_first_not_of(' ');
    if (b != std::string::npos) out.push_back(l.substr(b));
  }
  return out;
}

}  // namespace

// A termination signal while the Prolog system searches leaves no Prolog
// process behind.
TEST(SolutionRuns, TerminationLeavesNoPrologProcess) {
  ztest::scratch_dir d;
  auto f = d.write("pigeons.lp",
                   "cspdomain(fd).\npigeon(1..14).\ncspvar(p(I), 1, 13) :- pigeon(I).\n"
                   "required(p(I) != p(J)) :- pigeon(I), pigeon(J), I < J.\n");
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    e2e::new_temp_files tmp;
    e2e::background z("", "-q -n 0 " + q(f));
    std::vector<std::string> prolog;
    for (int i = 0; i < 200 && prolog.empty(); ++i) {
      for (const auto& c : children_of(z.pid()))
        if (ztest::read_file("/proc/" + c + "/comm").rfind("swipl", 0) == 0) prolog.push_back(c);
      if (prolog.empty()) usleep(50000);
    }
    ASSERT_FALSE(prolog.empty()) << "no Prolog run seen";
    kill(z.pid(), sig);
    EXPECT_EQ(z.wait(5), 1) << sig;
    EXPECT_TRUE(e2e::ended_within(prolog[0], 2)) << sig;
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}
