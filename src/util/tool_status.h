// What the exit statuses of the external tools mean, one function per tool,
// and the error that ends the run when a tool has failed. Statuses are those
// of the process runner: 0..255, 128 + n for a command ended by signal n.
#pragma once

#include <stdexcept>

#include "util/run_error.h"
#include <string>

// The grounder succeeded: status 0.
bool grounder_succeeded(int status);
// The answer-set solver finished its search: status 0, or one of the clasp
// family's 10 (an answer set found), 20 (none exists), 30 (all found or the
// optimum proved). An interrupted search (1, 11), a memory or internal error
// (33, 65), input it refused (128), a missing command (127) or a crash is a
// failure.
bool solver_succeeded(int status);
// tarnex read the solver output and wrote the atoms: status 0.
bool tarnex_succeeded(int status);
// pelvane wrote the translated program: status 0 (1 is a problem it cannot
// translate, with its reasons as "***" lines).
bool quick_translator_succeeded(int status);

// How a command ended, in words: "exit status 3", "killed by signal 11
// (Segmentation fault)", "command not found (exit status 127)".
std::string describe_exit_status(int status);
// Raises the error (a failure run_error, status 1) of a failed tool: "***Error while executing " + tool +
// ": " + how it ended + ". Aborting.".
[[noreturn]] void tool_failed(const std::string& tool, int status);

