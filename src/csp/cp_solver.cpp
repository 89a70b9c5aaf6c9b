// Running the Prolog system on the program of an answer set, classifying
// what it printed, and recording the solutions found so that the next run
// of the same program passes over them.
#include "csp/cp_solver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "csp/error_report.h"
#include "csp/prolog_session_slot.h"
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
  // The output is read back only when it is to be shown.
  after_prolog_output(p, p.show_cpsolver_output ? file_text(CSP_MOD) : std::string(), out);
  if (classify_prolog_run(status, CSP_MOD) == prolog_run_result::solution) return true;
  no_further_solution(status, cmd, TFILE1, TFILE2, CSP_MOD);
  return false;
}

namespace {

// The lines that the session writes as it ends that are shown when it fails.
const int MAX_SESSION_END_LINES = 20;

// The line with which the session ends the standard error of each run.
const char* const RUN_END_ON_ERROR = "++end_run.";

// The Prolog session of the run: started with the first program it runs,
// ended with the run.
prolog_session_slot prolog_session;

// Runs the program file PL_TRANS in the session.
int run_in_session(const cmdline_params& p, const std::string& PL_TRANS,
                   const phpemu::line_handler& on_line) {
  std::string run = "run(" + terms::quote_atom(PL_TRANS) + ").";
  prolog_session.begin_run(p, run, run, on_line);
  return prolog_session.end_run();
}

}  // namespace

void prolog_session_slot::start(const cmdline_params& p) {
  if (session_) return;
  phpemu::command cmd = *prolog_session_command(p);
  session_ = std::make_unique<phpemu::session>(cmd, RUN_END_ON_ERROR);
  shown_ = cmd.shown();
  execution_program_kept_ = false;
}

void prolog_session_slot::begin_run(const cmdline_params& p, const std::string& command,
                                    const std::string& shown,
                                    const phpemu::line_handler& on_line, int runs) {
  start(p);
  run_status_ = 0;
  on_line_ = on_line;
  until_end_ = [this](const std::string& line, bool from_error) {
    int status = 0;
    bool end = !from_error && end_of_run_line(line, status);
    if (keep_pending_) {
      if (!end) {
        keep_said_.add(line, from_error);
        return phpemu::exchange_reply{};
      }
      keep_pending_ = false;
      if (status != 0) keep_failed(status);
      execution_program_kept_ = true;
      // Kept alone, that ends the conversation; otherwise the program's
      // run follows.
      phpemu::exchange_reply reply;
      reply.done = keep_alone_;
      return reply;
    }
    if (!end) return on_line_(line, from_error);
    run_status_ = status;
    phpemu::exchange_reply reply;
    reply.done = true;
    return reply;
  };
  session_->begin(command.empty() ? command : command + "\n", shown + " in the Prolog session",
                  until_end_, runs);
}

int prolog_session_slot::end_run() {
  while (!session_->step()) phpemu::session::wait_for_any({session_.get()});
  return finish_run();
}

int prolog_session_slot::finish_run() {
  if (session_->finish()) return run_status_;
  int status = session_->ended_status();
  session_.reset();
  if (keep_pending_) keep_failed(status);
  return status;
}

void prolog_session_slot::keep_failed(int status) {
  keep_pending_ = false;
  throw run_error(run_error_kind::failure,
                  "***Error while executing the Prolog program:\n" +
                      run_message_text(keep_said_.out(), keep_said_.err()) +
                      "***The Prolog session could not load the execution program: it ended "
                      "with " + describe_exit_status(status) + ".",
                  1);
}

namespace {

// Text as a Prolog string that ends where the text does.
std::string prolog_string(const std::string& text) { return terms::quote_bytes(text, '"'); }

const char* const RUN_TEXT_SHOWN = "run_text(the program of the answer set)";

// The command that runs the program text of an answer set, with the words
// that follow it, without the final line feed.
std::string run_text_command(const std::string& text, const std::string& words_ahead) {
  return "run_text(" + prolog_string(text) + ")." +
         (words_ahead.empty() ? "" : "\n" + words_ahead.substr(0, words_ahead.size() - 1));
}

}  // namespace

void prolog_session_slot::begin_text(const cmdline_params& p, const std::string& text,
                                     const phpemu::line_handler& on_line, bool keep_ahead,
                                     const std::string& words_ahead) {
  std::string run = run_text_command(text, words_ahead);
  // The execution program is given to the session to keep first. A session
  // that cannot keep it ends the run as a failed Prolog run does.
  if (!session_ || !execution_program_kept_) {
    std::string keep = "keep(" + prolog_string(exec_pl) + ").";
    keep_said_ = run_output();
    keep_pending_ = true;
    keep_alone_ = !keep_ahead;
    // Sent ahead of the program, the caller need not wait for the session
    // to start.
    if (keep_ahead) {
      begin_run(p, keep + "\n" + run,
                std::string("keep(the execution program) and ") + RUN_TEXT_SHOWN, on_line, 2);
      return;
    }
    begin_run(p, keep, "keep(the execution program)", on_line);
    end_run();
  }
  begin_run(p, run, RUN_TEXT_SHOWN, on_line);
}

void prolog_session_slot::send_text_ahead(const std::string& text,
                                          const std::string& words_ahead) {
  session_->send_ahead(run_text_command(text, words_ahead) + "\n");
}

