// The program that is grounded for one size: the regular rules, every
// cr-rule made applicable through a bookkeeping atom, a bound on the number
// of applied cr-rules, and a denial for every superset of a set of cr-rules
// already known to restore consistency.
#pragma once

#include <string>
#include <vector>

#include "sorvane/cr_program.h"

namespace sorvane {

// Name of the bookkeeping relation: sorvane__appl(Rule, t(Vars...)) is true
// when that ground instance of the cr-rule is applied.
extern const char* const APPLIED;

// Whether an atom of a solver's answer set is a bookkeeping atom.
bool is_applied_atom(const std::string& atom);

// A set of applied cr-rules: the ground bookkeeping atoms, sorted.
using applied_set = std::vector<std::string>;

enum class size_bound { exactly, more_than };

// Text of the program in which exactly k (or more than k) cr-rules are
// applied and no set applied includes one of `consistent` (none of which is
// empty: once no cr-rule is needed, no larger set is minimal).
std::string size_program(const cr_program& p, int k, size_bound bound,
                         const std::vector<applied_set>& consistent);

}  // namespace sorvane
