// Table of ground atom names read from the symbol table of an lparse/smodels file.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct lpatom {
  int index;
  std::string name;
};

void ensure_names_loaded(std::string PARSED);
// Enters one symbol-table line "number name"; false for a line of another
// form (no name, a number outside 1..LPARSE_MAX_ATOM), which makes the
// loading of the table raise its error naming the line.
bool add_name(std::string line);
// Makes the table the given symbol table ("number", "name" as it stands on
// its line), as the linked solver read it, instead of reading a file: names
// are trimmed, and an empty one leaves its atom without a name.
void use_symbol_table(const std::vector<std::pair<int, std::string>>& table);
std::string retrieve_name(std::string PARSED, int id);
int retrieve_id(std::string PARSED, std::string atom);
// The numbers of the named atoms, increasing.
const std::vector<int>& named_atom_numbers();
// Their names, in the same order.
std::vector<std::string> named_atom_names(std::string PARSED);
// Forgets the table, so that the next call reads a ground program again.
void clear_names_table();
// Changes whenever the table is filled or forgotten, for what is worked out
// from it and kept.
unsigned names_table_generation();
