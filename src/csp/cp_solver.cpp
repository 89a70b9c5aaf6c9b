// Running the Prolog system on the program of an answer set, classifying
// what it printed, and recording the solutions found so that the next run
// of the same program passes over them.
#include "csp/cp_solver.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "csp/error_report.h"
#include "csp/result_lines.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/prolog_syntax.h"
#include "util/temp_files.h"

namespace {

// The command that runs the Prolog system on PL_TRANS; its output is
// captured into the files of the caller.
std::string solver_command(const cmdline_params& p, const std::string& PL_TRANS) {
  std::string cmd = p.CPSOLVER + " ";
  if (p.CPSOLVER_TYPE == 0 || p.CPSOLVER_TYPE == 1) {
    cmd += "-l \"" + PL_TRANS + "\"";
  } else if (p.CPSOLVER_TYPE == 2) {
    cmd += "-g \"['" + PL_TRANS + "']\"";
    if (p.bprolog_stack_size > 0) cmd += " -s " + std::to_string(p.bprolog_stack_size);
  }
  return cmd;
}

// The Prolog system's messages and the program's own "***" lines (among
// them the constraint that caused an error) tell what went wrong; the
// program itself is long and is left out.
[[noreturn]] void report_program_error(const std::string& TFILE1, const std::string& TFILE2) {
  std::fputs("***Error while executing the Prolog program:\n", stdout);
  print_run_messages(TFILE1, TFILE2);
  std::fputs("***(zivor --show-encoding-only prints the program)\n", stdout);
  std::fflush(stdout);
  rm_all_files(ALL_FILES);
  std::exit(1);
}

}  // namespace

prolog_run_result classify_prolog_run(int status, const std::string& CSP_MOD) {
  if (status != 0) return prolog_run_result::error;
  // The failure line is "++failed" or "++failed (TIMEOUT)"; "++failed=1" is
  // the value of a variable named failed.
  if (my_egrep("^\\+\\+failed \\(TIMEOUT\\)[[:space:]]*$", CSP_MOD, false, false))
    return prolog_run_result::timed_out;
  if (!my_egrep("^\\+\\+failed[[:space:]]*$", CSP_MOD, false, false))
    return prolog_run_result::solution;
  if (!my_grep_startsWith("***", CSP_MOD, 1, false, false)) return prolog_run_result::no_solution;
  return prolog_run_result::error;
}

bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD) {
  phpemu::output_files to;
  to.out = TFILE1;
  to.err = TFILE2;
  std::string cmd = solver_command(p, PL_TRANS);
  // Under the budget too: the program's own time-out is the usual end of a
  // run that takes too long, the CPU limit stops one that cannot notice it.
  int status = phpemu::timed_cppsystem(cmd, to);
  if (p.DEBUG_TIMES) std::cerr << "After constraint solver: " << date() << std::endl;
  merge_files(TFILE2, TFILE1, CSP_MOD);
  if (p.show_cpsolver_output) {
    std::fputs("Output of the CP solver:\n", stdout);
    phpemu::readfile(CSP_MOD);
    std::fputs("------------End of output\n", stdout);
  }
  switch (classify_prolog_run(status, CSP_MOD)) {
    case prolog_run_result::solution: return true;
    case prolog_run_result::no_solution: return false;
    case prolog_run_result::timed_out: phpemu::end_for_budget(cmd);
    case prolog_run_result::error: break;
  }
  report_program_error(TFILE1, TFILE2);
}

void reset_solutions_found(std::string DEST_FILE) {
  output_file(DEST_FILE, output_file::replace).close();
}

void mark_solution_found(std::string SOLUTION, std::string DEST_FILE) {
  // The solution is read whole before anything is written, so that a
  // missing solution file or an unreadable result line leaves no half fact
  // behind.
  FILE* in = std::fopen(SOLUTION.c_str(), "r");
  if (!in) open_err(SOLUTION);
  std::string fact = "skip_solution([\n";
  std::string separator;
  std::string line;
  result_element e;
  try {
    while (read_line(in, line)) {
      if (!read_result_line(line, e)) continue;
      // An element Name=Value is recorded as the pair (Name, Value), the form
      // in which the execution program compares it.
      std::string entry =
          e.is_value ? terms::write_term_text(e.tree, e.name, terms::term_style::prolog, 999) + ", " +
                           terms::write_term_text(e.tree, e.value, terms::term_style::prolog, 999)
                     : terms::write_term_text(e.tree, e.term, terms::term_style::prolog);
      fact += separator + " ( " + entry + " )\n";
      separator = ",";
    }
  } catch (...) {
    std::fclose(in);
    throw;
  }
  std::fclose(in);
  fact += "]).\n";
  output_file out(DEST_FILE, output_file::append);
  out.put(fact);
  out.close();
}
