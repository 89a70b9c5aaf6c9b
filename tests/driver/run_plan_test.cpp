// The run plan: which road, answer-set source, solution runner, cores and
// output a command line takes, and why.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "asp/helpers_on_path.h"
#include "driver/command_lines.h"
#include "driver/options.h"
#include "driver/run_plan.h"
#include "support/run.h"

namespace {

cmdline_params options(std::initializer_list<const char*> args) {
  return drivertest::options(std::vector<std::string>(args.begin(), args.end()));
}

using road = input_road;
using source = answer_set_source_kind;
using use = answer_set_use;
using runner = solution_runner;

// A command line (options only) and the plan it takes before the ground
// program is known; source_waits: the source is settled on the ground
// program.
struct plan_row {
  std::initializer_list<const char*> args;
  road r;
  source s;
  bool source_waits;
  use u;
  runner run;
  bool cores;
  output_style out;
};

const plan_row ROWS[] = {
    {{}, road::constraint, source::streamed, true, use::solved, runner::prolog_session, true,
     output_style::text},
    {{"-n", "0"}, road::constraint, source::streamed, true, use::solved, runner::prolog_session,
     true, output_style::text},
    {{"--pure"}, road::shortcut, source::one_pipeline, false, use::atoms_only,
     runner::prolog_session, true, output_style::text},
    {{"--pure-monolithic"}, road::solver_reads_program, source::one_pipeline, false,
     use::atoms_only, runner::prolog_session, true, output_style::text},
    {{"--pure-monolithic", "-n", "2"}, road::plain, source::streamed, true, use::atoms_only,
     runner::prolog_session, true, output_style::text},
    {{"--pure", "-n", "0"}, road::plain, source::streamed, true, use::atoms_only,
     runner::prolog_session, true, output_style::text},
    {{"--pure", "--cmodels"}, road::plain, source::linked, true, use::atoms_only,
     runner::prolog_session, true, output_style::text},
    {{"--pre-grounded", "-n", "0"}, road::pre_grounded, source::streamed, true, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--cmodels"}, road::constraint, source::linked, true, use::solved, runner::prolog_session,
     true, output_style::text},
    {{"--cmodels", "--save-search-state", "s"}, road::constraint, source::linked_per_step, false,
     use::solved, runner::prolog_session, true, output_style::text},
    {{"--cmodels", "--pure", "-n", "0", "--load-search-state", "s"}, road::plain, source::linked,
     true, use::atoms_only, runner::prolog_session, true, output_style::text},
    {{"--load-search-state", "s"}, road::constraint, source::per_step, false, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--pure", "-n", "0", "--save-search-state", "s"}, road::plain, source::streamed, true,
     use::atoms_only, runner::prolog_session, true, output_style::text},
    {{"--solver", "clasp --seed=3"}, road::constraint, source::streamed, true, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--solver", "clasp -n 2"}, road::constraint, source::per_step, false, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--solver", "clingo"}, road::constraint, source::per_step, false, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--solver", "clasp | cat"}, road::constraint, source::per_step, false, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--prolog-run-per-solution"}, road::constraint, source::streamed, true, use::solved,
     runner::process_per_solution, false, output_style::text},
    {{"--cputime", "60"}, road::constraint, source::streamed, true, use::solved,
     runner::prolog_session, true, output_style::text},
    {{"--cpsolver", "/opt/prolog/bin/sicstus"}, road::constraint, source::streamed, true,
     use::solved, runner::process_per_answer_set, true, output_style::text},
    {{"--no-separate-translation-step", "--save-csp-choices", "c"}, road::constraint,
     source::streamed, true, use::solved, runner::process_per_answer_set, false,
     output_style::text},
    {{"--no-separate-translation-step", "--append-csp-choices", "c"}, road::constraint,
     source::streamed, true, use::solved, runner::process_per_solution, false,
     output_style::text},
    {{"--run-asp-only"}, road::constraint, source::streamed, true, use::asp_only,
     runner::prolog_session, true, output_style::text},
    {{"--show-encoding-only"}, road::constraint, source::streamed, true, use::encodings,
     runner::prolog_session, true, output_style::text},
    {{"--tarnex", "-a"}, road::constraint, source::streamed, true, use::solved,
     runner::prolog_session, true, output_style::tarnex},
    {{"--outf=2"}, road::constraint, source::streamed, true, use::solved, runner::prolog_session,
     true, output_style::json},
};

std::string joined(std::initializer_list<const char*> args) {
  std::string s;
  for (const char* a : args) s += std::string(s.empty() ? "" : " ") + a;
  return s.empty() ? "(no options)" : s;
}

