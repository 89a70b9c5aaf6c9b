// -t N: the constraint problems of up to N answer sets solved side by side
// in N Prolog sessions. The same solutions as one session, as sets, on
// random programs whose constraint meaning varies between answer sets (with
// their infeasible cores), on the streaming and the linked solver, in the
// text and the JSON output; -n k stops at exactly k; each answer set's
// solutions come whole; --keep-order gives one session's output; a resumed
// search prints the rest; a signal or the budget ends every session.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/random_casp.h"

using nlohmann::json;
using ztest::q;

namespace {

// Every answer set printed side by side has its solutions numbered on from
// the ones before, whatever order they came in.
void expect_numbered_in_turn(const std::string& out, const std::string& context) {
  int next = 1;
  for (const std::string& line : ztest::lines(out))
    if (line.rfind("Answer: ", 0) == 0) {
      EXPECT_EQ(line, "Answer: " + std::to_string(next++)) << context;
    }
}

// Whether every element of some is in all, as often at least.
bool within(const ztest::answer_sets& some, const ztest::answer_sets& all) {
  return std::includes(all.begin(), all.end(), some.begin(), some.end());
}

// The witnesses of a JSON document, each as its atoms and assignment.
std::multiset<std::string> witnesses(const std::string& out) {
  std::multiset<std::string> w;
  json doc = json::parse(out);
  for (const json& call : doc.at("Call"))
    for (const json& witness : call.value("Witnesses", json::array())) {
      std::vector<std::string> atoms = witness.at("Value").get<std::vector<std::string>>();
      std::sort(atoms.begin(), atoms.end());
      w.insert(json(atoms).dump() + witness.value("Assignment", json::object()).dump() +
               witness.value("Constraints", json::array()).dump());
    }
  return w;
}

// The roads with a source that hands answer sets out ahead: the streaming
// solver, the linked solver.
const char* const ROADS[] = {"", "--cmodels "};
const char* const SESSIONS[] = {"-t 2 ", "-t 3 ", "-t 2 --keep-order "};

}  // namespace

TEST(SideBySide, RandomProgramsGiveTheSolutionsOfOneSession) {
  std::mt19937 rng(23);
  ztest::scratch_dir d;
  for (int program = 0; program < 4; ++program) {
    std::string text = e2e::random_casp_program(rng, 6);
    std::string file = d.write("random.lp", text);
    for (const char* road : ROADS) {
      auto one = e2e::run_zivor(std::string("-q -n 0 ") + road + q(file));
      ASSERT_EQ(one.status, 0) << text << one.out << one.err;
      auto expected = ztest::numbered_listing(one.out);
      for (const char* sessions : SESSIONS) {
        std::string args = std::string("-q ") + road + sessions;
        std::string context = args + "\n" + text;
        auto r = e2e::run_zivor(args + "-n 0 " + q(file));
        EXPECT_EQ(r.status, 0) << context << r.err;
        EXPECT_EQ(ztest::numbered_listing(r.out), expected) << context << r.out << one.out;
        EXPECT_EQ(ztest::lines(r.out).back(), ztest::lines(one.out).back()) << context;
        expect_numbered_in_turn(r.out, context);
        // -n k: exactly k of them (or all there are), none twice.
        for (size_t k : {size_t(1), expected.size() / 2 + 1, expected.size() + 1}) {
          auto some = e2e::run_zivor(args + "-n " + std::to_string(k) + " " + q(file));
          auto got = ztest::numbered_listing(some.out);
          EXPECT_EQ(some.status, 0) << context << some.err;
          EXPECT_EQ(got.size(), std::min(k, expected.size())) << context << "-n " << k;
          EXPECT_TRUE(within(got, expected)) << context << "-n " << k << ":\n" << some.out;
          EXPECT_EQ(ztest::lines(some.out).back(), k <= expected.size() ? "True" : "False")
              << context << "-n " << k;
        }
      }
      // One valid JSON document with the same witnesses.
      auto json_one = e2e::run_zivor(std::string("-q -n 0 --outf=2 ") + road + q(file));
      auto json_two = e2e::run_zivor(std::string("-q -n 0 --outf=2 -t 2 ") + road + q(file));
      EXPECT_EQ(json_two.status, 0) << json_two.err;
      EXPECT_EQ(witnesses(json_two.out), witnesses(json_one.out)) << road << text;
      // Cut short at -n k, with runs still going, the document stays whole.
      size_t k = expected.size() / 2 + 1;
      auto json_some = e2e::run_zivor(std::string("-q --outf=2 -t 3 -n ") + std::to_string(k) +
                                      " " + road + q(file));
      EXPECT_EQ(json_some.status, 0) << json_some.err;
      std::multiset<std::string> some = witnesses(json_some.out);
      EXPECT_EQ(some.size(), std::min(k, expected.size())) << road << text;
      std::multiset<std::string> all = witnesses(json_one.out);
      EXPECT_TRUE(std::includes(all.begin(), all.end(), some.begin(), some.end())) << road << text;
    }
  }
}

