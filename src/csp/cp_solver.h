// Running the Prolog system on the program of an answer set and recording
// the solutions found.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "csp/solution_plan.h"
#include "util/cmdline_params.h"
#include "util/message_out.h"

// How a run of the Prolog program ended, by its exit status and merged
// output: a solution; "++failed", no further solution; "++failed (TIMEOUT)",
// the time the program was given ran out; or an error (a non-zero status, or
// "++failed" with a diagnostic line beginning with "***").
enum class prolog_run_result { solution, no_solution, timed_out, error };
prolog_run_result classify_prolog_run(int status, const std::string& CSP_MOD);
// The same for the merged output itself.
prolog_run_result classify_prolog_output(int status, const std::string& output);

// Runs the program: true with a solution in CSP_MOD, false when there is no
// further one. A time-out ends the run as a used-up budget does; an error
// ends it with the error report (a failure run_error, status 1). The
// Prolog system's output, when it is asked for, goes to out.
bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD, message_out& out);
// Runs the program once for all its solutions (in the Prolog session, or
// in a process of its own, as runner says): each one, as soon as the
// Prolog system reports it, is handed to solution_found with its output
// (also put into CSP_MOD when the plan records solutions), which returns
// whether another one is wanted; when not, the run is ended there. Returns
// when no solution is left or none is wanted: the atoms of the constraints
// of a core when the problem had no solution and one was found, otherwise
// nothing. A time-out and an error end the run as with call_cp_solver.
// program names the program file, or holds the program's text when the plan
// hands programs over in memory; the session is then asked for solutions
// ahead of the one it reports, up to wanted in all (0: all there are), so
// that it does not wait for each answer.
std::vector<std::string> stream_cp_solutions(const cmdline_params& p, const solution_plan& plan,
                                             const std::string& program, int wanted,
                         const std::string& TFILE1, const std::string& TFILE2,
                         const std::string& CSP_MOD,
                         const std::function<bool(const std::string&)>& solution_found,
                         message_out& out);
// The same for the program file PL_TRANS, run as runner says, each solution
// put into CSP_MOD.
inline std::vector<std::string> stream_cp_solutions(
    const cmdline_params& p, solution_runner runner, const std::string& PL_TRANS,
    const std::string& TFILE1, const std::string& TFILE2, const std::string& CSP_MOD,
    const std::function<bool()>& solution_found, message_out& out) {
  solution_plan plan;
  plan.runner = runner;
  return stream_cp_solutions(p, plan, PL_TRANS, 0, TFILE1, TFILE2, CSP_MOD,
                             [&](const std::string&) { return solution_found(); }, out);
}

// Ends the Prolog session of the run, if one was started, and waits for it:
// one that ends with a non-zero status raises the error that names it, so
// that no verdict is drawn from the answers it gave.
void end_prolog_session();

void reset_solutions_found(std::string DEST_FILE);
void mark_solution_found(std::string SOLUTION, std::string DEST_FILE);
