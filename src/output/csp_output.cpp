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

std::string shown(const result_element& e, size_t node) {
  return terms::write_term_text(e.tree, node, terms::term_style::answer_set);
}

std::string csp_item(const result_element& e, bool prolog_facts) {
  if (!e.is_value) return prolog_facts ? "cspineq(" + shown(e, e.term) + ")" : shown(e, e.term);
  std::string name = shown(e, e.name), value = shown(e, e.value);
  return prolog_facts ? "cspeq(" + name + "," + value + ")" : name + "=" + value;
}

}  // namespace

void output_csp_solution(cmdline_params p, std::string CSP_MOD) {
  FILE* fp = std::fopen(CSP_MOD.c_str(), "rb");
  if (!fp) open_err(CSP_MOD);
  bool prolog_facts = !p.AFLAG.empty();
  std::string terminator = !p.TARNEX ? " " : prolog_facts ? ".\n" : "\n";
  std::string line;
  result_element e;
  try {
    while (read_line(fp, line)) {
      if (!read_result_line(line, e)) continue;
      std::fputs((csp_item(e, prolog_facts) + terminator).c_str(), stdout);
    }
  } catch (...) {
    std::fclose(fp);
    throw;
  }
  std::fclose(fp);
}