TEST(RunPlan, TableOfCommandLines) {
  // zivor finds its own Prolog front end, the one a session runs, there.
  asptest::put_helpers_on_path();
  for (const plan_row& row : ROWS) {
    SCOPED_TRACE(joined(row.args));
    run_plan plan = make_run_plan(options(row.args));
    EXPECT_EQ(plan.road.value, row.r) << name_of(plan.road.value);
    EXPECT_EQ(plan.source.value, row.s) << name_of(plan.source.value);
    EXPECT_EQ(plan.source_needs_ground_program, row.source_waits);
    EXPECT_EQ(plan.use.value, row.u) << name_of(plan.use.value);
    EXPECT_EQ(plan.runner.value, row.run) << name_of(plan.runner.value);
    EXPECT_EQ(plan.cores.value, row.cores);
    EXPECT_EQ(plan.output.value, row.out) << name_of(plan.output.value);
    EXPECT_EQ(plan.solutions().streams(), row.run != runner::process_per_solution);
    for (const std::string* why : {&plan.road.why, &plan.source.why, &plan.use.why,
                                   &plan.runner.why, &plan.cores.why, &plan.output.why})
      EXPECT_FALSE(why->empty());
  }
}

// The source that waits for the ground program: a program that optimizes is
// ranked from one enumeration, unless it projects its constraint parts (then
// clasp takes a run per step, the linked solver its own best answer set per
// step); one that projects takes a solver run per step; any other the
// streamed run, or the linked solver as it is.
TEST(RunPlan, GroundProgramSettlesTheSource) {
  struct {
    std::initializer_list<const char*> args;
    ground_program_summary ground;
    source s;
  } cases[] = {
      {{"-n", "0"}, {false, false}, source::streamed},
      {{"-n", "0"}, {true, false}, source::ranked},
      {{"-n", "0"}, {false, true}, source::per_step},
      {{"-n", "0"}, {true, true}, source::per_step},
      {{"--pure", "-n", "0"}, {true, true}, source::ranked},
      {{"--pure", "-n", "0"}, {false, true}, source::per_step},
      {{"--cmodels"}, {false, false}, source::linked},
      {{"--cmodels"}, {true, false}, source::linked_ranked},
      {{"--cmodels"}, {false, true}, source::linked},
      {{"--cmodels"}, {true, true}, source::linked},
      {{"--cmodels", "--pure", "-n", "0"}, {true, true}, source::linked_ranked},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(joined(c.args));
    run_plan plan = make_run_plan(options(c.args));
    ASSERT_TRUE(plan.source_needs_ground_program);
    decide_answer_set_source(plan, c.ground, options(c.args));
    EXPECT_EQ(plan.source.value, c.s)
        << name_of(plan.source.value) << " " << c.ground.optimizes << c.ground.projects;
    EXPECT_FALSE(plan.source_needs_ground_program);
    EXPECT_FALSE(plan.source.why.empty());
  }
  // A source settled by the options stays as it is.
  for (auto args : {std::initializer_list<const char*>{"--cmodels", "--save-search-state", "s"},
                    std::initializer_list<const char*>{"--load-search-state", "s"},
                    std::initializer_list<const char*>{"--solver", "clingo"}}) {
    SCOPED_TRACE(joined(args));
    run_plan settled = make_run_plan(options(args));
    source before = settled.source.value;
    decide_answer_set_source(settled, {true, false}, options(args));
    EXPECT_EQ(settled.source.value, before);
  }
}

// The solutions printed are recorded in a file only where a Prolog run
// passes over them or a search state keeps them.
TEST(RunPlan, SolutionsRecordedWhereSomethingReadsThem) {
  asptest::put_helpers_on_path();
  struct {
    std::initializer_list<const char*> args;
    bool recorded;
  } cases[] = {
      {{"-n", "0"}, false},
      {{"-n", "3", "--outf=2"}, false},
      {{"--save-search-state", "s"}, true},
      {{"--load-search-state", "s"}, true},
      {{"--prolog-run-per-solution"}, true},
      {{"--no-quick-trans"}, true},
      {{"--run-asp-only"}, true},
  };
  for (const auto& c : cases) {
    run_plan plan = make_run_plan(options(c.args));
    EXPECT_EQ(plan.solutions_recorded.value, c.recorded) << joined(c.args);
    EXPECT_EQ(plan.solutions().solutions_recorded, c.recorded) << joined(c.args);
    EXPECT_FALSE(plan.solutions_recorded.why.empty());
  }
}

