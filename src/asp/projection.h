// The projection of a program with #project directives, as the pre-parser
// hands it on in marker atoms (util/show_markers.h): answer sets that agree
// on the projected atoms count as one, as for clingo --project.
#pragma once

#include <string>

// Whether the ground program PARSED projects its answer sets.
bool program_projects(const std::string& PARSED);
// Whether the atom of this name tells projected answer sets apart: the
// marker zivor__holds(t) of a projected t.
bool is_projected_atom(const std::string& PARSED, const std::string& name);
