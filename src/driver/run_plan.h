// The run plan: how a run is carried out, decided in one place from the
// options (and, where it matters, from a summary of the ground program),
// each choice with the reason it was made. The driver carries the plan out;
// the layers below receive its choices and decide nothing of their own.
#pragma once

#include <string>

#include "asp/answer_set_source.h"
#include "csp/solution_plan.h"
#include "output/sink.h"
#include "util/cmdline_params.h"

// The road from the input files to a ground program.
enum class input_road {
  pre_grounded,          // the input is the ground program
  solver_reads_program,  // the solver alone reads the program (--pure-monolithic)
  shortcut,              // grounder and solver in one pipeline for the one answer set wanted
  plain,         // the files are grounded as they stand (--pure)
  constraint,    // the files are pre-parsed, then grounded
  crprolog,      // pre-parsing found consistency-restoring rules: sorvane takes over
};

// What is done with the answer sets.
enum class answer_set_use {
  atoms_only,       // printed as they are (--pure): no constraint problem is solved
  encodings,        // the Prolog program of each answer set is printed (--show-encoding-only)
  asp_only,         // printed with their constraint parts unsolved (--run-asp-only)
  solved,           // their constraint problems are solved
};

// A choice and why it was made.
template <typename T>
struct plan_choice {
  T value;
  std::string why;
};

// What the plan needs to know of the ground program.
struct ground_program_summary {
  bool optimizes = false;  // minimize statements (#minimize, weak constraints)
  bool projects = false;   // #project markers that project on some atom
  // Answer sets can differ in atoms they do not show alone (hidden_atoms.h).
  bool hidden_atoms_vary = true;
};

// Reads the summary of the ground program PARSED.
ground_program_summary summarize_ground_program(const std::string& PARSED);

struct run_plan {
  plan_choice<input_road> road;
  plan_choice<answer_set_source_kind> source;
  // Whether the answer-set source still waits for the ground program's
  // summary (decide_answer_set_source).
  bool source_needs_ground_program = false;
  // Whether clasp, giving every answer set in one run, projects them on the
  // shown atoms (--project), so that answer sets that differ in hidden atoms
  // alone come once. Settled with the source.
  plan_choice<bool> solver_projects{true, "the ground program is not read yet"};
  // Whether the linked solver projects the answer sets by a denial of each
  // one's projection, which must be in place before the next one is taken.
  // Settled with the source.
  bool linked_projects_by_denials = false;
  plan_choice<answer_set_use> use;
  plan_choice<solution_runner> runner;
  plan_choice<bool> cores;
  // Whether each answer set's program is handed over in memory (true) or
  // written to a program file.
  plan_choice<bool> programs_in_memory;
  // Whether the solutions printed are recorded (solution_plan).
  plan_choice<bool> solutions_recorded;
  plan_choice<output_style> output;
  // How many Prolog sessions solve the constraint problems of different
  // answer sets side by side.
  plan_choice<int> sessions;
  // How many runs a session holds: the one in progress and those sent
  // ahead to follow it.
  plan_choice<int> runs_per_session;

  // The choices the constraint layer carries out.
  solution_plan solutions() const {
    return {runner.value, cores.value, programs_in_memory.value, solutions_recorded.value};
  }
};

// The plan of a run with these options.
run_plan make_run_plan(const cmdline_params& p);

// The shortcut road cannot carry a directive of the program (one that the
// grounder's output cannot hold): the plain road takes it.
void take_plain_road_for_directives(run_plan& plan, const cmdline_params& p);
// Pre-parsing found consistency-restoring rules.
void take_crprolog_road(run_plan& plan);
// Settles the answer-set source on the ground program.
void decide_answer_set_source(run_plan& plan, const ground_program_summary& ground,
                              const cmdline_params& p);

// The plan as --debug-exec shows it: one "Plan: " line per choice, with its
// reason. The road's line alone, and the source's, once they are settled.
std::string describe(const run_plan& plan);
std::string describe_road(const run_plan& plan);
std::string describe_source(const run_plan& plan);
std::string describe_sessions(const run_plan& plan);

// The names of the choices, as describe shows them.
const char* name_of(input_road road);
const char* name_of(answer_set_source_kind source);
const char* name_of(answer_set_use use);
const char* name_of(solution_runner runner);
const char* name_of(output_style output);
