// One answer-set step on an external solver: the solver writes its output to
// ASP_MOD, and the answer set in it is read in-process.
#include "asp/asp_solver.h"

#include <cstdio>
#include <string>

#include "asp/answer_set_files.h"
#include "asp/tarnex_reader.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/tool_status.h"

namespace {

// Relations of the constraint part of an answer set; the empty name ends the list.
const char* const relevant_relations[] = {"cspdomain", "cspvar", "required", "label_order",
                                          "label_option", ""};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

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

bool call_basic_solver(cmdline_params p, std::string INPUT, std::string ASP_MOD,
                       std::vector<std::string>& atoms) {
  phpemu::output_files to;
  to.out = ASP_MOD;
  int status = phpemu::timed_cppsystem(p.SOLVER + " < " + quoted(INPUT), to);
  // A failed solver may have printed part of an answer set, or nothing,
  // which would read as no answer set left.
  if (!solver_succeeded(status)) tool_failed(solver_name(p), status);
  keep_last_answer_set(ASP_MOD);
  atoms.clear();
  // The line "False" is the linked solver's way of saying there is none;
  // other solvers say it by printing no answer set at all.
  if (my_grep_startsWith_firstLine("False", ASP_MOD, false, false)) return false;
  return read_answer_set_file(ASP_MOD, atoms);
}

std::string solver_name(const cmdline_params& p) { return "the answer-set solver (" + p.SOLVER + ")"; }
