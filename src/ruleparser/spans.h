// The parts of a statement that need the pre-parser even where the rule
// parser does not model the statement: constraint atoms (required, label_option
// and cspvar applied to arguments), lists, and numbers that may lie beyond
// what the grounder computes with.
#pragma once

#include <vector>

#include "ruleparser/parse_tree.h"

struct statement_spans {
  std::vector<item_ptr> spans;  // in text order, none inside another
  bool beyond_tree = false;     // one stands in braces or after the final "."
  bool failed = false;          // one did not parse (the error is reported)
};

// The spans of the statement held in the statement buffer, whose final "."
// is at end_dot. Spans inside theory atoms (&name{...}) and code are not
// looked for.
statement_spans find_spans(int end_dot);

// Whether the number written at [from, to) may need more than 32 bits, or is
// not an integer: every such number is a span.
bool number_needs_care(const char* from, const char* to);
