// Running shell commands. Commands are started with fork/exec of /bin/sh -c,
// like system(), but in a process group of their own whose id is kept where a
// signal handler can read it, so that ending this process also ends the
// command and everything it started. A command's output that goes into a
// file is read through a pipe and written by this process, so that a write
// that fails (a full disk) is seen here instead of leaving the file cut short.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/files.h"
#include "util/line_reader.h"
#include "util/phpemu.h"
#include "util/process_internals.h"
#include "util/run_error.h"

namespace phpemu {

namespace internal {

bool cppsystem_debug = false;

// Process group of the command that runs now, 0 when none. Read by
// kill_running_command() from signal handlers.
volatile sig_atomic_t running_pgid = 0;
// Process group of the command whose output is being read as it comes (an
// answer-set solver streaming its answer sets), 0 when none. It runs while
// other commands come and go, so it has a slot of its own.
volatile sig_atomic_t streamed_pgid = 0;
// Process groups of the sessions that run for the whole run, 0 when none.
volatile sig_atomic_t session_pgids[MAX_SESSIONS] = {};
// Whether the terminal was handed to the running command (to take it back).
volatile sig_atomic_t terminal_handed_over = 0;

// The terminal on standard input, when this process owns its foreground.
bool owns_terminal() {
  if (!isatty(STDIN_FILENO)) return false;
  pid_t fg = tcgetpgrp(STDIN_FILENO);
  return fg != -1 && fg == getpgrp();
}

// Makes pgid the terminal's foreground group. SIGTTOU is blocked meanwhile,
// because we may be a background group at that moment.
void set_terminal_foreground(pid_t pgid) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGTTOU);
  sigprocmask(SIG_BLOCK, &block, &old);
  tcsetpgrp(STDIN_FILENO, pgid);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// Gives the terminal's foreground back to our own process group.
void take_back_terminal() {
  if (!terminal_handed_over) return;
  set_terminal_foreground(getpgrp());
  terminal_handed_over = 0;
}

void echo(const char* what, const std::string& cmd) {
  if (cppsystem_debug) std::cerr << what << cmd << std::endl;
}

void flush_standard_streams() {
  std::cout.flush();
  std::fflush(stdout);
  std::cerr.flush();
  std::fflush(stderr);
}

// Signals held while the children are set up: a termination handler must not
// run before their process group is recorded (they would be left running),
// nor the alarm; SIGTTOU would stop us when handing the terminal over.
sigset_t signals_held_during_fork() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGALRM, SIGTTOU}) sigaddset(&set, sig);
  return set;
}

// A file that receives one output stream of a command. It is written from
// its start and cut to length at the end rather than emptied when opened:
// emptying makes the file system flush the file to disk at every close,
// which the solve loop would pay at every step.
class output_sink {
 public:
  output_sink(const std::string& path, bool append) : path_(path) {
    fd_ = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : 0), 0600);
    if (fd_ < 0) open_err(path);
    // Only a regular file can be cut; anything else is written from its start.
    struct stat st;
    truncate_at_end_ = !append && fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  }
  ~output_sink() {
    if (fd_ >= 0) close(fd_);
  }
  output_sink(const output_sink&) = delete;
  output_sink& operator=(const output_sink&) = delete;

  // False when the bytes could not all be written (error() tells why).
  bool write_all(const char* p, size_t n) {
    while (n > 0) {
      ssize_t w = write(fd_, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        error_ = w == 0 ? ENOSPC : errno;
        return false;
      }
      p += w;
      n -= static_cast<size_t>(w);
      written_ += static_cast<off_t>(w);
    }
    return true;
  }
  // Cuts the file to what was written and closes it; false on failure.
  bool finish() {
    bool ok = !truncate_at_end_ || ftruncate(fd_, written_) == 0;
    ok = close(fd_) == 0 && ok;
    fd_ = -1;
    if (!ok) error_ = errno;
    return ok;
  }
  const std::string& path() const { return path_; }
  int error() const { return error_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool truncate_at_end_ = false;
  off_t written_ = 0;
  int error_ = 0;
};


