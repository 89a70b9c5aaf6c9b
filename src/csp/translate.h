// Turning the constraint atoms of an answer set into a Prolog program.
#pragma once

#include <string>
#include <vector>

#include "util/cmdline_params.h"

bool translate_to_csp(cmdline_params p, std::string ASP_MOD, std::string TFILE1,
                      std::string CP_SOLS, std::string PL_TRANS);
int translate(std::string CPSOLVER, int cpsolver_type, std::vector<std::string> FILES,
              bool quick_trans, std::string ofile);
int translate(std::string CPSOLVER, int cpsolver_type, std::string FILE, bool quick_trans,
              std::string ofile);
