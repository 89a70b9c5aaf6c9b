// Printing answer sets, with or without constraint values, in both styles.
#pragma once

#include <string>
#include <vector>

#include "util/cmdline_params.h"

void output_aset(cmdline_params p, std::string ASP_MOD, std::string TFILE1, int MODELS);
void output_extended_aset(cmdline_params p, std::string ASP_MOD, std::string CSP_MOD,
                          std::string TFILE1, int MODELS);
void output_extended_aset_footer(cmdline_params p);
bool output_raw_aset(cmdline_params p, std::string ASP_MOD, int MODELS);
bool output_pure_aset(cmdline_params p, std::string ASP_MOD, std::string TFILE1, int MODELS);
// Prints an answer set without constraint problem, given by its atoms, as
// output_pure_aset prints one found in a file.
void output_pure_atoms(const cmdline_params& p, const std::vector<std::string>& atoms,
                       int MODELS);
