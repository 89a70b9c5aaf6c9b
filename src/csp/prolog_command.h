// The command line that runs the Prolog system on a program file.
#pragma once

#include <optional>
#include <string>

#include "util/cmdline_params.h"
#include "util/phpemu.h"

// CPSOLVER with the loading part of its kind ("-l FILE", or for B-Prolog
// "-g ['FILE']" and the stack size), run through the shell. When CPSOLVER
// was not given and names the front end that zivor comes with, SWI-Prolog
// is started on that front end directly, as its launchers would start it,
// without a shell and the launchers in between.
phpemu::command prolog_command(const cmdline_params& p, const std::string& file);

// Our own front end started as a session that runs one program file after
// another (each with "run('FILE')."); nothing when CPSOLVER is another
// command, which can run one file per process only.
std::optional<phpemu::command> prolog_session_command(const cmdline_params& p);
