// The files and counters of one run, shared by start-up, the input roads and
// the solve loop.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/optimum_watch.h"
#include "driver/run_plan.h"
#include "output/run_statistics.h"
#include "output/sink.h"
#include "util/cmdline_params.h"

// The eight temporary files of a run.
struct run_files {
  std::string PARSED;           // the ground program
  std::string ASP_MOD;          // the answer-set solver's output
  std::string TFILE1;           // work file: grounder input, solver input, atoms
  std::string CSP_MOD;          // one constraint solution
  std::string PREV_ASP_MODELS;  // the denials collected so far
  std::string PL_TRANS;         // the Prolog program of an answer set
  std::string TFILE2;           // second work file: error outputs
  std::string CP_SOLS;          // the constraint solutions printed for an answer set
};

struct run_state {
  int MODELS = 0;                // solutions printed so far
  bool alg_result = true;        // false once no answer set is left
  bool csp_state_valid = false;  // stopped inside a constraint problem's solutions
  optimum_watch optimum;
  // Added to the solver's costs to make them clingo's (asp/cost_offsets.h).
  std::vector<long long> cost_offsets;
  run_statistics stats;  // for --stats
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// How input preparation left the run.
struct input_outcome {
  enum { ground_program, answered, finished } what;
  int status = 0;  // finished: the run's exit status
};

// Input preparation on the plan's road: turns the input files into the
// ground program in PARSED (ground_program), finds the one answer set
// wanted on the shortcut road (answered: the end-of-run report follows), or
// finishes the run (pre-parse only, CR-Prolog hand-over). The road changes
// when the input asks for another (a directive the shortcut cannot carry,
// consistency-restoring rules). A grounder failure raises a run_error.
input_outcome prepare_input(const cmdline_params& p, run_plan& plan,
                            const std::vector<std::string>& FILES,
                            const std::vector<bool>& PURE_FILES, const run_files& f,
                            run_state& s, output_sink& out, char* argv0);

// The answer-set loop with its constraint-solution loops; the answer-set
// source is settled here on the ground program when the plan waits for it.
void solve_loop(const cmdline_params& p, run_plan& plan, const run_files& f, run_state& s,
                output_sink& out);

// The verdict through the sink, and the search-state file.
void end_of_run_report(const cmdline_params& p, const run_files& f, const run_state& s,
                       output_sink& out);
