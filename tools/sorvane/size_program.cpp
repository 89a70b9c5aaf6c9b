#include "sorvane/size_program.h"

#include <sstream>

#include "util/show_markers.h"

namespace sorvane {

const char* const APPLIED = "sorvane__appl";

bool is_applied_atom(const std::string& atom) {
  return atom.compare(0, std::string(APPLIED).size() + 1, std::string(APPLIED) + "(") == 0;
}

namespace {

std::string applied_atom(int index, const cr_rule& r) {
  std::string t = "t";
  if (!r.variables.empty()) {
    t += "(";
    for (size_t i = 0; i < r.variables.size(); ++i) t += (i ? "," : "") + r.variables[i];
    t += ")";
  }
  return std::string(APPLIED) + "(" + std::to_string(index) + "," + t + ")";
}

// The cr-rule becomes a free choice of its bookkeeping atom wherever its
// body holds, and a regular rule that fires when the atom is chosen.
void write_cr_rule(std::ostream& out, int index, const cr_rule& r) {
  std::string atom = applied_atom(index, r);
  if (r.body.empty()) {
    out << "{ " << atom << " }.\n";
    out << r.head << " :- " << atom << ".\n";
  } else {
    out << "{ " << atom << " } :- " << r.body << ".\n";
    out << r.head << " :- " << r.body << ", " << atom << ".\n";
  }
}

}  // namespace

std::string size_program(const cr_program& p, int k, size_bound bound,
                         const std::vector<applied_set>& consistent) {
  std::ostringstream out;
  for (const statement& st : p.statements) {
    if (st.cr_index < 0)
      out << st.text << "\n";
    else
      write_cr_rule(out, st.cr_index, p.cr_rules[st.cr_index]);
  }
  // The program may have switched to another part; the bookkeeping belongs to the base.
  out << "#program base.\n";
  out << ":- #count{ I,T : " << APPLIED << "(I,T) } " << (bound == size_bound::exactly ? "!=" : "<=")
      << " " << k << ".\n";
  for (const applied_set& s : consistent) {
    out << ":- ";
    for (size_t i = 0; i < s.size(); ++i) out << (i ? ", " : "") << s[i];
    out << ".\n";
  }
  if (p.restricts_show) out << "#show " << APPLIED << "/2.\n";
  if (p.selects_printed_atoms) out << show_markers::shows << "(" << APPLIED << ", 2).\n";
  return out.str();
}

}  // namespace sorvane
