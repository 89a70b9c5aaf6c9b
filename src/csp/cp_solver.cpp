// Running the Prolog system on the program of an answer set, classifying
// what it printed, and recording the solutions found so that the next run
// of the same program passes over them.
#include "csp/cp_solver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "csp/error_report.h"
#include "csp/prolog_command.h"
#include "prolog/prolog_texts.h"
#include "csp/result_lines.h"
#include "csp/run_lines.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/run_error.h"
#include "util/prolog_syntax.h"
#include "util/temp_files.h"
#include "util/tool_status.h"

namespace {

// The Prolog system's messages and the program's own "***" lines (among
// them the constraint that caused an error) tell what went wrong; the
// program itself is long and is left out. How the Prolog system ended is
// said when it was killed or said nothing.
[[noreturn]] void report_program_error(const std::string& TFILE1, const std::string& TFILE2,
                                       int status) {
  std::string told = run_messages(TFILE1, TFILE2);
  std::string report = "***Error while executing the Prolog program:\n" + told;
  if (status != 0 && (told.empty() || phpemu::signal_of_status(status) != 0))
    report += "***The Prolog system ended with " + describe_exit_status(status) + ".\n";
  throw run_error(run_error_kind::failure,
                  report + "***(zivor --show-encoding-only prints the program)", 1);
}

}  // namespace

prolog_run_result classify_prolog_run(int status, const std::string& CSP_MOD) {
  std::string output;
  if (!read_whole_file(CSP_MOD, output)) open_err(CSP_MOD);
  return classify_prolog_output(status, output);
}

prolog_run_result classify_prolog_output(int status, const std::string& output) {
  if (status != 0) return prolog_run_result::error;
  // The failure line is "++failed" or "++failed (TIMEOUT)", blanks after it
  // allowed; "++failed=1" is the value of a variable named failed.
  bool failed = false, timed_out = false, diagnostic = false;
  for (size_t at = 0; at < output.size();) {
    size_t nl = output.find('\n', at);
    if (nl == std::string::npos) nl = output.size();
    size_t end = nl;
    while (end > at && std::isspace(static_cast<unsigned char>(output[end - 1]))) --end;
    std::string_view line(output.data() + at, end - at);
    timed_out = timed_out || line == "++failed (TIMEOUT)";
    failed = failed || line == "++failed";
    diagnostic = diagnostic || line.substr(0, 3) == "***";
    at = nl + 1;
  }
  if (timed_out) return prolog_run_result::timed_out;
  if (!failed) return prolog_run_result::solution;
  return diagnostic ? prolog_run_result::error : prolog_run_result::no_solution;
}

namespace {

// What follows a run, or a solution of a run, whose output is output: the
// time stamp and, when asked for, the output itself, through out.
void after_prolog_output(const cmdline_params& p, const std::string& output, message_out& out) {
  if (p.DEBUG_TIMES) std::cerr << "After constraint solver: " << date() << std::endl;
  if (p.show_cpsolver_output)
    out.message("Output of the CP solver:\n" + output + "------------End of output\n");
}

// The end of a run that reported no (further) solution: returns normally
// when the problem has no solution left; a time-out ends the run as a
// used-up budget does, an error with the error report.
void no_further_solution(int status, const phpemu::command& cmd, const std::string& TFILE1,
                         const std::string& TFILE2, const std::string& CSP_MOD) {
  switch (classify_prolog_run(status, CSP_MOD)) {
    case prolog_run_result::no_solution: return;
    case prolog_run_result::timed_out: phpemu::end_for_budget(cmd.shown());
    case prolog_run_result::solution:  // ended without saying so: not a protocol run
    case prolog_run_result::error: break;
  }
  report_program_error(TFILE1, TFILE2, status);
}

}  // namespace

