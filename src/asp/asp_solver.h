// One answer-set step: external solver or the linked one.
#pragma once

#include <string>

#include "util/cmdline_params.h"

bool call_asp_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD, bool* pure_asp,
                     bool forced_pure_asp, int MODELS);
bool call_basic_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD,
                       bool* pure_asp, bool forced_pure_asp);
// True for atoms of the relations cspdomain, cspvar, required, label_order,
// label_option (the constraint part of an answer set).
bool is_relevant_atom(std::string n);
// True for the atoms that make an answer set carry a constraint problem: a
// declared variable (cspvar/3) or a constraint (required/1), which must then
// be checked even when it names no declared variable.
bool poses_constraint_problem(const std::string& atom);
