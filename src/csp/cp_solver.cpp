// Running the Prolog system on the program of an answer set, classifying
// what it printed, and recording the solutions found so that the next run
// of the same program passes over them.
#include "csp/cp_solver.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "csp/result_lines.h"
#include "driver/temp_files.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/prolog_syntax.h"

namespace {

std::string solver_command(const cmdline_params& p, const std::string& PL_TRANS,
                           const std::string& TFILE1, const std::string& TFILE2) {
  std::string cmd = p.CPSOLVER + " ";
  if (p.CPSOLVER_TYPE == 0 || p.CPSOLVER_TYPE == 1) {
    cmd += "-l \"" + PL_TRANS + "\"";
  } else if (p.CPSOLVER_TYPE == 2) {
    cmd += "-g \"['" + PL_TRANS + "']\"";
    if (p.bprolog_stack_size > 0) cmd += " -s " + std::to_string(p.bprolog_stack_size);
  }
  return cmd + " > \"" + TFILE1 + "\" 2>\"" + TFILE2 + "\"";
}

[[noreturn]] void report_program_error(const std::string& PL_TRANS, const std::string& CSP_MOD) {
  std::fputs("***Error while executing the Prolog program:\n", stdout);
  phpemu::readfile(PL_TRANS);
  std::fputs("***<---- Program end.\n***Result was:\n", stdout);
  phpemu::readfile(CSP_MOD);
  std::fputs("***<---- Result end.\n", stdout);
  std::fflush(stdout);
  rm_all_files(ALL_FILES);
  std::exit(1);
}

}  // namespace

bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD) {
  int status = phpemu::cppsystem(solver_command(p, PL_TRANS, TFILE1, TFILE2));
  if (p.DEBUG_TIMES) std::cerr << "After constraint solver: " << date() << std::endl;
  merge_files(TFILE2, TFILE1, CSP_MOD);
  if (p.show_cpsolver_output) {
    std::fputs("Output of the CP solver:\n", stdout);
    phpemu::readfile(CSP_MOD);
    std::fputs("------------End of output\n", stdout);
  }
  // The failure line is "++failed" or "++failed (TIMEOUT)"; "++failed=1" is
  // the value of a variable named failed.
  bool failed = my_egrep("^\\+\\+failed( \\(TIMEOUT\\))?[[:space:]]*$", CSP_MOD, false, false);
  if (status == 0 && !failed) return true;
  if (status == 0 && !my_grep_startsWith("***", CSP_MOD, 1, false, false)) return false;
  report_program_error(PL_TRANS, CSP_MOD);
}

void reset_solutions_found(std::string DEST_FILE) {
  FILE* fp = std::fopen(DEST_FILE.c_str(), "w");
  if (!fp) open_err(DEST_FILE);
  std::fclose(fp);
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
  FILE* out = std::fopen(DEST_FILE.c_str(), "a");
  if (!out) open_err(DEST_FILE);
  std::fputs(fact.c_str(), out);
  std::fclose(out);
}
