// The directives of a plain program (one that is given to the grounder
// without the pre-parser) that the grounder's lparse/smodels output cannot
// carry as they stand: #project becomes its marker terms, #edge, #theory and
// a #script with a main function are refused (grounder_directives.h).
#pragma once

#include <string>

// Whether the text may hold such a directive (a quick look for the words).
bool may_hold_grounder_directives(const std::string& text);

// Rewrites the program file in place for the grounder. A directive that is
// refused is reported with its place in the user's files (through the map of
// the grounder's input, source_map.h), and the program is then not run:
// std::runtime_error is raised with the report, an error line for each
// refusal and a last line.
void prepare_plain_program(const std::string& file);
