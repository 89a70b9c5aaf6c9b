// Running the Prolog system on the program of an answer set and recording
// the solutions found.
#pragma once

#include <string>

#include "util/cmdline_params.h"

// How a run of the Prolog program ended, by its exit status and merged
// output: a solution; "++failed", no further solution; "++failed (TIMEOUT)",
// the time the program was given ran out; or an error (a non-zero status, or
// "++failed" with a diagnostic line beginning with "***").
enum class prolog_run_result { solution, no_solution, timed_out, error };
prolog_run_result classify_prolog_run(int status, const std::string& CSP_MOD);

// Runs the program: true with a solution in CSP_MOD, false when there is no
// further one. A time-out ends the run as a used-up budget does; an error
// ends it with the error report (status 1).
bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD);
void reset_solutions_found(std::string DEST_FILE);
void mark_solution_found(std::string SOLUTION, std::string DEST_FILE);
