// Hands a program with consistency-restoring rules to the CR-Prolog solver.
#pragma once

#include <string>

#include "output/sink.h"
#include "util/cmdline_params.h"

// The command line that starts sorvane on the pre-parsed program TFILE1,
// with zivor itself (argv0) in pre-grounded mode as its solver.
std::string crprolog_command(const cmdline_params& p, const std::string& argv0,
                             const std::string& TFILE1);

// Disarms the CPU-time budget (sorvane enforces it), runs the command and
// returns sorvane's exit status, 0: sorvane's output is shown through out as it comes,
// but its verdict line only when it ended well. When it did not, raises
// a failure run_error naming sorvane and how it ended, with sorvane's own
// status, or 1 when it is not on the PATH or was killed; a used-up budget
// (status 2) ends the run as the budget does.
int call_crprolog(cmdline_params p, char* argv0, std::string TFILE1, output_sink& out);

// With --outf=2: sorvane prints its answers as facts into answers_file, and
// they become the witnesses of the JSON document (the other lines it prints
// become messages of out); ends as call_crprolog does.
int call_crprolog_json(cmdline_params p, char* argv0, std::string TFILE1,
                       std::string answers_file, output_sink& out);
