// Process runner, CPU-time budget, regular expressions and string helpers,
// modelled on the few PHP functions the system was first written with.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace phpemu {

// ---- process runner and budget ------------------------------------------
void set_cppsystem_debug(bool enabled);
void set_error_on_timeout(bool error_on_timeout_l);
void set_cputime_limit(int cputime_l);
int get_total_cpu_secs();
// The same in microseconds.
long long get_total_cpu_usecs();
int get_cputime_left();
// The CPU time that the process pid has used so far, in microseconds; 0
// when it cannot be read. Async-signal-safe.
long long process_cpu_usecs(pid_t pid);
bool budget_armed();  // a CPU-time budget of 1 second or more is set
// A wall-clock limit of the whole run, from now: checked by the same alarm
// and at the same places as the CPU-time budget, and ending the run the same
// way (status 2), always with a message. 0 sets none.
void set_wall_clock_limit(int secs);
// The whole seconds of the budget left, at least 1: a budget used up (or
// with less than a second left) ends the run here instead of becoming a
// limit of 0 or less.
int cputime_left_checked();
// The microseconds of the budget left (0 or less when it is used up).
long long cputime_left_usecs();
void verify_cputime(std::string cmd);
// Ends the run as verify_cputime does once the alarm has found the budget or
// the time limit used up. It only reads the alarm's mark, so a loop can call
// it at every step: the run then ends between two answer sets, its output
// whole, rather than from the next alarm, wherever the output is.
void act_on_budget_mark();
// Ends the run as a used-up budget does: raises the time_limit run_error
// (status 2), silent or, with --noerror-on-timeout, naming cmd. For a command that was stopped by its CPU limit
// or reported that its time ran out.
[[noreturn]] void end_for_budget(const std::string& cmd);
void alarm_function(int sig);

// Files that receive a command's standard output and standard error; an
// empty name leaves the stream as it is. This process writes them itself
// from pipes, checking every write, so that a full disk raises the write
// error instead of leaving a file cut short.
struct output_files {
  std::string out;
  std::string err;
  bool append_out = false;  // add to out instead of replacing it
};

// Runs cmd with /bin/sh -c and returns its exit status: 0..255, 128 + n when
// the command was ended by signal n, 255 when no shell could be started.
// No budget, no signal forwarding.
int cppsystem(std::string cmd);
int cppsystem(std::string cmd, const output_files& to);
// The same under the CPU-time budget ("ulimit -t" prefix, checks before and
// after): a command stopped by its CPU limit ends the run as the budget does;
// one ended by SIGINT, SIGHUP or SIGTERM makes this process raise it too.
// Raises the write error when an output file cannot be written.
int timed_cppsystem(std::string cmd);
int timed_cppsystem(std::string cmd, const output_files& to);
// The commands as one pipeline under the budget, as timed_cppsystem does
// for one; the last one's output goes to to. Returns each one's status.
std::vector<int> timed_pipeline(const std::vector<std::string>& cmds, const output_files& to);
// A pipeline whose last stage's standard output is read while it runs (an
// answer-set solver's answer sets as it finds them), under the budget. Its
// process group is ended by kill_running_command() and at exit as well, so
// that no stage outlives the run.
class streamed_pipeline {
 public:
  explicit streamed_pipeline(const std::vector<std::string>& cmds);
  ~streamed_pipeline();  // stop()
  streamed_pipeline(const streamed_pipeline&) = delete;
  streamed_pipeline& operator=(const streamed_pipeline&) = delete;

  // The read end of the last stage's standard output; null once finished
  // or stopped.
  FILE* out() const;
  // After the output was read to its end: waits for the stages and returns
  // their exit statuses, as timed_pipeline does.
  std::vector<int> finish();
  // Ends the stages before their end; their statuses are not looked at.
  void stop();

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

// The signal that ended a command with this exit status, 0 when none.
int signal_of_status(int status);

// A command: shell text run with /bin/sh -c, or a program started directly
// with its arguments (found through PATH), without a shell in between.
struct command {
  std::string text;               // the shell text; for a program, its quoted arguments
  std::vector<std::string> argv;  // the program and its arguments; empty for shell text
  long long stack_bytes = 0;      // soft stack limit of a program (0: inherited)
  long long cpu_secs = 0;         // CPU limit of a program, set from the budget

