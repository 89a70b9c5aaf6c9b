// CSP choices files, as zivor checks them before the Prolog run loads one:
// the first term must be a chain of labeling decisions (or, in the merged
// form, a list of levels of candidate decisions), and every variable it
// names must be a constraint variable of the answer set.
#pragma once

#include <string>
#include <vector>

#include "csp/answer_set_facts.h"
#include "util/term_tree.h"

struct csp_choices {
  terms::term_tree tree;
  std::vector<size_t> names;  // the variable of each decision, in file order
};

// Reads the first term of a choices file's text. Raises std::runtime_error
// with the fault when the text holds no term, cannot be read or is not a
// chain of decisions of the given form.
csp_choices read_csp_choices(const std::string& text, bool merged);

// Checks the choices file against the constraint variables of the answer
// set; raises std::runtime_error with a message naming the file: it cannot
// be opened, it holds no choices, it is not a choices file, or it names a
// variable that the answer set does not have.
void check_csp_choices(const std::string& file, bool merged, const answer_set_facts& facts);
