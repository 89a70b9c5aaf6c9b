// Whether the atoms that an answer set does not show can tell two answer
// sets apart: when they cannot, the solver need not project its answer sets
// on the shown atoms to print each one once.
#pragma once

#include "asp/lparse_program.h"

// False only when the hidden atoms of every answer set follow from its shown
// atoms. So it is when no hidden atom is chosen freely (a choice or
// disjunctive head, an external input) and no hidden atom depends through
// "not" on itself, by way of hidden atoms: with the shown atoms fixed, the
// rules that define hidden atoms form a stratified program, which has one
// answer set. A hidden atom is one without a name, or with a name the solver
// does not show (empty, or beginning with "_").
bool hidden_atoms_can_vary(const lparse_program& program);
