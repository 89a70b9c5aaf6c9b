// One answer-set step on an external solver, and the relevant atoms.
#include <stdexcept>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "asp/answer_set_files.h"
#include "asp/asp_solver.h"
#include "helpers_on_path.h"
#include "support/run.h"

namespace {

TEST(RelevantAtoms, Prefixes) {
  for (const char* yes : {"cspdomain(fd)", "cspvar(x,1,10)", "required(x>1)", "label_order(x,1)",
                          "label_option(ff)"})
    EXPECT_TRUE(is_relevant_atom(yes)) << yes;
  for (const char* no : {"cspvar", "cspvars(x)", "-cspvar(x,1,2)", "p(cspvar(x))", "",
                         "Cspvar(x)", "label_options(x)"})
    EXPECT_FALSE(is_relevant_atom(no)) << no;
}

class BasicSolver : public testing::Test {
 protected:
  void SetUp() override {
    asptest::put_helpers_on_path();
    input = dir.write("input", "ground program");
    asp_mod = dir.path() + "/asp_mod";
  }
  // A solver that prints the given text whatever it is given.
  void solver_prints(const std::string& text) {
    p.SOLVER = "cat " + ztest::q(dir.write("solver_out", text));
  }
  // One step; pure as the solve loop decides it.
  bool step(bool forced_pure) {
    bool found = call_basic_solver(p, input, asp_mod, atoms);
    if (found) pure = forced_pure || !has_constraint_problem(atoms);
    return found;
  }

  ztest::scratch_dir dir;
  cmdline_params p;
  std::string input;
  std::string asp_mod;
  bool pure = true;
  std::vector<std::string> atoms;
};

TEST_F(BasicSolver, AnswerSetWithConstraintProblem) {
  solver_prints("Answer: 1\ncspdomain(fd) cspvar(x,1,3) p\nSATISFIABLE\n");
  EXPECT_TRUE(step(false));
  EXPECT_FALSE(pure);
  auto facts = dir.path() + "/facts";
  write_answer_set_files(atoms, 4, asp_mod, facts);
  EXPECT_EQ(ztest::read_file(facts), "cspdomain(fd).\ncspvar(x,1,3).\np.\n");
  EXPECT_EQ(ztest::read_file(asp_mod), "Answer: 4\nStable Model: cspdomain(fd) cspvar(x,1,3) p \n");
}

// A constraint names variables that must be declared: an answer set with
// required/1 but no cspvar/3 atom is a constraint problem all the same (and
// its undeclared names are refused later), while the domain alone is not.
TEST_F(BasicSolver, CspvarOrRequiredDecides) {
  solver_prints("Answer: 1\ncspdomain(fd) required(x>1) p\n");
  EXPECT_TRUE(step(false));
  EXPECT_FALSE(pure);
  pure = true;
  solver_prints("Answer: 1\ncspdomain(fd) label_option(ff) p -required(x) requiredx\n");
  EXPECT_TRUE(step(false));
  EXPECT_TRUE(pure);
}

TEST_F(BasicSolver, NoAnswerSetLeavesPureUnchanged) {
  solver_prints("UNSATISFIABLE\n");
  pure = false;
  EXPECT_FALSE(step(false));
  EXPECT_FALSE(pure);
  EXPECT_TRUE(atoms.empty());
}

TEST_F(BasicSolver, StepLeavesInputAlone) {
  solver_prints("Answer: 1\ncspvar(x,1,3)\n");
  EXPECT_TRUE(step(true));
  EXPECT_TRUE(pure);
  EXPECT_EQ(ztest::read_file(input), "ground program");
  EXPECT_EQ(ztest::read_file(asp_mod), "Answer: 1\ncspvar(x,1,3)\n");
}

// In pure mode the step ends when the solver shows no answer set: the line
// "False", or an output without answer set (clasp's UNSATISFIABLE, nothing).
TEST_F(BasicSolver, ForcedPureWithoutAnswerSet) {
  for (const char* out : {"False\n", "clasp version 3.3.5\nSolving...\nUNSATISFIABLE\n", "",
                          "garbage\n"}) {
    solver_prints(out);
    EXPECT_FALSE(step(true)) << out;
  }
  solver_prints("Answer: 1\n\nSATISFIABLE\n");  // the empty answer set
  EXPECT_TRUE(step(true));
}

// A solver that is missing, dies, or refuses its input has not said that
// no answer set is left: the step ends the run with its error.
TEST_F(BasicSolver, MissingOrDyingSolverIsAnError) {
  struct {
    const char* solver;
    const char* how;
  } cases[] = {{"no-such-solver-zz 2>/dev/null", "command not found (exit status 127)"},
               {"sh -c 'exit 3'", "exit status 3"},
               {"false", "exit status 1"},
               {"sh -c 'echo Answer: 1; echo a; kill -SEGV $$'", "killed by signal 11"},
               {"clasp 2>/dev/null", "exit status 128"}};  // refuses its input
  for (const auto& c : cases) {
    p.SOLVER = c.solver;
    for (bool forced_pure : {false, true}) {
      try {
        step(forced_pure);
        ADD_FAILURE() << "no error for " << c.solver;
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind(std::string("***Error while executing the "
                                                          "answer-set solver (") +
                                                  c.solver + "): " + c.how,
                                              0),
                  0u)
            << e.what() << " for " << c.solver;
      }
    }
  }
}

