// The command line that runs the Prolog system on a program file.
#pragma once

#include <string>

#include "util/cmdline_params.h"
#include "util/phpemu.h"

// CPSOLVER with the loading part of its kind ("-l FILE", or for B-Prolog
// "-g ['FILE']" and the stack size), run through the shell. When CPSOLVER
// was not given and names the front end that zivor comes with, SWI-Prolog
// is started on that front end directly, as its launchers would start it,
// without a shell and the launchers in between.
phpemu::command prolog_command(const cmdline_params& p, const std::string& file);