// With every answer set wanted, the next answer set's program waits in the
// session while one runs: the same answers as one run at a time (a limit
// above their number), as sets, on random programs with infeasible cores,
// on both roads, in text and JSON, under a budget too.
TEST(SideBySide, RunsSentAheadGiveTheAnswersOfOneRunAtATime) {
  std::mt19937 rng(71);
  ztest::scratch_dir d;
  for (int program = 0; program < 4; ++program) {
    std::string text = e2e::random_casp_program(rng, 6);
    std::string file = d.write("random.lp", text);
    for (const char* road : ROADS) {
      std::string context = road + text;
      auto plain = e2e::run_zivor(std::string("-q --debug-exec -n 100000 ") + road + q(file));
      ASSERT_EQ(plain.status, 0) << context << plain.err;
      EXPECT_THAT(plain.err, testing::HasSubstr("Plan: runs per session: 1")) << context;
      for (const char* budget : {"", "--cputime 300 "}) {
        auto ahead = e2e::run_zivor(std::string("-q --debug-exec -n 0 ") + budget + road + q(file));
        EXPECT_EQ(ahead.status, 0) << context << ahead.err;
        EXPECT_THAT(ahead.err, testing::HasSubstr("Plan: runs per session: 2")) << context;
        EXPECT_EQ(ztest::numbered_listing(ahead.out), ztest::numbered_listing(plain.out))
            << budget << context << ahead.out << plain.out;
        EXPECT_EQ(ztest::lines(ahead.out).back(), ztest::lines(plain.out).back()) << context;
        expect_numbered_in_turn(ahead.out, context);
      }
      auto json_plain = e2e::run_zivor(std::string("-q --outf=2 -n 100000 ") + road + q(file));
      auto json_ahead = e2e::run_zivor(std::string("-q --outf=2 -n 0 ") + road + q(file));
      EXPECT_EQ(json_ahead.status, 0) << json_ahead.err;
      EXPECT_EQ(witnesses(json_ahead.out), witnesses(json_plain.out)) << context;
    }
  }
  // An answer set whose problem cannot be translated (y is not declared
  // with d, in the last answer set), or whose Prolog run fails (x > 1 has
  // no least rational), ends the run after the answer sets printed before
  // it, as one at a time; but not one that the core of an answer set before
  // it excludes (y >= 4 has no solution in any answer set, and x is not
  // declared with b), which one at a time never reaches.
  const struct {
    const char* text;
    int status;
    bool answers_before;
  } failing[] = {
      {"cspdomain(fd).\n{ b; d }.\ncspvar(y, 2, 3) :- not d.\ncspvar(z, 2, 5).\n"
       "required(z + y >= 3) :- b.\n",
       1, true},
      {"cspdomain(q).\ncspvar(x, 0, 10).\nrequired(x > 1).\n{ a; b }.\n"
       "label_option(minimize(x)) :- a, b.\n",
       1, false},
      {"cspdomain(fd).\n{ c; b; a }.\ncspvar(x, 1, 1) :- not b.\ncspvar(y, 2, 2).\n"
       "required(y + x >= 2).\nrequired(y >= 4).\n",
       0, false},
  };
  for (const auto& f : failing) {
    std::string file = d.write("failing.lp", f.text);
    auto plain = e2e::run_zivor("-q -n 100000 " + q(file));
    auto ahead = e2e::run_zivor("-q -n 0 " + q(file));
    EXPECT_EQ(plain.status, f.status) << f.text << plain.out;
    EXPECT_EQ(ahead.status, f.status) << f.text << ahead.out;
    EXPECT_EQ(ahead.out, plain.out) << f.text;
    EXPECT_EQ(ahead.out.find("Answer: 1") != std::string::npos, f.answers_before) << ahead.out;
  }
}

