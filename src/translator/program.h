// Translation of the constraint atoms of an answer set into a Prolog
// program whose solve/1 returns the solutions of the constraint problem.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "translator/term.h"

namespace pelvane {

enum class prolog_kind { sicstus4, sicstus3, bprolog };

// A fact set that does not describe a solvable problem; the message (which
// may be empty) has already been written as a "***" line.
struct translation_failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Writes the program for the facts to out; messages about constraints that
// cannot be translated go to msgs. Raises translation_failure.
void write_program(const std::vector<term>& facts, prolog_kind kind, std::ostream& out,
                   std::ostream& msgs);

}  // namespace pelvane
