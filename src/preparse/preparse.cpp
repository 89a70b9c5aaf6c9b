// The pre-parser: parses the program files, rewrites their constraint
// syntax, prints the program for the grounder and copies the files that are
// not to be parsed behind it.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "preparse/preparse.h"
#include "ruleparser/parser.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

using stream = std::unique_ptr<FILE, int (*)(FILE*)>;

int keep_open(FILE*) { return 0; }

// "-" stands for the standard stream; a file that cannot be opened ends the
// run with "ERROR".
stream open_or_die(const std::string& name, FILE* standard, const char* mode) {
  if (name == "-") return stream(standard, keep_open);
  stream s(fopen(name.c_str(), mode), fclose);
  if (!s) {
    printf("ERROR\n");
    exit(1);
  }
  return s;
}

// A "#show" that names a signature ("#show p/2.", "#show -p/2.") or shows
// nothing ("#show.") makes the grounder hide every atom not shown; the
// constraint atoms must then be shown explicitly. Other programs show every
// atom already, and an extra signature "#show" would hide the user's atoms.
bool hides_unshown_atoms(const rule* r) {
  static const char* const pattern =
      "^#show[[:space:]]*(-?[[:space:]]*_*[a-z][[:alnum:]_']*[[:space:]]*/[[:space:]]*[0-9]+"
      "[[:space:]]*)?\\.";
  return r->type == RULE_DIRECTIVE && phpemu::preg_match(pattern, r->system_directive);
}

const char* const constraint_show_lines =
    "#show cspvar/3.\n"
    "#show required/1.\n"
    "#show cspdomain/1.\n"
    "#show label_order/2.\n"
    "#show label_option/1.\n";

std::unique_ptr<node> parse_inputs(const std::vector<std::string>& flist,
                                   const std::vector<bool>& fpure_list) {
  if (flist.empty()) return parse_program(1, nullptr);
  std::vector<const char*> parsed;
  for (size_t k = 0; k < flist.size(); ++k)
    if (fpure_list[k]) parsed.push_back(flist[k].c_str());
  return parse_program(static_cast<int>(parsed.size()), parsed.data());
}

}  // namespace

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile, bool* is_crprolog) {
  {
    stream out = open_or_die(ofile, stdout, "w");
    stream err = open_or_die(efile, stderr, "w");

    std::unique_ptr<node> program = parse_inputs(flist, fpure_list);
    add_domains_to_program(program.get());

    *is_crprolog = false;
    bool show_constraint_atoms = false;
    for (node* n = program->next.get(); n; n = n->next.get()) {
      process_constraints_in_rule(n->data.get(), is_crprolog);
      show_constraint_atoms = show_constraint_atoms || hides_unshown_atoms(n->data.get());
    }
    output_program_to_file(program.get(), out.get());
    if (show_constraint_atoms) fputs(constraint_show_lines, out.get());
  }

  bool any_copied = false;
  for (size_t k = 0; k < flist.size(); ++k) any_copied = any_copied || !fpure_list[k];
  if (!any_copied) return;
  stream out = open_or_die(ofile, stdout, "a");
  for (size_t k = 0; k < flist.size(); ++k)
    if (!fpure_list[k]) myreadfile(flist[k], out.get());
}

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile) {
  bool is_crprolog = false;
  zivor_preparse(flist, fpure_list, ofile, efile, &is_crprolog);
}
