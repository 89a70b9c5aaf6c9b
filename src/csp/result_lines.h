// The result lines that the execution program prints: "++" and either
// Name=Value (the value of a constraint variable) or another term (a
// constraint left over on variables without a value; an equality among them
// in brackets, "(y=1r2*x)"). They are read as terms, so that names holding
// ",", ")" or "=" are read whole, and numbers keep their exact form.
#pragma once

#include <string>
#include <vector>

#include "util/term_tree.h"

struct result_element {
  terms::term_tree tree;
  bool is_value = false;
  size_t name = 0, value = 0;  // Name=Value
  size_t term = 0;             // any other element
};

// Reads a line of the solver's output (layout at both ends is ignored);
// false when it is no result line. A result line that cannot be read raises
// std::runtime_error with a message.
bool read_result_line(const std::string& line, result_element& element);
// The result lines of a solution's output, in their order; its other lines
// are passed over. Raises as read_result_line does.
std::vector<result_element> result_elements(const std::string& output);

// The entry that records the element in a skip_solution/1 fact, as Prolog
// text in the form the execution program compares it in: the pair
// (Name, Value) for a value and for an equality left over (A = B), the
// element itself otherwise.
std::string recorded_entry(const result_element& element);
