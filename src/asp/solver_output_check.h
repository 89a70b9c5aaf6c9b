// Whether the output of an answer-set solver can be believed: it must agree
// with itself and with the solver's exit status, and hold no answer set cut
// short, before "no answer set is left" (a verdict) or an answer set is
// drawn from it.
#pragma once

#include <string>

#include "asp/tarnex_reader.h"

// Raises the error of solver (named as messages name it, "the answer-set
// solver (clasp)") when an answer set in the output was cut short.
void check_answer_sets_whole(const std::string& solver, const solver_output_summary& said);

// Raises the error of solver, which ended with the exit status status (one
// that it may end with: solver_succeeded), when its output, summed up in
// said, holds an answer set cut short or contradicts itself or the status:
// an answer set reported (exit status 10 or 30, a line "SATISFIABLE" or
// "OPTIMUM FOUND") but none printed; answer sets printed with exit status
// 20 or a line "UNSATISFIABLE"; no answer set and a line "UNKNOWN" (the
// search did not finish).
void check_solver_output(const std::string& solver, int status, const solver_output_summary& said);
