// Helpers of the end-to-end tests: running zivor, reading answer sets with
// quoted strings kept whole, the symbol table of a ground program.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run.h"

namespace asptest {

// Atoms of one answer-set line: blanks separate atoms except inside double
// quotes, where a backslash escapes the next character.
std::vector<std::string> split_atoms(const std::string& line);

using atom_list = std::vector<std::string>;  // in printed order

// Answer sets of "Stable Model: " lines.
std::vector<atom_list> numbered_answer_sets(const std::string& out);
// Answer sets printed one atom per line, each closed by the marker line.
std::vector<atom_list> per_line_answer_sets(const std::string& out, const std::string& marker);
// The distinct answer sets printed by "clingo 0".
std::set<std::set<std::string>> clingo_distinct(const std::string& program);

std::multiset<std::set<std::string>> as_sets(const std::vector<atom_list>& sets);

// Name to number, from the symbol table of an lparse/smodels text.
std::map<std::string, int> symbol_table(const std::string& ground);


// Path of a corpus program.
std::string corpus(const std::string& name);

}  // namespace asptest
