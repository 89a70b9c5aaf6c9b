// The witnesses of the JSON document (--outf=2): the items an answer set
// prints, and the values of its constraint variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "output/constraint_objective.h"

struct json_witness {
  std::vector<std::string> value;  // the printed items, as the text output prints them
  bool constraint_part = false;    // the answer set's constraint problem was solved
  // name and value of each constraint variable with a value, as printed
  std::vector<std::pair<std::string, std::string>> assignment;
  std::vector<std::string> constraints;  // constraints left over, as printed
  std::vector<long long> costs;          // of an answer set of a program that optimizes
  // The optimal values of the constraint part's objectives.
  std::vector<objective_value> objectives;
};

// Costs as clingo's JSON output writes them, for a member written after
// indent: "[\n" indent "  2, 1\n" indent "]".
std::string costs_array(const std::vector<long long>& costs, const std::string& indent);

// The witness as a JSON object: "Value", and with a constraint part
// "Assignment" (integers that a JSON reader holds exactly, and decimals, as
// numbers; rationals, larger integers and symbols as strings) and
// "Constraints", "Costs" for a program that optimizes, and "Constraint
// optimum" for a constraint part with objectives.
std::string witness_object(const json_witness& w);

// The witness that the output functions are composing: begun with the
// answer set's items, given its constraint values, written by the closing
// line.
json_witness& pending_witness();
void write_pending_witness();
