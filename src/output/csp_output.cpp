// Values of constraint variables from the "++" result lines of the constraint
// solver, as name=value items or as cspeq/cspineq facts. Names are printed as
// the answer set holds them ("it's", v("a b"), -p(1)).
#include "output/csp_output.h"

#include <cstdio>
#include <string>

#include "csp/result_lines.h"
#include "util/files.h"
#include "util/prolog_syntax.h"

namespace {

// The text of a part of the element: as a user writes it (y>=-2), or, in
// the fact style, as Prolog reads it back (cspineq(y>= -2)).
std::string shown(const result_element& e, size_t node, bool prolog_facts = false) {
  return terms::write_term_text(e.tree, node,
                                prolog_facts ? terms::term_style::answer_set
                                             : terms::term_style::user_text);
}

}  // namespace

void add_to_witness(json_witness& w, const result_element& e) {
  if (e.is_value)
    w.assignment.emplace_back(shown(e, e.name), shown(e, e.value));
  else
    w.constraints.push_back(shown(e, e.term));
}

std::string csp_item(const result_element& e, bool prolog_facts) {
  if (!e.is_value)
    return prolog_facts ? "cspineq(" + shown(e, e.term, true) + ")" : shown(e, e.term);
  std::string name = shown(e, e.name, prolog_facts), value = shown(e, e.value, prolog_facts);
  return prolog_facts ? "cspeq(" + name + "," + value + ")" : name + "=" + value;
}

std::vector<result_element> read_csp_solution(const std::string& CSP_MOD) {
  std::string output;
  if (!read_whole_file(CSP_MOD, output)) open_err(CSP_MOD);
  return result_elements(output);
}