// One captured stream: the read end of its pipe and the file, or the
// conversation, it goes to.
struct capture {
  int fd;
  output_sink* sink;
  line_reader* lines;
};

// Copies what the captured pipes bring into their files until every pipe
// is closed. With the terminal handed over, stages stopped from it are
// followed meanwhile. Returns the sink that could not be written, if any.
const output_sink* copy_captured(std::vector<capture>& open_pipes, running_stages& stages,
                                 bool hand_over) {
  std::vector<char> buf(1 << 16);
  while (!open_pipes.empty()) {
    std::vector<pollfd> fds;
    for (const capture& c : open_pipes) fds.push_back(pollfd{c.fd, POLLIN, 0});
    // The time-out lets a stage stopped from the terminal be noticed.
    int n = poll(fds.data(), fds.size(), hand_over ? 100 : -1);
    if (n < 0 && errno != EINTR) return nullptr;
    for (size_t i = fds.size(); i-- > 0;) {
      if (n <= 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t got = read(open_pipes[i].fd, buf.data(), buf.size());
      if (got < 0 && errno == EINTR) continue;
      capture& c = open_pipes[i];
      if (got > 0) {
        if (c.lines) {
          c.lines->take(buf.data(), static_cast<size_t>(got));
        } else if (!c.sink->write_all(buf.data(), static_cast<size_t>(got))) {
          return c.sink;
        }
        continue;
      }
      if (c.lines) c.lines->finish();
      close(c.fd);
      open_pipes.erase(open_pipes.begin() + static_cast<long>(i));
    }
    if (hand_over) stages.reap(false, hand_over);
  }
  return nullptr;
}

// Runs the stages with their output into the files of to, or, with a
// handler, in a conversation with the (single) stage: its standard input is
// a socket written from the handler's replies, and both its output streams
// go line by line to the handler. Returns the raw wait status of each stage
// (-1 for one that could not be started). Raises the write error of a file
// that could not be written, after ending the stages.
std::vector<int> run_stages(const std::vector<command>& texts, const output_files& to,
                            const line_handler* talk = nullptr) {
  flush_standard_streams();

  std::unique_ptr<output_sink> out_sink, err_sink;
  if (!talk && !to.out.empty()) out_sink = std::make_unique<output_sink>(to.out, to.append_out);
  if (!talk && !to.err.empty()) err_sink = std::make_unique<output_sink>(to.err, false);
  int out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1}, in_pair[2] = {-1, -1};
  if (((out_sink || talk) && pipe2(out_pipe, O_CLOEXEC) != 0) ||
      ((err_sink || talk) && pipe2(err_pipe, O_CLOEXEC) != 0) ||
      (talk && socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) != 0)) {
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pair[0], in_pair[1]})
      if (fd >= 0) close(fd);
    return std::vector<int>(texts.size(), -1);
  }

  bool hand_over = owns_terminal();
  running_stages stages(texts.size());
  bool started = stages.start(texts, in_pair[1], out_pipe[1], err_pipe[1], hand_over);
  for (int fd : {out_pipe[1], err_pipe[1], in_pair[1]})
    if (fd >= 0) close(fd);
  int input_fd = in_pair[0];
  std::unique_ptr<line_reader> out_lines, err_lines;
  std::vector<capture> open_pipes;
  if (talk) {
    out_lines = std::make_unique<line_reader>(*talk, false, &input_fd);
    err_lines = std::make_unique<line_reader>(*talk, true, &input_fd);
    open_pipes.push_back(capture{out_pipe[0], nullptr, out_lines.get()});
    open_pipes.push_back(capture{err_pipe[0], nullptr, err_lines.get()});
  }
  if (out_sink) open_pipes.push_back(capture{out_pipe[0], out_sink.get(), nullptr});
  if (err_sink) open_pipes.push_back(capture{err_pipe[0], err_sink.get(), nullptr});

  const output_sink* failed = nullptr;
  try {
    if (started) failed = copy_captured(open_pipes, stages, hand_over);
  } catch (...) {
    // The handler gave up (a write error of its own): the command ends too.
    stages.kill_all();
    for (const capture& c : open_pipes) close(c.fd);
    if (input_fd >= 0) close(input_fd);
    stages.wait_all(hand_over);
    running_pgid = 0;
    take_back_terminal();
    throw;
  }
  if (failed) stages.kill_all();
  for (const capture& c : open_pipes) close(c.fd);
  if (input_fd >= 0) close(input_fd);
  stages.wait_all(hand_over);
  running_pgid = 0;
  take_back_terminal();
  if (failed) write_err(failed->path(), failed->error());
  for (output_sink* s : {out_sink.get(), err_sink.get()})
    if (s && !s->finish()) write_err(s->path(), s->error());
  if (!started) return std::vector<int>(texts.size(), -1);

  // An interrupt typed at the terminal reached only the command's group; it
  // was meant for the whole run, so it ends this process too.
  for (int st : stages.statuses())
    if (hand_over && st != -1 && WIFSIGNALED(st) &&
        (WTERMSIG(st) == SIGINT || WTERMSIG(st) == SIGQUIT))
      raise(SIGINT);
  return stages.statuses();
}

