// Where each constraint atom that the pre-parser rewrote was written: file,
// line, column and text of every required(...) and label_option(...), with
// a lookup from a ground atom of an answer set back to the most plausible
// of them. The table holds the constraints of the last pre-parse.
#pragma once

#include <optional>
#include <string>

struct item;

struct constraint_origin {
  std::string file;
  int line;
  int column;
  std::string text;  // as the user wrote it
};

// The origin whose rewritten atom the ground atom (as an answer set prints
// it, e.g. required(zivor__gt(t(1),3))) is an instance of: a variable
// matches any term, grounder arithmetic and intervals match a number, a
// constant (perhaps a #const) matches anything; of several, the one with
// the most symbols in common, the first written among equals. None when the
// text is no atom or no constraint fits.
std::optional<constraint_origin> find_constraint_origin(const std::string& ground_atom);

// Filled by the pre-parser: the rewritten literal and where it came from.
void add_constraint_origin(const item* rewritten, constraint_origin origin);
void forget_constraint_origins();
