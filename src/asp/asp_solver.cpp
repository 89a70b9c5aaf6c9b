// One answer-set step on an external solver: the solver writes its output to
// ASP_MOD, and the answer set in it is read in-process.
#include "asp/asp_solver.h"

#include <cstdio>
#include <string>

#include "asp/answer_set_files.h"
#include "asp/solver_output_check.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/tool_status.h"

namespace {

// Relations of the constraint part of an answer set; the empty name ends the list.
const char* const relevant_relations[] = {"cspdomain", "cspvar", "required", "label_order",
                                          "label_option", ""};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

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
                       std::vector<std::string>& atoms, solver_output_summary* said_out) {
  phpemu::output_files to;
  to.out = ASP_MOD;
  int status = phpemu::timed_cppsystem(p.SOLVER + " < " + quoted(INPUT), to);
  // A failed solver may have printed part of an answer set, or nothing,
  // which would read as no answer set left.
  if (!solver_succeeded(status)) tool_failed(solver_name(p), status);
  // A solver that optimizes (clasp on a program with #minimize) prints the
  // improving answer sets it met before the best one, the last one.
  solver_output_summary said;
  bool found = read_answer_set_file(ASP_MOD, atoms, &said);
  check_solver_output(solver_name(p), status, said);
  if (said_out) *said_out = said;
  // The line "False" is the linked solver's way of saying there is none;
  // other solvers say it by printing no answer set at all.
  if (my_grep_startsWith_firstLine("False", ASP_MOD, false)) {
    atoms.clear();
    return false;
  }
  return found;
}

std::string solver_name(const cmdline_params& p) { return "the answer-set solver (" + p.SOLVER + ")"; }