namespace {

// Answer sets whose problems take very different times: n-queens for n of
// 4 to 7 (2, 10, 4 and 40 solutions) and a problem without a solution.
const char* const QUEENS =
    "cspdomain(fd).\n"
    "1 { n(4..7); none } 1.\n"
    "row(1..N) :- n(N).\n"
    "cspvar(q(R), 1, N) :- row(R), n(N).\n"
    "required(q(R1) != q(R2)) :- row(R1), row(R2), R1 < R2.\n"
    "required(q(R1) + R2 - R1 != q(R2)) :- row(R1), row(R2), R1 < R2.\n"
    "required(q(R1) - R2 + R1 != q(R2)) :- row(R1), row(R2), R1 < R2.\n"
    "cspvar(z, 1, 2) :- none.\n"
    "required(z > 2) :- none.\n"
    "#show n/1.\n#show none/0.\n";

// A clasp that runs the real one on a single thread, so that it hands out
// the answer sets in the same order in every run.
std::string one_threaded_clasp(const ztest::scratch_dir& d) {
  std::string real = ztest::lines(ztest::run("command -v clasp").out).at(0);
  std::string clasp =
      d.write("clasp", "#!/bin/sh\nfor a do\n  shift\n  if [ \"$skip\" = 1 ]; then skip=; continue; fi\n"
                       "  if [ \"$a\" = -t ]; then skip=1; continue; fi\n  set -- \"$@\" \"$a\"\n"
                       "done\nexec " + q(real) + " \"$@\"\n");
  ztest::run("chmod +x " + q(clasp));
  return clasp;
}

// The answer set of each "Stable Model:" line, by its shown atom.
std::vector<std::string> answer_set_per_solution(const std::string& out) {
  std::vector<std::string> which;
  for (const std::string& line : ztest::lines(out))
    if (line.rfind("Stable Model: ", 0) == 0) which.push_back(line.substr(14, line.find(' ', 14) - 14));
  return which;
}

}  // namespace

TEST(SideBySide, EachAnswerSetComesWholeAndKeepOrderGivesOneSessionsOutput) {
  ztest::scratch_dir d;
  auto f = d.write("queens.lp", QUEENS);
  std::string solver = "--solver " + q(one_threaded_clasp(d)) + " ";
  auto one = e2e::run_zivor("-q -n 0 " + solver + q(f));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(ztest::numbered_listing(one.out).size(), 56u) << one.out;
  for (const char* t : {"-t 2 ", "-t 3 "}) {
    auto kept = e2e::run_zivor("-q -n 0 --keep-order " + solver + t + q(f));
    EXPECT_EQ(kept.out, one.out) << t;
    auto r = e2e::run_zivor("-q -n 0 " + solver + t + q(f));
    EXPECT_EQ(ztest::numbered_listing(r.out), ztest::numbered_listing(one.out)) << t;
    // No two answer sets' solutions interleave.
    std::vector<std::string> which = answer_set_per_solution(r.out);
    std::vector<std::string> runs;
    for (size_t i = 0; i < which.size(); ++i)
      if (i == 0 || which[i] != which[i - 1]) runs.push_back(which[i]);
    std::sort(runs.begin(), runs.end());
    EXPECT_EQ(std::adjacent_find(runs.begin(), runs.end()), runs.end()) << t << r.out;
    EXPECT_EQ(runs.size(), 4u) << t << r.out;
    // -n k with --keep-order: the first k of one session's solutions.
    auto first = e2e::run_zivor("-q -n 13 --keep-order " + solver + t + q(f));
    auto first_one = e2e::run_zivor("-q -n 13 " + solver + q(f));
    EXPECT_EQ(first.out, first_one.out) << t;
  }
}