  static command shell(std::string text);
  static command program(std::vector<std::string> argv);
  // What --debug-exec shows.
  std::string shown() const;
};

// timed_cppsystem for a command of either kind.
int timed_run(const command& c, const output_files& to);

// What a conversation handler answers to a line: text for the command's
// standard input, and whether its standard input ends after it.
struct exchange_reply {
  std::string send;
  bool end_input = false;
  bool done = false;  // in a session: the conversation is over
};
// Receives each line a command writes (without its line feed), from its
// standard output or, with from_error, its standard error.
using line_handler = std::function<exchange_reply(const std::string& line, bool from_error)>;
// Runs c under the budget as timed_cppsystem does, talking with it: every
// line of its output streams goes to on_line as it comes, and the replies
// are written to its standard input. Returns its exit status once it has
// ended. An exception from on_line ends the command and passes through.
int timed_conversation(const command& c, const line_handler& on_line);
// The same as cppsystem does: without the budget, and a command ended by a
// signal only says so in its status.
int conversation(const command& c, const line_handler& on_line);

// A program that keeps running for several conversations (a Prolog system
// that runs one program after another): its standard input is a socket,
// its output streams are read line by line while a conversation lasts.
// Its process group is ended by kill_running_command(), at exit, and when
// the object goes.
class session {
 public:
  // Starts c; raises std::runtime_error when it cannot be started. A
  // program that ends the standard error of each of its runs with the line
  // err_end (when not empty) has that line taken out: the standard error of
  // a conversation then ends with its last run's, and what the next run
  // writes there waits for the next conversation, even when that run began
  // before this conversation ended.
  explicit session(const command& c, std::string err_end = "");
  ~session();
  session(const session&) = delete;
  session& operator=(const session&) = delete;

  // Sends opening, then hands every line of both output streams to on_line
  // (whose replies go to the standard input) until a reply is done; the
  // standard error written by then is handed over too. shown is what
  // --debug-exec shows. True when the conversation ended so; false when the
  // program ended first: ended_status() then gives its exit status. Under
  // the budget, the program's CPU limit is first set to what it has used
  // plus what is left of the budget, and the budget is checked after the
  // conversation, as around a timed command.
  bool talk(const std::string& opening, const std::string& shown, const line_handler& on_line);
  // The same in steps, so that one caller can talk with several sessions at
  // a time: begin() sends opening, the commands of runs runs; step() hands
  // over what the streams hold now and is true once the conversation is
  // over, when finish() tells what talk() would have returned.
  // wait_for_any() waits until one of the sessions talking has something to
  // hand over.
  void begin(const std::string& opening, const std::string& shown, const line_handler& on_line,
             int runs = 1);
  // Sends the commands of the next conversation now, while this one goes
  // on; that conversation is begun later with an empty opening.
  void send_ahead(const std::string& text);
  bool step();
  bool finish();
  static void wait_for_any(const std::vector<session*>& sessions);
  // Ends its standard input, which ends a program that reads commands
  // there, hands every line it writes until then to on_line (replies are not
  // sent), and returns its exit status once it has ended.
  int end(const line_handler& on_line);
  int ended_status();

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};

// Creates an empty file from a template ending in XXXXXX and returns its name;
// raises a system run_error when that is impossible.
std::string tmpfname(std::string tmpl);

// Ends the commands that outlive one call (streamed_pipeline, session) and
// waits for them; done by itself at exit.
void end_lasting_commands();

// Async-signal-safe: ends the command that is running now (its whole process
// group) if there is one. Called from termination handlers.
void kill_running_command();
// What ends the run when the budget alarm finds the budget used up and the
// main flow busy (called from the alarm's handler: async-signal-safe, it
// does not return).
void set_budget_ending(void (*end_run)());

// Quotes s for the POSIX shell so that it arrives as one unchanged argument.
std::string shell_quote(const std::string& s);

// ---- regular expressions (POSIX extended) --------------------------------
bool preg_match(std::string preg, std::string str, int startindex,
                std::vector<std::string>& matches, int* endindex);
bool preg_match(std::string preg, std::string str, int startindex,
                std::vector<std::string>& matches);
bool preg_match(std::string preg, std::string str, std::vector<std::string>& matches);
bool preg_match(std::string preg, std::string str);
bool preg_match_all(std::string preg, std::string str,
                    std::vector<std::vector<std::string>>& matches);
std::string preg_replace(std::string preg, std::string repl, std::string str);
std::string preg_quote(std::string str);

// ---- strings ---------------------------------------------------------------
extern const char* const WHITESPACE;  // " \t\n\r\v"
std::string str_replace(std::string search, std::string replace, std::string subject);
std::string ltrim(std::string str, std::string chars);
std::string rtrim(std::string str, std::string chars);
std::string trim(std::string str, std::string chars = WHITESPACE);

}  // namespace phpemu