// Exit status of a wait status: 255 when no shell ran, 128 + the signal
// number when the shell was killed (as the shell reports its own children),
// otherwise the shell's exit status.
int exit_status_of(int status) {
  if (status == -1) return 255;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// The text shown by --debug-exec: the command with the redirections that
// stand for its captured output.
std::string shown_command(const std::string& cmd, const output_files& to) {
  std::string text = cmd;
  if (!to.out.empty()) text += std::string(to.append_out ? " >> \"" : " > \"") + to.out + "\"";
  if (!to.err.empty()) text += " 2> \"" + to.err + "\"";
  return text;
}

// Whether a stage of a timed command was stopped the way the CPU limit of
// its "ulimit -t" prefix stops a command (SIGKILL at the limit, or SIGXCPU),
// the shell itself or the command the shell ran.
bool stopped_like_cpu_limit(int wait_status) {
  int sig = signal_of_status(exit_status_of(wait_status));
  return sig == SIGKILL || sig == SIGXCPU;
}

// The termination signals that this process handles itself: a command ended
// by one of them passes it on, so that the run ends as if it had got it.
bool is_termination_signal(int sig) { return sig == SIGINT || sig == SIGHUP || sig == SIGTERM; }

// The stages with their CPU limit when a budget is armed: each gets the
// seconds left, a shell through "ulimit -t", a program started directly
// through its resource limit.
std::vector<command> with_cpu_limit(std::vector<command> stages) {
  if (!budget_armed()) return stages;
  int secs = cputime_left_checked();
  for (command& c : stages) {
    if (c.argv.empty())
      c.text = "ulimit -t " + std::to_string(secs) + " ; " + c.text;
    else
      c.cpu_secs = secs;
  }
  return stages;
}

// The exit statuses of timed stages that have ended. A stage stopped by its
// CPU limit ends the run as the budget does; one ended by a termination
// signal passes the signal on.
std::vector<int> timed_exit_statuses(const std::vector<int>& statuses, const std::string& cmd) {
  bool budget = budget_armed();
  std::vector<int> exit_statuses;
  for (int st : statuses) {
    if (budget && st != -1 && stopped_like_cpu_limit(st)) end_for_budget(cmd);
    if (st != -1 && WIFSIGNALED(st) && is_termination_signal(WTERMSIG(st))) raise(WTERMSIG(st));
    exit_statuses.push_back(exit_status_of(st));
  }
  // Checks the wall-clock limit as well.
  verify_cputime(cmd);
  return exit_statuses;
}

// Runs the stages under the budget.
std::vector<int> run_timed(const std::vector<command>& stages_given, const std::string& cmd,
                           const output_files& to, const line_handler* talk = nullptr) {
  std::vector<command> stages = with_cpu_limit(stages_given);
  std::string shown = shown_command(cmd, to);
  echo("Exec: ", shown);
  std::vector<int> statuses = run_stages(stages, to, talk);
  echo("Done: ", shown);
  return timed_exit_statuses(statuses, cmd);
}


// The stages of a pipeline, each run by the shell.
std::vector<command> shell_stages(const std::vector<std::string>& cmds) {
  std::vector<command> stages;
  for (const std::string& c : cmds) stages.push_back(command::shell(c));
  return stages;
}

std::string joined_pipeline(const std::vector<std::string>& cmds) {
  std::string joined;
  for (const std::string& c : cmds) joined += (joined.empty() ? "" : " | ") + c;
  return joined;
}

}  // namespace internal