// The statuses of a solver that finished its search: 10 an answer set, 20
// none, 30 all of them (the clasp family), 0 any other solver.
TEST_F(BasicSolver, StatusesOfAFinishedSearchAreNoFailure) {
  std::string one = dir.write("one", "Answer: 1\na\nSATISFIABLE\n");
  std::string none = dir.write("none", "UNSATISFIABLE\n");
  for (auto [status, out, found] : std::vector<std::tuple<int, std::string, bool>>{
           {0, one, true}, {10, one, true}, {30, one, true}, {0, none, false}, {20, none, false}}) {
    p.SOLVER = "cat " + ztest::q(out) + "; exit " + std::to_string(status);
    EXPECT_EQ(step(false), found) << status;
  }
}

// An output that contradicts itself or the solver's status, or holds an
// answer set cut short, is no answer: the step ends the run with the
// solver's error, whether an answer set was read from it or not.
TEST_F(BasicSolver, OutputAtOddsWithItselfOrTheStatusIsAnError) {
  const struct {
    int status;
    std::string out, why;
  } cases[] = {
      {10, "SATISFIABLE\n", "it reported an answer set (exit status 10) but printed none"},
      {30, "", "it reported an answer set (exit status 30) but printed none"},
      {0, "clasp version 3.3.5\nSATISFIABLE\n",
       "it reported an answer set (SATISFIABLE) but printed none"},
      {0, "OPTIMUM FOUND\n", "it reported an answer set (OPTIMUM FOUND) but printed none"},
      {0, "UNKNOWN\n", "its search did not finish (UNKNOWN) and found no answer set"},
      {20, "Answer: 1\na\n",
       "it reported that there is no answer set (exit status 20) but printed 1 answer set"},
      {0, "Answer: 1\na\nAnswer: 2\nb\nUNSATISFIABLE\n",
       "it reported that there is no answer set (UNSATISFIABLE) but printed 2 answer sets"},
      {10, "Answer: 1\na(1) a(2) p(\nSATISFIABLE\n",
       "an answer set in its output is cut short (it ends in \"p(\")"},
      {10, "Answer: 1\nq(\"a b\nSATISFIABLE\n",
       "an answer set in its output is cut short (it ends in \"q(\"a b\")"},
      {0, "Answer: 1\na b", "an answer set in its output is cut short (it ends in \"b\")"},
      {0, "Answer: 1\na\nAnswer: 2\n",
       "an answer set in its output is cut short (it ends in \"Answer: 2\")"},
      {0, "Best model: {a, b\n", "an answer set in its output is cut short (it ends in \"b\")"},
      {0, "{\n", "an answer set in its output is cut short"},
  };
  for (const auto& c : cases) {
    p.SOLVER = "cat " + ztest::q(dir.write("solver_out", c.out)) + "; exit " +
               std::to_string(c.status);
    for (bool forced_pure : {false, true}) {
      try {
        step(forced_pure);
        ADD_FAILURE() << "no error for " << c.out;
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "***Error while executing the answer-set solver (" + p.SOLVER + "): " + c.why +
                      ". Aborting.")
            << c.out;
      }
    }
  }
}

TEST_F(BasicSolver, RealClaspOnAGroundProgram) {
  auto prog = dir.write("p.lp", "{a}. b :- a. cspvar(x,1,2) :- b. :- not a.\n");
  auto r = ztest::run("gringo --output=smodels " + ztest::q(prog) + " > " + ztest::q(input));
  ASSERT_EQ(r.status, 0);
  p.SOLVER = "clasp";
  EXPECT_TRUE(step(false));
  EXPECT_FALSE(pure);
  EXPECT_EQ(std::set<std::string>(atoms.begin(), atoms.end()),
            (std::set<std::string>{"a", "b", "cspvar(x,1,2)"}));
}

TEST_F(BasicSolver, UnreadableSolverOutputRaisesTheOpenError) {
  p.SOLVER = "true";
  asp_mod = dir.path() + "/no/such/asp_mod";
  EXPECT_THROW(step(true), std::runtime_error);
}

}  // namespace
