// Standard input, given as the input file "-", is read once into a file of
// its own, which the roads then read like any other input file; messages
// still name it "-", as the user did.
#pragma once

#include <string>

// The file that holds the copy of standard input.
void set_standard_input_copy(const std::string& path);
// The name under which messages show the input file path: "-" for the copy
// of standard input, the path itself otherwise.
std::string shown_input_name(const std::string& path);
