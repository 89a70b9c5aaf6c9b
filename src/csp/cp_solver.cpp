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
#include "driver/temp_files.h"
#include "util/files.h"
#include "util/phpemu.h"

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
  bool failed = my_grep_startsWith("++failed", CSP_MOD, 1, false, false);
  if (status == 0 && !failed) return true;
  if (status == 0 && !my_grep_startsWith("***", CSP_MOD, 1, false, false)) return false;
  report_program_error(TFILE1, TFILE2);
}

void reset_solutions_found(std::string DEST_FILE) {
  FILE* fp = std::fopen(DEST_FILE.c_str(), "w");
  if (!fp) open_err(DEST_FILE);
  std::fclose(fp);
}

void mark_solution_found(std::string SOLUTION, std::string DEST_FILE) {
  // Both files are opened before anything is written, so that a missing
  // solution file does not leave half a fact behind.
  FILE* out = std::fopen(DEST_FILE.c_str(), "a");
  if (!out) open_err(DEST_FILE);
  FILE* in = std::fopen(SOLUTION.c_str(), "r");
  if (!in) {
    std::fclose(out);
    open_err(SOLUTION);
  }
  std::fputs("skip_solution([\n", out);
  std::string separator;
  std::string line;
  std::vector<std::string> m;
  while (read_line(in, line)) {
    line = phpemu::trim(line);
    std::string entry;
    m.clear();  // preg_match appends to what is there
    if (phpemu::preg_match(RESULT_EQUALITY_LINE, line, m)) {
      // The whole value as written, not only its leading part: a residual
      // equality such as y=rat(-1,2)+rat(1,2)*x must be recorded in full
      // to match its solution, or the same solution comes back forever.
      entry = m[1] + ", " + m[0].substr(2 + m[1].size() + 1);
    } else if (phpemu::preg_match(RESULT_RELATION_LINE, line, m)) {
      entry = m[1] + m[2] + m[3];
    } else {
      continue;
    }
    std::fputs((separator + " ( " + entry + " )\n").c_str(), out);
    separator = ",";
  }
  std::fclose(in);
  std::fputs("]).\n", out);
  std::fclose(out);
}
