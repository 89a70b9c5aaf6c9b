// Turning the constraint atoms of an answer set into a Prolog program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "csp/solution_plan.h"
#include "util/cmdline_params.h"

// How a run of the Prolog translator ended, by its exit status and its
// output file: the translation follows the marker line; "++failed" is a
// translation the translator refused (its "***" lines say why); a non-zero
// status or a missing marker is a translator that did not work.
enum class prolog_translation { translated, failed, broken };
prolog_translation classify_prolog_translation(int status, const std::string& output);

// Writes the Prolog program of the answer set whose atoms are in TFILE1
// into PL_TRANS, to find its solutions as plan says. A failed translation
// ends the run: a failure run_error carries its report.
void translate_to_csp(cmdline_params p, const solution_plan& plan, std::string TFILE1,
                      std::string CP_SOLS, std::string PL_TRANS);
// The same for the Prolog session, which keeps the execution program: the
// text of the answer set's program, translated in this process from its
// atoms. CP_SOLS is read by the program only when the plan records
// solutions.
std::string translate_to_text(const cmdline_params& p, const solution_plan& plan,
                              const std::vector<std::string>& atoms, const std::string& CP_SOLS);
// Translates the facts of FILES into ofile. Returns nothing when the
// translation succeeded, else its report: the messages that say why, and
// what failed (none when the translator refused the problem, its messages
// say why). The budget, the machine and the quick translator end the run
// (a run_error).
std::optional<std::string> translate(std::string CPSOLVER, int cpsolver_type,
                                     std::vector<std::string> FILES, bool quick_trans,
                                     std::string ofile);
std::optional<std::string> translate(std::string CPSOLVER, int cpsolver_type, std::string FILE,
                                     bool quick_trans, std::string ofile);
