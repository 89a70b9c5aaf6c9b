// The search for answers by growing numbers of applied cr-rules: for each
// size k the program that applies exactly k cr-rules, and no superset of a
// set already known to restore consistency, is grounded and solved.
#pragma once

#include <string>

#include "sorvane/cr_program.h"
#include "sorvane/options.h"

namespace sorvane {

// Files the search works with, made and removed by the caller.
struct work_files {
  std::string program;          // program text for the grounder
  std::string ground;           // the grounder's output
  std::string grounder_errors;  // the grounder's error output
  std::string solver_output;    // the solver's output
};

// Prints the answers and the end-of-run lines; returns the exit status.
int solve(const cr_program& p, const options& o, const work_files& f);

}  // namespace sorvane
