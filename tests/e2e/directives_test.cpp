// Directives that the grounder's lparse/smodels output cannot carry as they
// stand, on every road: #external (in every form) and #heuristic answer as
// clingo does, #project gives clingo's --project answers, #edge, #theory and
// a script's main function are refused with their place. clingo gives the
// answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"

namespace {

using ztest::answer_set;
using ztest::answer_sets;
using ztest::q;

// The roads a plain program can take (a constraint program takes the first
// two only); "-n 1" is added to the last.
const std::vector<std::string> roads = {"-n 0", "--cmodels -n 0", "--pure -n 0",
                                        "--pure --cmodels -n 0", "--pure -n 1"};

bool one_answer_set(const std::string& road) { return road.find("-n 1") != std::string::npos; }

answer_sets clingo(const std::string& options, const std::string& file) {
  auto r = ztest::run("clingo 0 " + options + " " + q(file));
  EXPECT_EQ(r.err.find("rror"), std::string::npos) << r.err;
  return ztest::clingo_output(r.out);
}

// Each answer set cut down to the atoms that keep(atom) selects.
answer_sets restricted(const answer_sets& sets, const std::function<bool(const std::string&)>& keep) {
  answer_sets out;
  for (const auto& s : sets) {
    answer_set r;
    for (const auto& a : s)
      if (keep(a)) r.insert(a);
    out.insert(r);
  }
  return out;
}

// zivor on every road (from the file, and from standard input for the
// shortcut) against the expected answer sets; a road that gives one answer
// set must give one of them.
void expect_on_every_road(const std::string& file, const answer_sets& expected,
                          const std::function<bool(const std::string&)>& keep,
                          const std::vector<std::string>& on = roads) {
  for (const auto& road : on) {
    for (bool from_stdin : {false, true}) {
      if (from_stdin && !one_answer_set(road)) continue;
      auto r = from_stdin ? e2e::run_zivor("-q " + road, ztest::read_file(file))
                          : e2e::run_zivor("-q " + road + " " + q(file));
      ASSERT_EQ(r.status, 0) << road << "\n" << r.out;
      answer_sets got = restricted(ztest::numbered_listing(r.out), keep);
      if (one_answer_set(road)) {
        ASSERT_EQ(got.size(), 1u) << road << "\n" << r.out;
        EXPECT_GE(expected.count(*got.begin()), 1u) << road << "\n" << r.out;
      } else {
        EXPECT_EQ(got, expected) << road << "\n" << r.out;
      }
    }
  }
}

bool everything(const std::string&) { return true; }

// #external atoms are false unless their directive gives them a value; a
// rule for one takes precedence. Each form on each road, and on the
// pre-grounded road from gringo's output, answers as clingo does.
TEST(Directives, ExternalAtomsInEveryFormAsClingo) {
  ztest::scratch_dir d;
  for (const char* value : {"", " [true]", " [false]", " [free]", " [release]"}) {
    std::string program = std::string("{a}.\n#external b.") + value +
                          "\np :- b.\n#external c : a." + value + "\nq :- c.\n"
                          "#external e." + value + "\ne :- a.\n";
    auto f = d.write("ext.lp", program);
    answer_sets expected = clingo("", f);
    SCOPED_TRACE(program);
    expect_on_every_road(f, expected, everything);
    auto ground = d.path() + "/ext.sm";
    ASSERT_EQ(ztest::run("gringo --output=smodels " + q(f) + " > " + q(ground)).status, 0);
    expect_on_every_road(ground, expected, everything,
                         {"--pre-grounded -n 0", "--pre-grounded --cmodels -n 0",
                          "--pure --pre-grounded -n 1"});
  }
}

// #heuristic changes no answer set (clingo heeds it only when asked to), and
// the grounder's atoms that carry it are never printed.
TEST(Directives, HeuristicChangesNoAnswerSet) {
  ztest::scratch_dir d;
  auto f = d.write("h.lp", "{a;b;c}.\n:- a, b.\n#heuristic a. [1,true]\n#heuristic b : c. [2,false]\n");
  expect_on_every_road(f, clingo("", f), everything);
}

// #project gives clingo's --project answer sets: one for each set of the
// projected atoms, whichever the other atoms are. Where other atoms are
// printed they are those of one of the answer sets projected alike, so the
// answer sets are compared on the projected atoms.
TEST(Directives, ProjectGivesTheAnswerSetsOfClingoProject) {
  ztest::scratch_dir d;
  struct {
    std::string program;
    std::function<bool(const std::string&)> projected;
  } cases[] = {
      {"{a;b;c}.\n:- a, b.\n#project a/0.\n#project b/0.\n",
       [](const std::string& s) { return s == "a" || s == "b"; }},
      {"{a;b;c}.\n:- a, b.\n#project a/0.\n#project b/0.\n#show a/0.\n#show c/0.\n",
       [](const std::string& s) { return s == "a"; }},
      // a condition selects what is projected, over every instance it may
      // select; the condition's own atoms vary freely
      {"dom(1..2).\n{a(1..3)}.\n{sel(1..2)}.\nb :- a(1).\n#project a(X) : dom(X).\n"
       "%* a comment *% #project -q/1.\n{-q(1)}.\n",
       [](const std::string& s) { return s == "a(1)" || s == "a(2)" || s == "b" || s == "-q(1)"; }},
      {"{p(1..4)}.\n:- p(1), p(2).\n#project p(X) :\n  X > 2, p(X).\n",
       [](const std::string& s) { return s == "p(3)" || s == "p(4)"; }},
      // what the condition may select, whether or not it holds; an atom
      // that is never true projects nothing
      {"{d(1..2)}.\n{a(1..3)}.\n#project a(X) : d(X).\n#project c.\n",
       [](const std::string& s) { return s == "a(1)" || s == "a(2)"; }},
  };
  for (const auto& c : cases) {
    auto f = d.write("proj.lp", c.program);
    SCOPED_TRACE(c.program);
    answer_sets expected = restricted(clingo("--project", f), c.projected);
    answer_sets without_projection = restricted(clingo("", f), c.projected);
    ASSERT_LT(expected.size(), without_projection.size());  // the projection merges some
    expect_on_every_road(f, expected, c.projected);
  }
}

// With a constraint part, answer sets projected alike that carry different
// constraint problems are each solved: the answers are those of a plain
// program in which the variable is an atom and is projected as well.
TEST(Directives, ProjectKeepsEveryConstraintProblem) {
  ztest::scratch_dir d;
  auto f = d.write("c.lp",
                   "{a;b;c}.\ncspdomain(fd).\ncspvar(x,0,3).\nrequired(x > 1) :- a.\n"
                   "required(x < 1) :- b.\n#project a/0.\n#project b/0.\n");
  auto plain = d.write("plain.lp",
                       "{a;b;c}.\n1 {x(0..3)} 1.\n:- a, x(V), V <= 1.\n:- b, x(V), V >= 1.\n"
                       "#project a/0.\n#project b/0.\n#project x/1.\n");
  answer_sets expected = clingo("--project", plain);
  // Side by side too, where the linked solver's exclusions must come first.
  for (const char* road : {"-n 0", "--cmodels -n 0", "-n 0 -t 2", "--cmodels -n 0 -t 2"}) {
    auto r = e2e::run_zivor(std::string("-q ") + road + " " + q(f));
    ASSERT_EQ(r.status, 0) << road << r.out;
    answer_sets got;
    for (const auto& s : ztest::numbered_listing(r.out)) {
      answer_set t;
      for (const auto& a : s) {
        if (a == "a" || a == "b") t.insert(a);
        if (a.compare(0, 2, "x=") == 0) t.insert("x(" + a.substr(2) + ")");
      }
      got.insert(t);
    }
    EXPECT_EQ(got, expected) << road << "\n" << r.out;
  }
}

// #edge, #theory and a script's main function are refused on every road,
// with the place of the directive in the user's file (or standard input) and
// status 1.
TEST(Directives, EdgeTheoryAndScriptMainAreRefusedWithTheirPlace) {
  ztest::scratch_dir d;
  struct {
    std::string program, place, message;
  } cases[] = {
      {"p :- q.\n{a(1,2)}. {a(2,1)}.\n% the graph\n#edge (X,Y) : a(X,Y).\n", ":4:1: error: ",
       "#edge is not supported"},
      {"{p}.\n  #theory t {\n  term { };\n  &a/0 : term, any\n}.\n&a { p } :- p.\n", ":2:3: error: ",
       "#theory is not supported"},
      // gringo would write a program of two steps
      {"{a}.\n#script (python)\ndef main(prg):\n    prg.ground([(\"base\", [])])\n    prg.solve()\n"
       "    prg.ground([(\"extra\", [])])\n    prg.solve()\n#end.\n#program extra.\nb.\n",
       ":2:1: error: ", "a #script with a main function is not supported"},
  };
  for (const auto& c : cases) {
    auto f = d.write("refused.lp", c.program);
    for (const auto& road : roads) {
      for (bool from_stdin : {false, true}) {
        auto r = from_stdin ? e2e::run_zivor("-q " + road, ztest::read_file(f))
                            : e2e::run_zivor("-q " + road + " " + q(f));
        std::string file = from_stdin ? "<standard input>" : f;
        EXPECT_EQ(r.status, 1) << road;
        EXPECT_EQ(r.out.find(file + c.place + c.message), 0u) << road << "\n" << r.out;
        EXPECT_EQ(ztest::lines(r.out).back(), "*** 1 error in the program: it was not run.") << road;
      }
    }
  }
}

}  // namespace