using namespace internal;


void set_cppsystem_debug(bool enabled) { cppsystem_debug = enabled; }

void end_lasting_commands() {
  for (lasting_command* c : std::vector<lasting_command*>(lasting_command::running())) c->stop();
}

namespace {

void end_group(pid_t pgid) {
  if (pgid > 0) {
    kill(-pgid, SIGTERM);
    kill(-pgid, SIGCONT);
  }
}

}  // namespace

void kill_running_command() {
  end_group(static_cast<pid_t>(running_pgid));
  end_group(static_cast<pid_t>(streamed_pgid));
  for (int i = 0; i < MAX_SESSIONS; ++i) end_group(static_cast<pid_t>(session_pgids[i]));
  if (terminal_handed_over) {
    // tcsetpgrp is async-signal-safe; SIGTTOU is ignored by the caller's exit anyway.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    terminal_handed_over = 0;
  }
}

int signal_of_status(int status) {
  return status > 128 && status <= 128 + 64 ? status - 128 : 0;
}

int cppsystem(std::string cmd) { return cppsystem(cmd, output_files{}); }

int cppsystem(std::string cmd, const output_files& to) {
  std::string shown = shown_command(cmd, to);
  echo("Exec: ", shown);
  int status = run_stages({command::shell(cmd)}, to)[0];
  echo("Done: ", shown);
  return exit_status_of(status);
}

int timed_cppsystem(std::string cmd) {
  return run_timed({command::shell(cmd)}, cmd, output_files{})[0];
}

int timed_cppsystem(std::string cmd, const output_files& to) {
  return run_timed({command::shell(cmd)}, cmd, to)[0];
}

int timed_run(const command& c, const output_files& to) {
  return run_timed({c}, c.shown(), to)[0];
}

int timed_conversation(const command& c, const line_handler& on_line) {
  return run_timed({c}, c.shown(), output_files{}, &on_line)[0];
}

int conversation(const command& c, const line_handler& on_line) {
  echo("Exec: ", c.shown());
  int status = run_stages({c}, output_files{}, &on_line)[0];
  echo("Done: ", c.shown());
  return exit_status_of(status);
}

command command::shell(std::string text) {
  command c;
  c.text = std::move(text);
  return c;
}

command command::program(std::vector<std::string> argv) {
  command c;
  for (const std::string& a : argv) c.text += (c.text.empty() ? "" : " ") + shell_quote(a);
  c.argv = std::move(argv);
  return c;
}

std::string command::shown() const { return text; }

std::vector<int> timed_pipeline(const std::vector<std::string>& cmds, const output_files& to) {
  return run_timed(shell_stages(cmds), joined_pipeline(cmds), to);
}

std::string tmpfname(std::string tmpl) {
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) {
    throw run_error(run_error_kind::system,
                    "Unable to create temporary file from template \"" + tmpl + "\"...", 1);
  }
  close(fd);
  return std::string(buf.data());
}

std::string shell_quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  out += "'";
  return out;
}

}  // namespace phpemu
