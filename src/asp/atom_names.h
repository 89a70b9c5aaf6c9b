// Table of ground atom names read from the symbol table of an lparse/smodels file.
#pragma once

#include <string>

struct lpatom {
  int index;
  std::string name;
  int compute_hash_value() const;
};

int compute_hash_value(std::string name);
void ensure_names_loaded(std::string PARSED);
void add_name(std::string line);
std::string retrieve_name(std::string PARSED, int id);
int retrieve_id(std::string PARSED, std::string atom);
// One more than the largest named atom number (0 when the table is empty).
int names_table_size();
// Forgets the table, so that the next call reads a ground program again.
void clear_names_table();
