// The atoms of an answer set, as the answer-set step leaves them (one fact
// per line), read as terms and written as Prolog facts: data that Prolog
// reads as data, however the atoms are named and whatever their strings
// hold.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "util/term_tree.h"

struct answer_set_facts {
  terms::term_tree tree;
  std::vector<size_t> atoms;  // in file order
};

// Reads the facts of text. A constraint atom (of cspdomain, cspvar, required,
// label_order or label_option) that cannot be read raises std::runtime_error
// with a message; any other atom that cannot be read is left out, as it
// cannot be data of the constraint problem.
answer_set_facts read_answer_set_facts(const std::string& text);
// The same for a file; raises the open error when it cannot be read.
answer_set_facts read_answer_set_fact_file(const std::string& file);

// Prolog programs hold each atom A as the fact zivor__fact(A), so that no
// atom of an answer set can add a clause to a predicate of the programs or
// of the Prolog system; the quick translator reads the atoms as plain facts.
inline constexpr const char* PROLOG_FACT = "zivor__fact";
enum class fact_form { plain, wrapped };

// One fact per atom, in canonical quoted form.
std::string prolog_facts(const answer_set_facts& facts, fact_form form);
