// Printing the values of constraint variables from the solver's result lines.
#pragma once

#include <string>

#include "util/cmdline_params.h"

void output_csp_solution(cmdline_params p, std::string CSP_MOD);