TEST(SideBySide, PlanNamesTheSessionsAndWhyThereIsOne) {
  ztest::scratch_dir d;
  auto f = d.write("queens.lp", QUEENS);
  const struct {
    const char* options;
    const char* line;
  } cases[] = {
      {"-t 2", "Plan: sessions: 2 (2 Prolog sessions solve the problems of different answer sets "
               "side by side, each answer set printed whole as soon as its problem is solved)"},
      {"-t 3 --keep-order", "Plan: sessions: 3 (3 Prolog sessions solve the problems of "
                            "different answer sets side by side, each answer set printed whole "
                            "in the order they were found (--keep-order))"},
      {"-t 2 --cmodels", "Plan: sessions: 2 ("},
      {"", "Plan: sessions: 1 (-t 1)"},
      {"-t 2 --save-search-state s", "Plan: sessions: 1 (a search state holds the solutions of "
                                     "one answer set in progress)"},
      {"-t 2 --prolog-run-per-solution", "Plan: sessions: 1 (only sessions that receive the "
                                         "programs in memory run side by side)"},
      {"-t 2 --solver 'clasp --models=1'", "Plan: sessions: 1 (the solver gives the next answer "
                                           "set only once the last one is excluded)"},
  };
  for (const auto& c : cases) {
    auto r = e2e::run_zivor(std::string("-q -n 1 --debug-exec ") + c.options + " " + q(f));
    EXPECT_EQ(r.status, 0) << c.options << r.err;
    EXPECT_THAT(r.err, testing::HasSubstr(c.line)) << c.options;
  }
  // The linked solver excludes each answer set's projection before the next.
  auto projects = d.write("project.lp", std::string(QUEENS) + "#project n/1.\n");
  auto linked = e2e::run_zivor("-q -n 0 -t 2 --cmodels --debug-exec " + q(projects));
  EXPECT_THAT(linked.err, testing::HasSubstr("Plan: sessions: 1 (the program projects: the linked "
                                             "solver excludes each answer set's projection "
                                             "before it gives the next)"));
  // A program that optimizes prints its answer sets best first, one at a time.
  auto opt = d.write("opt.lp", std::string(QUEENS) + ":~ n(N). [N]\n");
  auto r = e2e::run_zivor("-q -n 0 -t 2 --debug-exec " + q(opt));
  EXPECT_THAT(r.err, testing::HasSubstr("Plan: sessions: 1 (the answer sets of a program that "
                                        "optimizes are printed best first)"));
  auto one = e2e::run_zivor("-q -n 0 " + q(opt));
  EXPECT_EQ(r.out, one.out);
}

TEST(SideBySide, ResumedSearchPrintsTheRestAndNothingTwice) {
  ztest::scratch_dir d;
  auto f = d.write("queens.lp", QUEENS);
  auto all = ztest::numbered_listing(e2e::run_zivor("-q -n 0 " + q(f)).out);
  std::string state = d.path() + "/state";
  for (const char* t : {"-t 2 ", "-t 3 "}) {
    for (int k : {1, 7, 30}) {
      auto first = e2e::run_zivor(std::string("-q ") + t + "-n " + std::to_string(k) +
                                  " --save-search-state " + q(state) + " " + q(f));
      auto rest = e2e::run_zivor(std::string("-q ") + t + "-n 0 --load-search-state " + q(state) +
                                 " " + q(f));
      ASSERT_EQ(first.status, 0) << first.err;
      ASSERT_EQ(rest.status, 0) << rest.err;
      auto got = ztest::numbered_listing(first.out);
      EXPECT_EQ(got.size(), static_cast<size_t>(k));
      auto more = ztest::numbered_listing(rest.out);
      got.insert(more.begin(), more.end());
      EXPECT_EQ(got, all) << t << "-n " << k << "\n" << first.out << "---\n" << rest.out;
    }
  }
}

namespace {

// The Prolog sessions among the children of pid, once there are n of them
// (none after secs).
std::vector<std::string> sessions_of(pid_t pid, size_t n, double secs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(secs);
  std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid);
  while (std::chrono::steady_clock::now() < end) {
    std::vector<std::string> found;
    std::ifstream children(task + "/children");
    std::string child;
    while (children >> child) {
      std::string comm = ztest::read_file("/proc/" + child + "/comm");
      if (comm.rfind("swipl", 0) == 0) found.push_back(child);
    }
    if (found.size() >= n) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return {};
}

// Eight answer sets, each a 10-queens problem of 724 solutions: about a
// second of Prolog time each, long enough to be cut short.
const char* const BUSY =
    "cspdomain(fd).\n1 { k(1..8) } 1.\nrow(1..10).\ncspvar(q(R), 1, 10) :- row(R).\n"
    "required(q(R1) != q(R2)) :- row(R1), row(R2), R1 < R2.\n"
    "required(q(R1) + R2 - R1 != q(R2)) :- row(R1), row(R2), R1 < R2.\n"
    "required(q(R1) - R2 + R1 != q(R2)) :- row(R1), row(R2), R1 < R2.\n#show k/1.\n";

}  // namespace

