// Reading the answers of the solver, which prints them one item per line as
// facts ("p(1).", "cspeq(x,3).") and closes each with "%%endmodel".
#pragma once

#include <string>
#include <vector>

#include "sorvane/size_program.h"

namespace sorvane {

struct solver_answer {
  std::vector<std::string> items;  // atoms and constraint values, without bookkeeping
  applied_set applied;             // the cr-rules applied, sorted
};

struct solver_output {
  std::vector<solver_answer> answers;  // complete answers only
  std::vector<std::string> messages;   // report lines ("***...") of the solver
  bool encodings = false;  // it printed constraint encodings ("% Encoding: N") instead
};

solver_output read_solver_output(const std::string& text);

}  // namespace sorvane
