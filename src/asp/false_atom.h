// The false atom that denials are written with.
#pragma once

#include <string>

// Denials are lparse rules with head atom 1, the false atom of the format:
// they exclude answer sets only when the compute statement of the ground
// program lists atom 1 under B-, as gringo and lparse always write it. A
// ground program given as it is may not: one that does not use atom 1 at all
// gets atom 1 added to its B- list in PARSED; one that uses atom 1 as an atom
// of its own cannot take denials and is refused with an error. A program
// that cannot be read raises lparse_error and is left unchanged.
void ensure_false_atom(const std::string& PARSED);

// The false atom's number.
constexpr int FALSE_ATOM = 1;
