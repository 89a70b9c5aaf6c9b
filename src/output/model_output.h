// Answer sets read from the solver's output file, alone or with the
// constraint solution in CSP_MOD, handed to the sink as solution MODELS + 1.
#pragma once

#include <string>

#include "output/sink.h"

// The answer set in ASP_MOD with its constraint part unsolved (an empty one
// if the file holds none).
void output_aset(output_sink& out, const std::string& ASP_MOD, int MODELS);
// The answer set in ASP_MOD with the solution of its constraint problem.
void output_extended_aset(output_sink& out, const std::string& ASP_MOD,
                          const std::string& CSP_MOD, int MODELS);
// The answer set in ASP_MOD, which has no constraint problem; false, with
// nothing printed, when the file holds no answer set.
bool output_pure_aset(output_sink& out, const std::string& ASP_MOD, int MODELS);
