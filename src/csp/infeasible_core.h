// The denial for an infeasible core of a constraint problem: the atoms that
// every answer set holding them gives a problem without solution.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The atoms of the answer set (atoms, as the solver shows them) that carry
// the core whose constraints the Prolog run named (core, the texts of their
// required/1 atoms): those required/1 atoms, the cspvar atoms of every
// variable they use and the cspdomain atoms. Another answer set with all of
// them poses these constraints over these domains, among others, so its
// problem has no solution either.
//
// Nothing when the core cannot be trusted that far: a text that is not one
// of the answer set's atoms, or a constraint over a list pattern that reads
// the answer set's variables other than all_different/all_distinct (over
// more variables such a constraint may have a solution).
std::optional<std::vector<std::string>> core_denial_atoms(const std::vector<std::string>& atoms,
                                                          const std::vector<std::string>& core);
