// A Prolog session that runs the programs of answer sets one after another,
// talked with in steps so that several can run side by side; and the
// reading of a run's solutions, shared by the runs in one session and those
// in a pool of sessions.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "csp/run_lines.h"
#include "util/cmdline_params.h"
#include "util/message_out.h"
#include "util/phpemu.h"

// A session that is started with the first program it runs and keeps the
// execution program once given.
class prolog_session_slot {
 public:
  // Starts the session unless it runs.
  void start(const cmdline_params& p);
  // Begins the run of command (a Prolog goal); its lines go to on_line until
  // the line that ends the run. shown is what --debug-exec shows of it.
  // runs is the number of runs that the command starts.
  void begin_run(const cmdline_params& p, const std::string& command, const std::string& shown,
                 const phpemu::line_handler& on_line, int runs = 1);
  // Begins the run of the program text of an answer set; the session is
  // first given the execution program to keep, and with keep_ahead the
  // program follows at once rather than once the session has kept it;
  // words_ahead follow the program (solution_lines::ask_ahead).
  void begin_text(const cmdline_params& p, const std::string& text,
                  const phpemu::line_handler& on_line, bool keep_ahead = false,
                  const std::string& words_ahead = "");
  // Sends the program text of the next answer set, with its words, to the
  // session while a run goes on, which must ask for no words beyond its
  // own; its run is begun by begin_sent() once that one is over.
  void send_text_ahead(const std::string& text, const std::string& words_ahead);
  void begin_sent(const cmdline_params& p, const phpemu::line_handler& on_line);
  // Hands over what the session wrote now; true once the run is over.
  bool step() { return session_->step(); }
  // Waits for the end of the run begun and returns its status.
  int end_run();
  // The status of the run that step() found over; a session that ended
  // with it is dropped (the next run starts another).
  int finish_run();
  // Ends the session and waits for it; one that ends with a non-zero status
  // raises the error that names it.
  void end();
  // Ends the session at once, whatever it is doing.
  void drop() { session_.reset(); }
  phpemu::session* session() const { return session_.get(); }

 private:
  [[noreturn]] void keep_failed(int status);

  std::unique_ptr<phpemu::session> session_;
  std::string shown_;  // its command, as --debug-exec shows it
  bool execution_program_kept_ = false;
  // The execution program is being kept; what the session said meanwhile.
  bool keep_pending_ = false, keep_alone_ = false;
  run_output keep_said_;
  int run_status_ = 0;
  phpemu::line_handler on_line_, until_end_;
};

// How many solutions a run in a session is asked for ahead of the one it is
// at: it then goes on while its answers wait to be read.
const int SOLUTIONS_AHEAD = 64;

// The lines of a run for the solutions of an answer set's program: the
// output of each solution, as its run reports it, goes to solution_found,
// whose answer says whether another one is wanted; when not, the run is
// told to stop (in a session) or its input is ended.
class solution_lines {
 public:
  solution_lines(bool in_session, std::function<bool(const std::string& output)> solution_found);
  phpemu::exchange_reply take(const std::string& line, bool from_error);
  // In a session: asks ahead for up to window solutions beyond the one the
  // run is at (as many as it has given so far, at least one, within
  // window; no more than wanted - 1 in all when wanted is not 0: the run
  // then stops at the wanted one), so that the run need not wait for each
  // answer; returns the words to send with the run's command. Words a run
  // leaves unread when it ends are passed over by the session.
  std::string ask_ahead(int window, int wanted);
  // In a session: asks for all the solutions at once, so that the run
  // reads no word after this one and the next command can follow it at
  // once; the replies then send nothing.
  std::string ask_for_all();
  bool settled() const { return settled_; }
  bool stopped() const { return stopped_; }
  // The output since the last solution.
  const run_output& output() const { return output_; }

 private:
  bool in_session_;
  std::function<bool(const std::string&)> solution_found_;
  // The words that keep window_ solutions asked for ahead.
  std::string more_words();

  run_output output_;
  bool stopped_ = false, settled_ = false;
  int window_ = 0, wanted_ = 0;
  long long solutions_ = 0, asked_ = 0;
};

// The end of such a run with status, run as cmd: the atoms of the
// constraints of a core when the problem had no solution and one was
// found, otherwise nothing. A time-out ends the run as a used-up budget
// does, an error with the error report (the work files receive the output).
std::vector<std::string> end_of_solutions(const cmdline_params& p, int status,
                                          const phpemu::command& cmd,
                                          const solution_lines& lines, const std::string& TFILE1,
                                          const std::string& TFILE2, const std::string& CSP_MOD,
                                          message_out& out);
