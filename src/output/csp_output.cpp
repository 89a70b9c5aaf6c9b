// Values of constraint variables from the "++" result lines of the constraint
// solver, as name=value items or as cspeq/cspineq facts.
#include "output/csp_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "csp/result_lines.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// The item of one result line, or "" when the line holds none.
std::string csp_item(const std::string& line, bool prolog_facts) {
  std::vector<std::string> m;
  if (phpemu::preg_match(RESULT_EQUALITY_LINE, line, m) && m.size() == 3)
    return prolog_facts ? "cspeq(" + m[1] + "," + m[2] + ")" : m[1] + "=" + m[2];
  m.clear();
  if (phpemu::preg_match(RESULT_RELATION_LINE, line, m) && m.size() == 4)
    return prolog_facts ? "cspineq(" + m[1] + m[2] + m[3] + ")" : m[1] + m[2] + m[3];
  return "";
}

}  // namespace

void output_csp_solution(cmdline_params p, std::string CSP_MOD) {
  FILE* fp = std::fopen(CSP_MOD.c_str(), "rb");
  if (!fp) open_err(CSP_MOD);
  bool prolog_facts = !p.AFLAG.empty();
  std::string terminator = !p.TARNEX ? " " : prolog_facts ? ".\n" : "\n";
  std::string line;
  while (read_line(fp, line)) {
    std::string item = csp_item(phpemu::trim(line), prolog_facts);
    if (item.empty()) continue;
    std::fputs((phpemu::str_replace("'", "\"", item) + terminator).c_str(), stdout);
  }
  std::fclose(fp);
}