bool call_cp_solver(cmdline_params p, std::string PL_TRANS, std::string TFILE1,
                    std::string TFILE2, std::string CSP_MOD, message_out& out) {
  phpemu::output_files to;
  to.out = TFILE1;
  to.err = TFILE2;
  phpemu::command cmd = prolog_command(p, PL_TRANS);
  // Under the budget too: the program's own time-out is the usual end of a
  // run that takes too long, the CPU limit stops one that cannot notice it.
  int status = phpemu::timed_run(cmd, to);
  merge_files(TFILE2, TFILE1, CSP_MOD);
  after_prolog_output(p, file_text(CSP_MOD), out);
  if (classify_prolog_run(status, CSP_MOD) == prolog_run_result::solution) return true;
  no_further_solution(status, cmd, TFILE1, TFILE2, CSP_MOD);
  return false;
}

namespace {

// The Prolog session of the run: started with the first program it runs,
// ended with the run; and its command as --debug-exec shows it.
std::unique_ptr<phpemu::session> prolog_session;
std::string session_shown;
// Whether the session keeps the execution program for the program texts.
bool execution_program_kept = false;
// The lines that the session writes as it ends that are shown when it fails.
const int MAX_SESSION_END_LINES = 20;

// Text as a Prolog string that ends where the text does.
std::string prolog_string(const std::string& text) { return terms::quote_bytes(text, '"'); }

// Sends command to the session, started when there is none, handing the
// lines of its run to on_line; returns the status of the run. shown is
// what --debug-exec shows of the command.
int talk_to_session(const cmdline_params& p, const std::string& command, const std::string& shown,
                    const phpemu::line_handler& on_line) {
  if (!prolog_session) {
    phpemu::command cmd = *prolog_session_command(p);
    prolog_session = std::make_unique<phpemu::session>(cmd);
    session_shown = cmd.shown();
    execution_program_kept = false;
  }
  int run_status = 0;
  phpemu::line_handler until_end = [&](const std::string& line, bool from_error) {
    if (from_error || !end_of_run_line(line, run_status)) return on_line(line, from_error);
    phpemu::exchange_reply end;
    end.done = true;
    return end;
  };
  if (prolog_session->talk(command + "\n", shown + " in the Prolog session", until_end))
    return run_status;
  int status = prolog_session->ended_status();
  prolog_session.reset();
  return status;
}

// Runs the program file PL_TRANS in the session.
int run_in_session(const cmdline_params& p, const std::string& PL_TRANS,
                   const phpemu::line_handler& on_line) {
  std::string run = "run(" + terms::quote_atom(PL_TRANS) + ").";
  return talk_to_session(p, run, run, on_line);
}

// Runs the program text in the session, which is given the execution
// program to keep first. A session that cannot keep it ends the run as a
// failed Prolog run does.
int run_text_in_session(const cmdline_params& p, const std::string& text,
                        const phpemu::line_handler& on_line) {
  if (!prolog_session || !execution_program_kept) {
    run_output said;
    int status = talk_to_session(p, "keep(" + prolog_string(exec_pl) + ").",
                                 "keep(the execution program)",
                                 [&](const std::string& line, bool from_error) {
                                   said.add(line, from_error);
                                   return phpemu::exchange_reply{};
                                 });
    if (status != 0)
      throw run_error(run_error_kind::failure,
                      "***Error while executing the Prolog program:\n" +
                          run_message_text(said.out(), said.err()) +
                          "***The Prolog session could not load the execution program: it "
                          "ended with " + describe_exit_status(status) + ".",
                      1);
    execution_program_kept = true;
  }
  return talk_to_session(p, "run_text(" + prolog_string(text) + ").",
                         "run_text(the program of the answer set)", on_line);
}

}  // namespace

void end_prolog_session() {
  if (!prolog_session) return;
  std::string said;
  int lines = 0;
  int status = prolog_session->end([&](const std::string& line, bool) {
    if (!line.empty() && ++lines <= MAX_SESSION_END_LINES) said += line + "\n";
    return phpemu::exchange_reply{};
  });
  prolog_session.reset();
  if (status == 0) return;
  // Its answers so far may have been cut short by what ended it: they are
  // no ground for a verdict.
  std::string tool = "the Prolog session (" + session_shown + ")";
  throw std::runtime_error(said + "***Error while executing " + tool + ": " +
                           describe_exit_status(status) + ". Aborting.");
}

