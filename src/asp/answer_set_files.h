// An answer set held in memory as its atoms (as the solver shows them), and
// the two files through which the constraint stages read it.
#pragma once

#include <string>
#include <vector>

#include "asp/tarnex_reader.h"

// True when an atom poses a constraint problem (poses_constraint_problem):
// the answer set carries one.
bool has_constraint_problem(const std::vector<std::string>& atoms);

// Reads the answer set in a file of solver output (the last one, when a
// solver that optimizes printed several); false when it holds none. summary,
// when given, receives what the whole output says. Raises the open error
// when the file cannot be read.
bool read_answer_set_file(const std::string& ASP_MOD, std::vector<std::string>& atoms,
                          solver_output_summary* summary = nullptr);

// ASP_MOD receives the answer set in the smodels form ("Answer: " MODEL_NUM,
// then the "Stable Model: " line), TFILE1 its atoms as facts, one per line:
// what the translation and the output of a constraint solution read.
void write_answer_set_files(const std::vector<std::string>& atoms, int MODEL_NUM,
                            const std::string& ASP_MOD, const std::string& TFILE1);
