// Turning the constraint atoms of an answer set into a Prolog program.
#pragma once

#include <string>
#include <vector>

#include "util/cmdline_params.h"

// How a run of the Prolog translator ended, by its exit status and its
// output file: the translation follows the marker line; "++failed" is a
// translation the translator refused (its "***" lines say why); a non-zero
// status or a missing marker is a translator that did not work.
enum class prolog_translation { translated, failed, broken };
prolog_translation classify_prolog_translation(int status, const std::string& output);

bool translate_to_csp(cmdline_params p, std::string ASP_MOD, std::string TFILE1,
                      std::string CP_SOLS, std::string PL_TRANS);
int translate(std::string CPSOLVER, int cpsolver_type, std::vector<std::string> FILES,
              bool quick_trans, std::string ofile);
int translate(std::string CPSOLVER, int cpsolver_type, std::string FILE, bool quick_trans,
              std::string ofile);
