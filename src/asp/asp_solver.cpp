// One answer-set step on an external solver: the solver writes its output to
// ASP_MOD, and tarnex turns the answer set into facts for the CSP stage.
#include "asp/asp_solver.h"

#include <cstdio>
#include <string>

#include "asp/cmodels_adaptor.h"
#include "asp/tarnex_command.h"
#include "asp/tarnex_reader.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/tool_status.h"

namespace {

// Relations of the constraint part of an answer set; the empty name ends the list.
const char* const relevant_relations[] = {"cspdomain", "cspvar", "required", "label_order",
                                          "label_option", ""};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

// Whether the solver output in ASP_MOD reports an answer set. The first line
// "False" is the linked solver's way of saying there is none; other solvers
// say it by printing no answer set at all.
bool solver_found_answer_set(const std::string& ASP_MOD) {
  FILE* fp = std::fopen(ASP_MOD.c_str(), "rb");
  if (!fp) open_err(ASP_MOD);
  std::string first;
  read_line(fp, first);
  bool found = false;
  if (!startsWith(first, "False")) {
    std::rewind(fp);
    found = holds_answer_set(fp);
  }
  std::fclose(fp);
  return found;
}

// A solver that optimizes (clasp on a program with #minimize) prints the
// improving answer sets it met before the best one. One step deals with one
// answer set, so only the last one printed is kept: otherwise they were
// printed as one garbled answer set and the denial built from their union
// excluded nothing, and the search never ended.
void keep_last_answer_set(const std::string& ASP_MOD) {
  FILE* fp = std::fopen(ASP_MOD.c_str(), "rb");
  if (!fp) open_err(ASP_MOD);
  int answers = 0;
  long last = 0, pos = 0;
  std::string line;
  while (read_line(fp, line)) {
    if (is_answer_line(line.c_str())) {
      ++answers;
      last = pos;
    }
    pos = std::ftell(fp);
  }
  if (answers > 1) {
    std::string kept;
    std::fseek(fp, last, SEEK_SET);
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, fp)) > 0) kept.append(buf, n);
    std::fclose(fp);
    rewrite_file(ASP_MOD, kept);
    return;
  }
  std::fclose(fp);
}

}  // namespace

bool is_relevant_atom(std::string n) {
  for (const char* const* r = relevant_relations; **r; ++r)
    if (startsWith(n, std::string(*r) + "(")) return true;
  return false;
}

bool poses_constraint_problem(const std::string& atom) {
  return startsWith(atom, "cspvar(") || startsWith(atom, "required(");
}

bool call_asp_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD, bool* pure_asp,
                     bool forced_pure_asp, int MODELS) {
  if (p.use_cmodels) return call_cmodels(INPUT, ASP_MOD, pure_asp, forced_pure_asp, MODELS + 1);
  return call_basic_solver(p, INPUT, ASP_MOD, pure_asp, forced_pure_asp);
}

bool call_basic_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD,
                       bool* pure_asp, bool forced_pure_asp) {
  phpemu::output_files to;
  to.out = ASP_MOD;
  int status = phpemu::timed_cppsystem(p.SOLVER + " < " + quoted(INPUT), to);
  // A failed solver may have printed part of an answer set, or nothing,
  // which would read as no answer set left.
  if (!solver_succeeded(status)) tool_failed("the answer-set solver (" + p.SOLVER + ")", status);
  keep_last_answer_set(ASP_MOD);
  if (forced_pure_asp) {
    *pure_asp = true;
    return solver_found_answer_set(ASP_MOD);
  }
  run_tarnex("-a", ASP_MOD, INPUT);
  if (my_grep_startsWith_firstLine("%*** no models found", INPUT, false, false)) return false;
  *pure_asp = !my_grep_startsWith("cspvar(", INPUT, 1, false, false) &&
              !my_grep_startsWith("required(", INPUT, 1, false, false);
  return true;
}
