// The tarnex command run on a file of answer-set solver output.
#pragma once

#include <string>

// Runs "tarnex OPTIONS < ASP_MOD" under the budget with its atoms written to
// out_file ("" leaves them on standard output). A tarnex that fails (missing,
// crashed, unable to write) ends the run with its error: an atom list it did
// not finish must not read as an answer set, or as none.
void run_tarnex(const std::string& options, const std::string& ASP_MOD,
                const std::string& out_file);
