// Terms of the answer-set language as the grounder prints them (constants,
// integers, strings, functions, tuples, "-" before a term, #sup and #inf),
// read into the forms in which they are carried in Prolog (util/term_tree.h).
#pragma once

#include <cstddef>
#include <string>

#include "util/term_tree.h"

// Reads the term that starts at text[pos] into tree and returns its node,
// leaving pos after it. Nesting depth is bounded only by memory. Raises
// terms::syntax_error.
size_t read_answer_set_term(const std::string& text, size_t& pos, terms::term_tree& tree);
