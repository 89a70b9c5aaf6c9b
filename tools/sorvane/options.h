// sorvane's command line.
#pragma once

#include <string>
#include <vector>

#include "sorvane/answer_printer.h"

namespace sorvane {

struct options {
  output_style style;
  bool budget_aware_solver = false;  // the solver accepts "--cputime <secs>"
  bool serving_solver = false;       // the solver, given "--serve", serves one call after another
  int cputime = 0;                   // CPU-time budget in seconds; 0 = none
  std::string grounder = "gringo --output=smodels";
  std::string solver = "zivor --pre-grounded -a";
  int nmodels = 1;  // answers wanted; 0 = all
  std::string file;
  bool help = false;
};

// Reads the arguments after the program name; raises std::invalid_argument
// with a message for a command line that cannot be used.
options parse_options(const std::vector<std::string>& args);

// The text printed by "--help".
std::string usage_text();

}  // namespace sorvane
