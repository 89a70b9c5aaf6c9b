// Denials that exclude answer sets already dealt with.
#pragma once

#include <string>

#include "util/cmdline_params.h"

void append_denial(cmdline_params p, std::string ASP_MOD, std::string PARSED,
                   std::string TFILE1, std::string DEST, bool full_model);
