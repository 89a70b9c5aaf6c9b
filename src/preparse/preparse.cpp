// The pre-parser: parses the program files, rewrites their constraint
// syntax, prints the program for the grounder and copies the files that are
// not to be parsed behind it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "preparse/preparse.h"
#include "preparse/show_directives.h"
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

// Rewrites the #show statements of every directive (show_directives.h) and
// drops the directives left with nothing but blanks.
void rewrite_shows(node* program, show_choice& choice) {
  for (node* n = program; n->next;) {
    rule* r = n->next->data.get();
    if (r->type == RULE_DIRECTIVE) {
      r->system_directive = rewrite_show_directives(r->system_directive, choice);
      if (phpemu::trim(r->system_directive).empty()) {
        n->next = std::move(n->next->next);
        continue;
      }
    }
    n = n->next.get();
  }
}

// A write that failed (a full disk) must not leave the grounder a program
// cut short: it ends the run with the write error.
void check_written(FILE* fp, const std::string& name) {
  errno = 0;
  if (std::fflush(fp) != 0 || std::ferror(fp)) write_err(name, errno ? errno : EIO);
}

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
    for (node* n = program->next.get(); n; n = n->next.get())
      process_constraints_in_rule(n->data.get(), is_crprolog);
    show_choice choice;
    rewrite_shows(program.get(), choice);
    fputs(show_marker_facts(choice).c_str(), out.get());
    output_program_to_file(program.get(), out.get());
    check_written(out.get(), ofile);
  }

  bool any_copied = false;
  for (size_t k = 0; k < flist.size(); ++k) any_copied = any_copied || !fpure_list[k];
  if (!any_copied) return;
  stream out = open_or_die(ofile, stdout, "a");
  for (size_t k = 0; k < flist.size(); ++k)
    if (!fpure_list[k]) myreadfile(flist[k], out.get(), false);
  check_written(out.get(), ofile);
}

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile) {
  bool is_crprolog = false;
  zivor_preparse(flist, fpure_list, ofile, efile, &is_crprolog);
}
