// The solve loop: one answer set per pass, its constraint solutions, a
// denial that keeps it from coming back; and the end-of-run report.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "asp/asp_solver.h"
#include "asp/denials.h"
#include "asp/search_state.h"
#include "csp/cp_solver.h"
#include "csp/translate.h"
#include "driver/run.h"
#include "output/model_output.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/temp_files.h"

namespace {

bool more_wanted(const cmdline_params& p, const run_state& s) {
  return p.NMODELS == 0 || s.MODELS < p.NMODELS;
}

// Prints the solutions of the answer set in ASP_MOD whose constraint problem
// was translated into PL_TRANS; returns whether one was printed.
bool constraint_solutions(const cmdline_params& p, const run_files& f, run_state& s) {
  if (!more_wanted(p, s)) return false;
  if (p.DEBUG_TIMES) std::cerr << "Before constraint solver: " << date() << std::endl;
  if (p.run_asp_only) {
    output_aset(p, f.ASP_MOD, f.TFILE1, s.MODELS);
    output_extended_aset_footer(p);
    s.MODELS++;
    s.csp_state_valid = false;
    return false;
  }
  if (p.show_encoding_only) {
    std::printf("%% Encoding: %d\n%% Program: \n", s.MODELS + 1);
    std::fflush(stdout);
    myreadfile(f.PL_TRANS, stdout);
    s.MODELS++;
    s.csp_state_valid = false;
    return false;
  }
  bool some_solution_found = false;
  // Prints the solution in CSP_MOD; returns whether another one is wanted.
  auto print_solution = [&] {
    output_extended_aset(p, f.ASP_MOD, f.CSP_MOD, f.TFILE1, s.MODELS);
    mark_solution_found(f.CSP_MOD, f.CP_SOLS);
    some_solution_found = true;
    s.MODELS++;
    return more_wanted(p, s);
  };
  if (streams_solutions(p)) {
    stream_cp_solutions(p, f.PL_TRANS, f.TFILE1, f.TFILE2, f.CSP_MOD, print_solution);
    // Ended before the limit: the problem has no solution left.
    if (more_wanted(p, s)) s.csp_state_valid = false;
    return some_solution_found;
  }
  while (call_cp_solver(p, f.PL_TRANS, f.TFILE1, f.TFILE2, f.CSP_MOD)) {
    if (!print_solution()) return true;
    if (p.DEBUG_TIMES) std::cerr << "Before constraint solver: " << date() << std::endl;
  }
  s.csp_state_valid = false;
  return some_solution_found;
}

}  // namespace

void solve_loop(const cmdline_params& p, const run_files& f, run_state& s) {
  output_file(f.PREV_ASP_MODELS, output_file::replace).close();
  if (p.load_search_state) load_search_state_asp(p.SEARCH_STATE_IN, f.PREV_ASP_MODELS);

  while (more_wanted(p, s)) {
    s.csp_state_valid = false;
    merge_files(f.PREV_ASP_MODELS, f.PARSED, f.TFILE1);
    bool pure_asp = true;
    if (!call_asp_solver(p, f.TFILE1, f.ASP_MOD, &pure_asp, p.pure, s.MODELS)) {
      s.alg_result = false;
      return;
    }
    bool some_solution_found;
    if (pure_asp) {
      output_pure_aset(p, f.ASP_MOD, f.TFILE1, s.MODELS);
      some_solution_found = true;
      s.MODELS++;
    } else {
      reset_solutions_found(f.CP_SOLS);
      if (!translate_to_csp(p, f.ASP_MOD, f.TFILE1, f.CP_SOLS, f.PL_TRANS)) end_run(1);
      s.csp_state_valid = true;
      some_solution_found = constraint_solutions(p, f, s);
    }
    bool limit_reached = p.NMODELS != 0 && s.MODELS >= p.NMODELS;
    // A saved search state must not offer again an answer set that is done
    // with; one cut short inside its constraint problem resumes from CP_SOLS.
    if (!limit_reached || (p.save_search_state && !s.csp_state_valid))
      append_denial(p, f.ASP_MOD, f.PARSED, f.TFILE1, f.PREV_ASP_MODELS, some_solution_found);
    if (limit_reached) return;
  }
}

void end_of_run_report(const cmdline_params& p, const run_files& f, const run_state& s) {
  if (s.MODELS == 0 && p.TARNEX)
    std::printf("%s\n", p.AFLAG.empty() ? "*** no models found." : "%*** no models found.");
  if (!p.TARNEX && !p.show_encoding_only) std::printf("%s\n", s.alg_result ? "True" : "False");
  if (p.save_search_state)
    store_search_state(p.SEARCH_STATE_OUT, f.PREV_ASP_MODELS, f.CP_SOLS, s.csp_state_valid);
  end_run(0);
}

void end_run(int status) {
  std::fflush(stdout);
  rm_all_files(ALL_FILES);
  std::exit(status);
}
