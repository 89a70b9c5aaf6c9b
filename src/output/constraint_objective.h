// The optimal value of a constraint problem's objective: the expression of
// a label_option(minimize(E)) or label_option(maximize(E)) atom of the
// answer set, evaluated exactly on the values of the solution printed,
// which the labeling made optimal.
#pragma once

#include <string>
#include <vector>

#include "csp/result_lines.h"

struct objective_value {
  std::string text;  // as the values are printed: 5, -3, 1.5 or rat(1,3)
  bool is_number;    // an integer or a decimal (a JSON number); rat(N,D) is not
};

// The value of each objective of the answer set, in the order of its atoms.
// An objective that cannot be evaluated exactly on the solution's values (a
// variable without a value, a function other than +, -, *, /, abs, min,
// max, a number out of range) has none, and neither do the others.
std::vector<objective_value> constraint_objectives(const std::vector<std::string>& atoms,
                                                   const std::vector<result_element>& values);
