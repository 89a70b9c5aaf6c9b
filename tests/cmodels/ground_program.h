// Test helpers: ground a program with gringo, read the symbol table, and
// generate random ground programs.
#pragma once

#include <map>
#include <random>
#include <string>

#include "support/run.h"

namespace cmtest {

// Grounds program (clingo syntax) into dir/name in the lparse/smodels format
// and returns the path.
std::string ground(const ztest::scratch_dir& dir, const std::string& name,
                   const std::string& program);

// Atom number -> name of the symbol table of an lparse/smodels file.
std::map<int, std::string> symbol_table(const std::string& path);

// A random program over atoms p1..pN with choice, normal, disjunctive,
// cardinality and weight rules, integrity constraints, facts and rules with
// one positive body atom (which make atoms equivalent).
std::string random_program(std::mt19937& rng);

}  // namespace cmtest
