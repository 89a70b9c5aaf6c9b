// Hands a program with consistency-restoring rules to the CR-Prolog solver.
#pragma once

#include <string>

#include "driver/cmdline_params.h"

int call_crprolog(cmdline_params p, char* argv0, std::string TFILE1);
