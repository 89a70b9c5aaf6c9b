// The costs that clingo reports for a program whose minimize statements hold
// negative weights (#maximize, weak constraints with a negative weight).
// The lparse/smodels format has no negative weights: the grounder writes
// such an element with its literal negated and the weight made positive,
// which adds a constant to every cost of its priority level. The grounder's
// intermediate format keeps the weights, and so gives the constants.
#pragma once

#include <string>

#include "asp/ranked_answer_sets.h"

// Whether a minimize statement of the ground program PARSED holds a negated
// literal: only then can the costs differ from clingo's.
bool minimize_negates_literals(const std::string& PARSED);

// The constants to add to the costs of the solver, highest priority first,
// read from the ground program ASPIF in the grounder's intermediate format:
// for each priority level the sum of its negative weights. Empty when the
// file holds no minimize statement.
cost_vector cost_offsets(const std::string& ASPIF);

// costs with the offsets added; costs unchanged when the levels do not match.
cost_vector with_offsets(cost_vector costs, const cost_vector& offsets);