TEST(SideBySide, SignalsAndTheBudgetEndEverySession) {
  ztest::scratch_dir d;
  auto f = d.write("busy.lp", BUSY);
  for (int sig : {SIGTERM, SIGINT}) {
    e2e::new_temp_files tmp;
    e2e::background z("", "-q -n 0 -t 2 " + q(f));
    std::vector<std::string> sessions = sessions_of(z.pid(), 2, 20);
    ASSERT_EQ(sessions.size(), 2u) << sig;
    kill(z.pid(), sig);
    EXPECT_EQ(z.wait(10), 1) << sig;
    EXPECT_EQ(z.err(), "*** Aborted\n");
    for (const std::string& s : sessions) EXPECT_TRUE(e2e::ended_within(s, 2)) << sig;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << sig;
  }
  for (const char* quiet : {"", "--noerror-on-timeout "}) {
    e2e::new_temp_files tmp;
    e2e::background z("", std::string("-q -n 0 -t 2 --cputime 3 ") + quiet + q(f));
    std::vector<std::string> sessions = sessions_of(z.pid(), 2, 20);
    ASSERT_EQ(sessions.size(), 2u) << quiet;
    EXPECT_EQ(z.wait(30), 2) << quiet;
    for (const std::string& s : sessions) EXPECT_TRUE(e2e::ended_within(s, 2)) << quiet;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << quiet;
  }
}

// A failing program, or a session lost in the middle of a search, ends the
// run with the error report as in one session; the other sessions go too.
TEST(SideBySide, ErrorsEndTheRunAsInOneSession) {
  ztest::scratch_dir d;
  // Over the rationals x > 1 has no least value: the Prolog run finds that.
  auto later = d.write("later.lp", "cspdomain(q).\ncspvar(x, 0, 10).\nrequired(x > 1).\n"
                                   "{ a; b }.\nlabel_option(minimize(x)) :- not a, not b.\n");
  for (const char* t : {"-t 2 ", "-t 3 "}) {
    e2e::new_temp_files tmp;
    auto r = e2e::run_zivor(std::string("-q -n 0 ") + t + q(later));
    EXPECT_EQ(r.status, 1) << t << r.out;
    EXPECT_THAT(r.out, testing::HasSubstr("***in constraint: label_option(minimize(x))\n")) << t;
    EXPECT_THAT(r.out, testing::Not(testing::HasSubstr("\nFalse"))) << t;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << t;
  }
  auto busy = d.write("busy.lp", BUSY);
  e2e::new_temp_files tmp;
  e2e::background z("", "-q -n 0 -t 2 " + q(busy));
  std::vector<std::string> sessions = sessions_of(z.pid(), 2, 20);
  ASSERT_EQ(sessions.size(), 2u);
  ASSERT_EQ(kill(std::stoi(sessions[0]), SIGKILL), 0);
  EXPECT_EQ(z.wait(10), 1);
  EXPECT_THAT(z.out(), testing::HasSubstr("***Error while executing the Prolog program:"));
  EXPECT_TRUE(e2e::ended_within(sessions[1], 2));
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

namespace {

// CPU seconds of the waited-for children of this process so far.
double children_cpu() {
  struct rusage u;
  getrusage(RUSAGE_CHILDREN, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

// The budget counts the CPU time of every session: a run of two sessions
// ends when the two together have used it, not when one of them has.
TEST(SideBySide, BudgetCountsEverySession) {
  ztest::scratch_dir d;
  auto f = d.write("busy.lp", BUSY);
  double before = children_cpu();
  auto r = e2e::run_zivor("-q -n 0 -t 2 --cputime 4 " + q(f));
  double used = children_cpu() - before;
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_LT(used, 4 + 2.0) << r.err;
}
