#include "sorvane/search.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "sorvane/answer_printer.h"
#include "sorvane/size_program.h"
#include "sorvane/solver_output.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace sorvane {

namespace {

// Ends the search with an exit status (a failing grounder or solver, or the
// solver's budget used up).
struct stop_search {
  int status;
};

std::string quoted(const std::string& path) { return "\"" + path + "\""; }

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void report_failure(const char* what, int status, const std::string& file) {
  std::printf("*** sorvane: the %s failed with exit status %d; its messages:\n", what, status);
  std::fflush(stdout);
  myreadfile(file, stdout);
  std::printf("*** sorvane: end of the %s's messages\n", what);
  std::fflush(stdout);
}

void ground(const options& o, const work_files& f, const std::string& text) {
  std::ofstream out(f.program, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("*** sorvane: cannot write the file " + f.program);
  phpemu::output_files to;
  to.out = f.ground;
  to.err = f.grounder_errors;
  int status = phpemu::timed_cppsystem(o.grounder + " < " + quoted(f.program), to);
  if (status != 0) {
    report_failure("grounder", status, f.grounder_errors);
    throw stop_search{status};
  }
}

struct search_state {
  const cr_program& p;
  const options& o;
  const work_files& f;
  std::vector<applied_set> consistent;  // every set found to restore consistency
  std::set<std::vector<std::string>> shown;  // answers printed, items sorted
  int printed = 0;
};

bool limit_reached(const search_state& s) { return s.o.nmodels > 0 && s.printed >= s.o.nmodels; }

struct solver_run {
  int status;
  solver_output out;
};

// Runs the solver on the ground program for at most `wanted` answers (0 =
// all). Status 2 (the budget used up inside the solver) is left to the
// caller, who still takes the answers completed before; any other failure
// shows the solver's output and ends the search with its status.

solver_run run_solver(const search_state& s, int wanted) {
  std::string cmd = s.o.solver + " -q -n " + std::to_string(wanted) + " --tarnex";
  if (s.o.budget_aware_solver && phpemu::budget_armed())
    cmd += " --cputime " + std::to_string(std::max(1, phpemu::get_cputime_left()));
  cmd += " " + quoted(s.f.ground);
  // The output is written by the process runner, so that a full disk is an
  // error rather than answers cut short.
  phpemu::output_files to;
  to.out = s.f.solver_output;
  int status = phpemu::timed_cppsystem(cmd, to);
  if (status != 0 && status != 2) {
    report_failure("solver", status, s.f.solver_output);
    throw stop_search{status};
  }
  solver_run run{status, read_solver_output(read_all(s.f.solver_output))};
  if (run.out.encodings) {
    // Encodings carry no answers, so no set of cr-rules could be told consistent.
    std::printf("*** sorvane: the solver shows constraint encodings instead of answers;\n"
                "*** sorvane: that is not available for programs with cr-rules.\n");
    throw stop_search{1};
  }
  for (const auto& m : run.out.messages) std::printf("%s\n", m.c_str());
  return run;
}

// Prints an answer unless the same atoms and values were printed before
// (reached through other cr-rules) or enough answers are out already.
void show_if_new(search_state& s, const solver_answer& a) {
  std::vector<std::string> key = a.items;
  std::sort(key.begin(), key.end());
  if (!limit_reached(s) && s.shown.insert(key).second) print_answer(s.o.style, a.items, ++s.printed);
}

// All answers of the ground program of one size, up to the number still
// wanted. When skipping repeated answers leaves too few, the solver is
// asked again for more. Returns the sets of cr-rules that restored consistency.
std::vector<applied_set> solve_size(search_state& s) {
  std::set<applied_set> found;
  int ask = s.o.nmodels == 0 ? 0 : s.o.nmodels - s.printed;
  for (;;) {
    solver_run run = run_solver(s, ask);
    for (const auto& a : run.out.answers) {
      found.insert(a.applied);
      show_if_new(s, a);
    }
    if (run.status == 2) throw stop_search{2};
    int got = static_cast<int>(run.out.answers.size());
    if (ask == 0 || got < ask || limit_reached(s)) break;
    ask = got + (s.o.nmodels - s.printed);
  }
  return std::vector<applied_set>(found.begin(), found.end());
}

// Whether some set of more than k cr-rules, none including a set already
// found, restores consistency: if not, no larger size can give answers.
bool larger_set_possible(search_state& s, int k) {
  ground(s.o, s.f, size_program(s.p, k, size_bound::more_than, s.consistent));
  solver_run run = run_solver(s, 1);
  if (run.status == 2) throw stop_search{2};
  return !run.out.answers.empty();
}

}  // namespace

int solve(const cr_program& p, const options& o, const work_files& f) {
  search_state s{p, o, f, {}, {}, 0};
  try {
    for (int k = 0; o.nmodels >= 0 && !limit_reached(s); ++k) {
      ground(o, f, size_program(p, k, size_bound::exactly, s.consistent));
      std::vector<applied_set> found = solve_size(s);
      if (found.empty() && !larger_set_possible(s, k)) break;
      bool none_needed = std::find(found.begin(), found.end(), applied_set()) != found.end();
      if (none_needed) break;  // every other set includes the empty one
      s.consistent.insert(s.consistent.end(), found.begin(), found.end());
    }
  } catch (const stop_search& stop) {
    return stop.status;
  }
  print_end_of_run(o.style, s.printed, o.nmodels < 0 || limit_reached(s));
  return 0;
}

}  // namespace sorvane