void prolog_session_slot::begin_sent(const cmdline_params& p,
                                     const phpemu::line_handler& on_line) {
  begin_run(p, "", RUN_TEXT_SHOWN, on_line);
}

void prolog_session_slot::end() {
  if (!session_) return;
  std::string said;
  int lines = 0;
  int status = session_->end([&](const std::string& line, bool) {
    if (!line.empty() && ++lines <= MAX_SESSION_END_LINES) said += line + "\n";
    return phpemu::exchange_reply{};
  });
  session_.reset();
  if (status == 0) return;
  // Its answers so far may have been cut short by what ended it: they are
  // no ground for a verdict.
  std::string tool = "the Prolog session (" + shown_ + ")";
  throw std::runtime_error(said + "***Error while executing " + tool + ": " +
                           describe_exit_status(status) + ". Aborting.");
}

void end_prolog_session() { prolog_session.end(); }

solution_lines::solution_lines(bool in_session,
                               std::function<bool(const std::string&)> solution_found)
    : in_session_(in_session), solution_found_(std::move(solution_found)) {}

std::string solution_lines::ask_ahead(int window, int wanted) {
  window_ = window;
  wanted_ = wanted;
  return more_words();
}

std::string solution_lines::ask_for_all() {
  settled_ = true;
  return "all.\n";
}

std::string solution_lines::more_words() {
  // The window grows with the solutions the run has given, so that a run
  // with one solution or none leaves hardly any words unread for the
  // session to pass over.
  long long target = solutions_ + std::min<long long>(window_, std::max<long long>(1, solutions_));
  if (wanted_ > 0 && target > wanted_ - 1) target = wanted_ - 1;
  std::string words;
  for (; asked_ < target; ++asked_) words += "more.\n";
  return words;
}

phpemu::exchange_reply solution_lines::take(const std::string& line, bool from_error) {
  phpemu::exchange_reply reply;
  if (!output_.add(line, from_error) || stopped_) return reply;
  std::string solution = output_.merged();
  output_.clear();
  ++solutions_;
  stopped_ = !solution_found_(solution);
  if (settled_) return reply;
  if (stopped_) {
    // A session reads its next command after the run: the run is told to
    // stop rather than left without input.
    reply.send = in_session_ ? "stop.\n" : "";
    reply.end_input = !in_session_;
  } else if (window_ > 0) {
    reply.send = more_words();
  } else {
    reply.send = "more.\n";
  }
  return reply;
}

std::vector<std::string> end_of_solutions(const cmdline_params& p, int status,
                                          const phpemu::command& cmd,
                                          const solution_lines& lines, const std::string& TFILE1,
                                          const std::string& TFILE2, const std::string& CSP_MOD,
                                          message_out& out) {
  const run_output& output = lines.output();
  bool stopped = lines.stopped();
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
  after_prolog_output(p, output.merged(), out);
  no_further_solution(status, cmd, TFILE1, TFILE2, CSP_MOD);
  return output.core();
}

std::vector<std::string> stream_cp_solutions(const cmdline_params& p, const solution_plan& plan,
                                             const std::string& program, int wanted,
                         const std::string& TFILE1, const std::string& TFILE2,
                         const std::string& CSP_MOD,
                         const std::function<bool(const std::string&)>& solution_found,
                         message_out& out) {
  bool in_session = plan.runner == solution_runner::prolog_session;
  const std::string& PL_TRANS = program;
  if (in_session && !prolog_session_command(p))
    throw run_error(run_error_kind::internal,
                    "***INTERNAL ERROR: no Prolog session can run " + p.CPSOLVER, 1);
  solution_lines lines(in_session, [&](const std::string& solution) {
    if (plan.solutions_recorded) rewrite_file(CSP_MOD, solution);
    after_prolog_output(p, solution, out);
    bool more = solution_found(solution);
    if (more && p.DEBUG_TIMES) std::cerr << "Before constraint solver: " << date() << std::endl;
    return more;
  });
  phpemu::line_handler on_line = [&](const std::string& line, bool from_error) {
    return lines.take(line, from_error);
  };
  phpemu::command cmd = in_session ? *prolog_session_command(p) : prolog_command(p, PL_TRANS);
  int status;
  if (!in_session) {
    status = phpemu::timed_conversation(cmd, on_line);
  } else if (plan.programs_in_memory) {
    prolog_session.begin_text(p, program, on_line, false,
                              lines.ask_ahead(SOLUTIONS_AHEAD, wanted));
    status = prolog_session.end_run();
  } else {
    status = run_in_session(p, PL_TRANS, on_line);
  }
  return end_of_solutions(p, status, cmd, lines, TFILE1, TFILE2, CSP_MOD, out);
}

void reset_solutions_found(std::string DEST_FILE) {
  output_file(DEST_FILE, output_file::replace).close();
}

void mark_solution_found(std::string SOLUTION, std::string DEST_FILE) {
  // The solution is read whole before anything is written, so that a
  // missing solution file or an unreadable result line leaves no half fact
  // behind.
  std::string output;
  if (!read_whole_file(SOLUTION, output)) open_err(SOLUTION);
  std::string fact = "skip_solution([\n";
  std::string separator;
  for (const result_element& e : result_elements(output)) {
    fact += separator + " ( " + recorded_entry(e) + " )\n";
    separator = ",";
  }
  fact += "]).\n";
  output_file out(DEST_FILE, output_file::append);
  out.put(fact);
  out.close();
}
