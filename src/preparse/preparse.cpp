// The pre-parser: parses the program files, rewrites their constraint
// syntax, prints the program for the grounder and copies the files that are
// not to be parsed behind it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "preparse/constraint_origin.h"
#include "preparse/grounder_directives.h"
#include "preparse/preparse.h"
#include "preparse/program_output.h"
#include "preparse/show_directives.h"
#include "ruleparser/parser.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/run_error.h"

namespace {

using stream = std::unique_ptr<FILE, int (*)(FILE*)>;

int keep_open(FILE*) { return 0; }

// "-" stands for the standard stream; a file that cannot be opened raises
// the failure "ERROR".
stream open_or_die(const std::string& name, FILE* standard, const char* mode) {
  if (name == "-") return stream(standard, keep_open);
  stream s(fopen(name.c_str(), mode), fclose);
  if (!s) throw run_error(run_error_kind::failure, "ERROR", 1);
  return s;
}

// Rewrites the #show statements of every directive (show_directives.h) and
// drops the directives left with nothing but blanks.
void rewrite_shows(node* program, show_choice& choice) {
  for (node* n = program; n->next;) {
    rule* r = n->next->data.get();
    if (r->type == RULE_DIRECTIVE) {
      std::string rewritten = rewrite_show_directives(r->system_directive, choice);
      if (phpemu::trim(rewritten).empty()) {
        n->next = std::move(n->next->next);
        continue;
      }
      // A directive is printed from its source; one without constraint
      // syntax inside is printed as rewritten instead.
      if (rewritten != r->system_directive && r->spans.empty()) r->source = rewritten;
      r->system_directive = rewritten;
    }
    n = n->next.get();
  }
}

// Refuses, with their places, the directives whose meaning the grounder's
// output would lose (grounder_directives.h).
void check_directives(const node* program) {
  for (const node* n = program->next.get(); n; n = n->next.get()) {
    const rule* r = n->data.get();
    if (r->type != RULE_DIRECTIVE) continue;
    std::string why = unsupported_directive(r->system_directive);
    if (!why.empty()) report_error(r->file, text_position{r->line, r->col}, why);
  }
}

// #project statements become the marker terms that carry them to the solve
// loop. Done after the #show rewriting, which would take the markers for
// shown terms of the user's.
void rewrite_projections(node* program) {
  for (node* n = program->next.get(); n; n = n->next.get()) {
    rule* r = n->data.get();
    if (r->type != RULE_DIRECTIVE) continue;
    if (auto markers = projection_markers(r->system_directive)) {
      r->system_directive = r->source = *markers;
      r->spans.clear();
    }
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

std::string errors_summary(int errors) {
  return "*** " + std::to_string(errors) + (errors == 1 ? " error" : " errors") +
         " in the program: it was not run.";
}

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile, bool* is_crprolog) {
  {
    stream out = open_or_die(ofile, stdout, "w");
    stream err = open_or_die(efile, stderr, "w");

    std::unique_ptr<node> program = parse_inputs(flist, fpure_list);
    add_domains_to_program(program.get());

    forget_constraint_origins();
    *is_crprolog = false;
    for (node* n = program->next.get(); n; n = n->next.get())
      process_constraints_in_rule(n->data.get(), is_crprolog);
    check_directives(program.get());
    if (parse_errors() > 0)
      throw std::runtime_error(parse_error_lines() + errors_summary(parse_errors()));
    show_choice choice;
    rewrite_shows(program.get(), choice);
    rewrite_projections(program.get());
    write_mapped_program(program.get(), show_marker_facts(choice), out.get());
    check_written(out.get(), ofile);
  }

  std::vector<std::string> copied;
  for (size_t k = 0; k < flist.size(); ++k)
    if (!fpure_list[k]) copied.push_back(flist[k]);
  if (copied.empty()) return;
  map_copied_files(ofile, copied);
  stream out = open_or_die(ofile, stdout, "a");
  for (const std::string& file : copied) myreadfile(file, out.get());
  check_written(out.get(), ofile);
}

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile) {
  bool is_crprolog = false;
  zivor_preparse(flist, fpure_list, ofile, efile, &is_crprolog);
}
