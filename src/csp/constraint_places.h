// Where a constraint of an answer set was written in the user's files, as
// the reports of the constraint layer name it. The pre-parser knows the
// places; the driver hands its lookup over at start-up, so that the
// constraint layer does not depend on the parser.
#pragma once

#include <optional>
#include <string>

struct constraint_place {
  std::string file;
  int line = 0;
  int column = 0;
  std::string text;  // as the user wrote it
};

// Finds the place of the constraint that a ground atom (as an answer set
// prints it) comes from; none when no place is known.
using constraint_place_finder = std::optional<constraint_place> (*)(const std::string& ground_atom);

void set_constraint_place_finder(constraint_place_finder finder);

// The place of the ground atom's constraint, by the finder handed over;
// none without one.
std::optional<constraint_place> find_constraint_place(const std::string& ground_atom);
