// Running the Prolog system on the program of an answer set and recording
// the solutions found.
#pragma once

#include <string>

#include "util/cmdline_params.h"

bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD);
void reset_solutions_found(std::string DEST_FILE);
void mark_solution_found(std::string SOLUTION, std::string DEST_FILE);