// The next answer set's program is sent to the session ahead only where
// answer sets are taken before the last one is excluded and every one is
// wanted.
TEST(RunPlan, RunsSentAheadToTheSession) {
  asptest::put_helpers_on_path();
  const struct {
    std::initializer_list<const char*> args;
    int runs;
  } cases[] = {
      {{"-n", "0"}, 2},
      {{"-n", "0", "-t", "2"}, 2},
      {{"-n", "0", "--cmodels"}, 2},
      {{"-n", "0", "--cputime", "9"}, 2},
      {{"-n", "3"}, 1},
      {{"-n", "0", "--prolog-run-per-solution"}, 1},
      {{"-n", "0", "--show-cpsolver-output"}, 1},
      {{"-n", "0", "--run-asp-only"}, 1},
      {{"-n", "0", "--solver", "clasp --models=1"}, 1},
  };
  for (const auto& c : cases) {
    run_plan plan = make_run_plan(options(c.args));
    EXPECT_EQ(plan.runs_per_session.value, c.runs) << joined(c.args);
    EXPECT_FALSE(plan.runs_per_session.why.empty());
  }
}

TEST(RunPlan, RoadsThatTheInputChanges) {
  run_plan shortcut = make_run_plan(options({"--pure"}));
  take_plain_road_for_directives(shortcut, options({"--pure"}));
  EXPECT_EQ(shortcut.road.value, road::plain);
  EXPECT_EQ(shortcut.source.value, source::streamed);
  EXPECT_TRUE(shortcut.source_needs_ground_program);
  run_plan cr = make_run_plan(options({}));
  take_crprolog_road(cr);
  EXPECT_EQ(cr.road.value, road::crprolog);
  EXPECT_FALSE(cr.source_needs_ground_program);
}

TEST(RunPlan, DescriptionNamesEveryChoiceWithItsReason) {
  asptest::put_helpers_on_path();
  run_plan plan = make_run_plan(options({"-n", "0", "--cputime", "9"}));
  EXPECT_EQ(describe(plan),
            "Plan: road: constraint (the program is pre-parsed for its constraint parts, then "
            "grounded)\n"
            "Plan: answer sets: streamed (clasp gives every answer set in one run, ranked if the "
            "ground program optimizes, unless it projects)\n"
            "Plan: answer-set use: solved (constraint problems are solved on the Prolog system)\n"
            "Plan: solutions: Prolog session (one Prolog session runs the programs one after "
            "another)\n"
            "Plan: cores: yes (a problem without a solution is searched for an infeasible core)\n"
            "Plan: programs: in memory (the session keeps the execution program and receives "
            "each problem as text, translated in this process)\n"
            "Plan: solutions recorded: no (one run of the session gives each solution of an "
            "answer set once)\n"
            "Plan: sessions: 1 (-t 1)\n"
            "Plan: runs per session: 2 (the program of the next answer set waits in the session "
            "while one runs)\n"
            "Plan: output: text (the text output)\n");
  // Without constraint problems to solve, no solution runner is named.
  std::string pure = describe(make_run_plan(options({"--pure", "-n", "0"})));
  EXPECT_EQ(pure.find("Plan: solutions:"), std::string::npos) << pure;
  EXPECT_NE(pure.find("Plan: answer-set use: atoms only"), std::string::npos) << pure;
}

// A minimize statement counts wherever the line breaks of the ground
// program fall: the solver reads it as a sequence of numbers.
TEST(RunPlan, SummaryReadsTheGroundProgramAsTheSolverDoes) {
  ztest::scratch_dir d;
  struct {
    const char* text;
    bool optimizes;
  } cases[] = {
      {"1 2 0 0\n0\n2 a\n0\nB+\n0\nB-\n1\n0\n1\n", false},
      {"3 1 2 0 0\n6 0 1 0 2 1\n0\n2 a\n0\nB+\n0\nB-\n1\n0\n1\n", true},
      // The minimize rule after another rule on the same line.
      {"3 1 2 0 0 6 0 1 0 2 1\n0\n2 a\n0\nB+\n0\nB-\n1\n0\n1\n", true},
      // ... or split over lines.
      {"3 1 2 0 0\n6\n0 1 0\n2\n1\n0\n2 a\n0\nB+\n0\nB-\n1\n0\n1\n", true},
      // A "6 " line inside the symbol table is a name, no rule.
      {"3 1 2 0 0\n0\n2 6 x\n0\nB+\n0\nB-\n1\n0\n1\n", false},
  };
  for (const auto& c : cases) {
    std::string file = d.write("g.lp", c.text);
    EXPECT_EQ(summarize_ground_program(file).optimizes, c.optimizes) << c.text;
  }
}

}  // namespace
