// A term as the answer set shows it, for messages that name a constraint so
// that it can be traced back to the program.
#pragma once

#include <string>

#include "translator/term.h"

namespace pelvane {

// Strings (zivor__str(S)) in double quotes, integers beyond 32 bits and
// decimals (zivor__dec(M, E)) as the zivor__num("...") terms that carried
// them, tuples (','(A, B) and zivor__tuple(...)) in brackets.
std::string asp_text(const term& t);
// The same text appended to out, in time linear in the size of the term.
void append_asp_text(const term& t, std::string& out);

// The decimal M / 10^E as written: "-0.125" for M = -125, E = 3.
std::string decimal_text(const term& mantissa, long long exponent);

}  // namespace pelvane
