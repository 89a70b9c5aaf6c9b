// One answer-set step: external solver or the linked one.
#pragma once

#include <string>
#include <vector>

#include "asp/tarnex_reader.h"
#include "util/cmdline_params.h"

// Runs SOLVER on the ground program INPUT with its output in ASP_MOD: true
// with the atoms of the answer set it found, false when it found none. A
// solver that fails ends the run with its error. said, when given, receives
// what the solver's output said (its costs, whether it found the optimum).
bool call_basic_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD,
                       std::vector<std::string>& atoms, solver_output_summary* said = nullptr);
// "the answer-set solver (SOLVER)", as error messages name it.
std::string solver_name(const cmdline_params& p);
// True for atoms of the relations cspdomain, cspvar, required, label_order,
// label_option (the constraint part of an answer set).
bool is_relevant_atom(std::string n);
// True for the atoms that make an answer set carry a constraint problem: a
// declared variable (cspvar/3) or a constraint (required/1), which must then
// be checked even when it names no declared variable.
bool poses_constraint_problem(const std::string& atom);
