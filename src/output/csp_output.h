// The values of constraint variables and the constraints left over, from the
// solver's result lines, and their printed forms.
#pragma once

#include <string>
#include <vector>

#include "csp/result_lines.h"
#include "output/json_witness.h"

// The result lines of the solution in CSP_MOD, in their order.
std::vector<result_element> read_csp_solution(const std::string& CSP_MOD);

// The element as an item of the listing: name=value or the constraint left
// over, or with prolog_facts as a fact: cspeq(Name,Value), cspineq(C).
std::string csp_item(const result_element& e, bool prolog_facts);

// Adds the element to the witness of the JSON document: a name and value to
// its assignment, any other element to its constraints.
void add_to_witness(json_witness& w, const result_element& e);
