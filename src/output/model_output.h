// Printing answer sets, with or without constraint values, in both styles.
#pragma once

#include <string>

#include "util/cmdline_params.h"

void output_aset(cmdline_params p, std::string ASP_MOD, std::string TFILE1, int MODELS);
void output_extended_aset(cmdline_params p, std::string ASP_MOD, std::string CSP_MOD,
                          std::string TFILE1, int MODELS);
void output_extended_aset_footer(cmdline_params p);
bool output_raw_aset(cmdline_params p, std::string ASP_MOD, int MODELS);
bool output_pure_aset(cmdline_params p, std::string ASP_MOD, std::string TFILE1, int MODELS);