std::vector<std::string> stream_cp_solutions(const cmdline_params& p, const solution_plan& plan,
                                             const std::string& program,
                         const std::string& TFILE1, const std::string& TFILE2,
                         const std::string& CSP_MOD,
                         const std::function<bool(const std::string&)>& solution_found,
                         message_out& out) {
  bool in_session = plan.runner == solution_runner::prolog_session;
  const std::string& PL_TRANS = program;
  if (in_session && !prolog_session_command(p))
    throw run_error(run_error_kind::internal,
                    "***INTERNAL ERROR: no Prolog session can run " + p.CPSOLVER, 1);
  // The output since the last solution.
  run_output output;
  bool stopped = false;
  auto on_line = [&](const std::string& line, bool from_error) {
    phpemu::exchange_reply reply;
    if (!output.add(line, from_error) || stopped) return reply;
    std::string solution = output.merged();
    output.clear();
    if (plan.solutions_recorded) rewrite_file(CSP_MOD, solution);
    after_prolog_output(p, solution, out);
    stopped = !solution_found(solution);
    if (!stopped && p.DEBUG_TIMES)
      std::cerr << "Before constraint solver: " << date() << std::endl;
    // A session reads its next command after the run: the run is told to
    // stop rather than left without input.
    reply.send = stopped ? (in_session ? "stop.\n" : "") : "more.\n";
    reply.end_input = stopped && !in_session;
    return reply;
  };
  phpemu::command cmd = in_session ? *prolog_session_command(p) : prolog_command(p, PL_TRANS);
  int status = !in_session                ? phpemu::timed_conversation(cmd, on_line)
               : plan.programs_in_memory ? run_text_in_session(p, program, on_line)
                                         : run_in_session(p, PL_TRANS, on_line);
  if (stopped && status == 0) return {};
  // The usual end, a problem without a further solution, needs no file.
  if (!stopped && !p.show_cpsolver_output &&
      classify_prolog_output(status, output.merged()) == prolog_run_result::no_solution) {
    if (p.DEBUG_TIMES) std::cerr << "After constraint solver: " << date() << std::endl;
    return output.core();
  }
  rewrite_file(TFILE1, output.out());
  rewrite_file(TFILE2, output.err());
  // Told to stop after a solution, the program ends normally; anything
  // else is a failure of the Prolog system.
  if (stopped) report_program_error(TFILE1, TFILE2, status);
  rewrite_file(CSP_MOD, output.merged());
  after_prolog_output(p, file_text(CSP_MOD), out);
  no_further_solution(status, cmd, TFILE1, TFILE2, CSP_MOD);
  return output.core();
}

void reset_solutions_found(std::string DEST_FILE) {
  output_file(DEST_FILE, output_file::replace).close();
}

void mark_solution_found(std::string SOLUTION, std::string DEST_FILE) {
  std::string output;
  if (!read_whole_file(SOLUTION, output)) open_err(SOLUTION);
  record_solution(output, DEST_FILE);
}

void record_solution(const std::string& output, const std::string& DEST_FILE) {
  // The solution is read whole before anything is written, so that an
  // unreadable result line leaves no half fact behind.
  std::string fact = "skip_solution([\n";
  std::string separator;
  result_element e;
  for (size_t at = 0; at < output.size();) {
    size_t nl = output.find('\n', at);
    if (nl == std::string::npos) nl = output.size();
    if (read_result_line(output.substr(at, nl - at), e)) {
      fact += separator + " ( " + recorded_entry(e) + " )\n";
      separator = ",";
    }
    at = nl + 1;
  }
  fact += "]).\n";
  output_file out(DEST_FILE, output_file::append);
  out.put(fact);
  out.close();
}
