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
#include "util/run_error.h"

namespace phpemu {

namespace {

bool cppsystem_debug = false;

// Process group of the command that runs now, 0 when none. Read by
// kill_running_command() from signal handlers.
volatile sig_atomic_t running_pgid = 0;
// Process group of the command whose output is being read as it comes (an
// answer-set solver streaming its answer sets), 0 when none. It runs while
// other commands come and go, so it has a slot of its own.
volatile sig_atomic_t streamed_pgid = 0;
// Process group of the session that runs for the whole run, 0 when none.
volatile sig_atomic_t session_pgid = 0;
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

// The children of one command line: every stage is a shell of its own, the
// output of each one piped into the next, all in one process group.
class running_stages {
 public:
  explicit running_stages(size_t n) : pids_(n, -1), statuses_(n, -1), done_(n, false) {}

  // Starts the shells; false when some could not be started (those that
  // were are ended again). Their process group is recorded in pgid_slot.
  bool start(const std::vector<command>& texts, int in_fd0, int out_fd, int err_fd,
             bool hand_over, volatile sig_atomic_t* pgid_slot = &running_pgid) {
    // The argument vectors are made before forking: the child only execs.
    std::vector<std::vector<char*>> argvs(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      for (const std::string& a : texts[i].argv) argvs[i].push_back(const_cast<char*>(a.c_str()));
      argvs[i].push_back(nullptr);
    }
    sigset_t block = signals_held_during_fork(), old;
    sigprocmask(SIG_BLOCK, &block, &old);
    int in_fd = in_fd0;
    bool ok = true;
    for (size_t i = 0; i < texts.size() && ok; ++i) {
      int link[2] = {-1, -1};
      bool last = i + 1 == texts.size();
      if (!last && pipe2(link, O_CLOEXEC) != 0) {
        ok = false;
        break;
      }
      pid_t pid = fork();
      if (pid < 0) {
        ok = false;
      } else if (pid == 0) {
        exec_stage(texts[i], argvs[i].data(), in_fd, last ? out_fd : link[1], err_fd,
                   hand_over && i == 0, old);
      } else {
        if (pgid_ == 0) pgid_ = pid;
        setpgid(pid, pgid_);  // also done by the child; whichever runs first wins
        pids_[i] = pid;
        if (i == 0) {
          *pgid_slot = pid;
          if (hand_over) {
            tcsetpgrp(STDIN_FILENO, pid);  // SIGTTOU is still blocked
            terminal_handed_over = 1;
          }
        }
      }
      if (in_fd >= 0 && in_fd != in_fd0) close(in_fd);
      if (link[1] >= 0) close(link[1]);
      in_fd = link[0];
    }
    if (in_fd >= 0 && in_fd != in_fd0) close(in_fd);
    sigprocmask(SIG_SETMASK, &old, nullptr);
    if (!ok) {
      kill_all();
      wait_all(false);
    }
    return ok;
  }

  pid_t pgid() const { return pgid_; }

  // Reaps the stages that have ended, without blocking unless block is set;
  // a stage stopped from the terminal is followed. True when all have ended.
  bool reap(bool block, bool hand_over) {
    for (size_t i = 0; i < pids_.size(); ++i) {
      while (!done_[i] && pids_[i] > 0) {
        int st = 0;
        pid_t r = waitpid(pids_[i], &st, (block ? 0 : WNOHANG) | (hand_over ? WUNTRACED : 0));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) break;
        if (r == pids_[i] && WIFSTOPPED(st)) {
          follow_stopped_command(pgid_);
          continue;
        }
        done_[i] = true;
        statuses_[i] = r == pids_[i] ? st : -1;
      }
      if (!done_[i] && pids_[i] > 0) return false;
    }
    return true;
  }

  void kill_all() {
    if (pgid_ > 0) kill(-pgid_, SIGKILL);
  }

  // Whether every stage that was started has been waited for: its process
  // group may then be gone, and its id taken by another.
  bool all_reaped() const {
    for (size_t i = 0; i < pids_.size(); ++i)
      if (pids_[i] > 0 && !done_[i]) return false;
    return true;
  }

  void wait_all(bool hand_over) { reap(true, hand_over); }

  const std::vector<int>& statuses() const { return statuses_; }

 private:
  // In the child: the process group, the terminal if it was ours, the
  // streams, default dispositions for the signals we catch (an ignored
  // signal stays ignored, as with system()), the limits of a program started
  // directly, then the shell or that program.
  [[noreturn]] void exec_stage(const command& c, char* const* argv, int in_fd, int out_fd,
                               int err_fd,
                               bool take_terminal, const sigset_t& old_mask) {
    setpgid(0, pgid_);  // pgid_ is 0 for the first stage: a group of its own
    if (take_terminal) tcsetpgrp(STDIN_FILENO, getpgrp());  // SIGTTOU is blocked here
    if (in_fd >= 0) dup2(in_fd, STDIN_FILENO);
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGALRM, SIGTTOU, SIGQUIT, SIGPIPE}) {
      struct sigaction sa;
      sigaction(sig, nullptr, &sa);
      if (sa.sa_handler != SIG_IGN) signal(sig, SIG_DFL);
    }
    sigprocmask(SIG_SETMASK, &old_mask, nullptr);
    if (c.argv.empty()) {
      execl("/bin/sh", "sh", "-c", c.text.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    if (c.cpu_secs > 0) {
      struct rlimit cpu = {static_cast<rlim_t>(c.cpu_secs), static_cast<rlim_t>(c.cpu_secs)};
      setrlimit(RLIMIT_CPU, &cpu);
    }
    if (c.stack_bytes > 0) {
      struct rlimit stack;
      if (getrlimit(RLIMIT_STACK, &stack) == 0) {
        rlim_t want = static_cast<rlim_t>(c.stack_bytes);
        if (stack.rlim_max != RLIM_INFINITY && stack.rlim_max < want) want = stack.rlim_max;
        stack.rlim_cur = want;
        setrlimit(RLIMIT_STACK, &stack);
      }
    }
    execvp(argv[0], argv);
    // As a shell would, say why the program did not start; its standard
    // error is where the caller looks for a failed command's messages.
    const char* why = errno == ENOENT ? ": not found\n" : ": cannot be started\n";
    if (write(STDERR_FILENO, argv[0], std::strlen(argv[0])) >= 0)
      (void)!write(STDERR_FILENO, why, std::strlen(why));
    _exit(127);
  }

  // The command that has the terminal was stopped from it (Ctrl-Z). Were it
  // in our own process group, the whole run would stop: so we take the
  // terminal back and stop too; once continued, the command is continued
  // with us.
  static void follow_stopped_command(pid_t pgid) {
    take_back_terminal();
    raise(SIGTSTP);
    set_terminal_foreground(pgid);
    terminal_handed_over = 1;
    kill(-pgid, SIGCONT);
  }

  std::vector<pid_t> pids_;
  std::vector<int> statuses_;
  std::vector<bool> done_;
  pid_t pgid_ = 0;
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
  if (budget) verify_cputime(cmd);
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

// A command that outlives one call (an answer-set solver streaming its
// answer sets, the Prolog session). Those still running when the process
// ends are ended and waited for, so that none outlives the run and the CPU
// time they used counts as the run's.
class lasting_command {
 public:
  lasting_command() {
    static const bool registered = std::atexit(end_lasting_commands) == 0;
    (void)registered;
    running().push_back(this);
  }
  virtual ~lasting_command() {
    std::vector<lasting_command*>& r = running();
    for (size_t i = 0; i < r.size(); ++i)
      if (r[i] == this) r.erase(r.begin() + static_cast<long>(i));
  }
  lasting_command(const lasting_command&) = delete;
  lasting_command& operator=(const lasting_command&) = delete;

  // Ends the command and waits for it; does nothing the second time.
  virtual void stop() = 0;

  // Never destroyed: whatever runs at exit, in whatever order, finds it.
  static std::vector<lasting_command*>& running() {
    static auto* commands = new std::vector<lasting_command*>;
    return *commands;
  }
};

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

}  // namespace

void set_cppsystem_debug(bool enabled) { cppsystem_debug = enabled; }

void end_lasting_commands() {
  for (lasting_command* c : std::vector<lasting_command*>(lasting_command::running())) c->stop();
}

void kill_running_command() {
  for (pid_t pgid : {static_cast<pid_t>(running_pgid), static_cast<pid_t>(streamed_pgid),
                     static_cast<pid_t>(session_pgid)}) {
    if (pgid > 0) {
      kill(-pgid, SIGTERM);
      kill(-pgid, SIGCONT);
    }
  }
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

struct streamed_pipeline::impl : lasting_command {
  running_stages stages;
  std::string cmd;
  FILE* out = nullptr;
  explicit impl(size_t n) : stages(n) {}

  void stop() override {
    if (!out) return;
    stages.kill_all();
    std::fclose(out);
    out = nullptr;
    stages.wait_all(false);
    streamed_pgid = 0;
    echo("Done: ", cmd);
  }
};

streamed_pipeline::streamed_pipeline(const std::vector<std::string>& cmds)
    : impl_(std::make_unique<impl>(cmds.size())) {
  impl_->cmd = joined_pipeline(cmds);
  std::vector<command> texts = with_cpu_limit(shell_stages(cmds));
  flush_standard_streams();
  int link[2];
  if (pipe2(link, O_CLOEXEC) != 0) throw std::runtime_error("***Cannot make a pipe. Aborting.");
  echo("Exec: ", impl_->cmd);
  bool started = impl_->stages.start(texts, -1, link[1], -1, false, &streamed_pgid);
  close(link[1]);
  if (!started) {
    close(link[0]);
    streamed_pgid = 0;
    throw std::runtime_error("***Cannot start " + impl_->cmd + ". Aborting.");
  }
  impl_->out = fdopen(link[0], "r");
}

streamed_pipeline::~streamed_pipeline() { stop(); }

FILE* streamed_pipeline::out() const { return impl_->out; }

std::vector<int> streamed_pipeline::finish() {
  if (impl_->out) std::fclose(impl_->out);
  impl_->out = nullptr;
  impl_->stages.wait_all(false);
  streamed_pgid = 0;
  echo("Done: ", impl_->cmd);
  return timed_exit_statuses(impl_->stages.statuses(), impl_->cmd);
}

void streamed_pipeline::stop() {
  if (impl_) impl_->stop();
}

// The readers keep what follows the end of one conversation for the next;
// the handlers they start with take nothing.
struct session::impl : lasting_command {
  running_stages stages{1};
  int in = -1, out = -1, err = -1;
  line_handler none = [](const std::string&, bool) { return exchange_reply{}; };
  line_reader out_lines{none, false, &in};
  line_reader err_lines{none, true, &in};

  void stop() override {
    if (!stages.all_reaped()) stages.kill_all();
    for (int* fd : {&in, &out, &err}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    stages.wait_all(false);
    session_pgid = 0;
  }

  // Whether fd has something to read (or its end) now.
  static bool readable_now(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  // Hands the lines of both streams, the ones kept from before first, to
  // their readers until the standard output's reader is done (true) or both
  // streams have ended (false); *err_open tells whether the standard error
  // is still open.
  bool hand_over_lines(bool* err_open) {
    err_lines.take("", 0);
    out_lines.take("", 0);
    bool out_open = true;
    while (!out_lines.done() && (out_open || *err_open)) {
      std::vector<pollfd> fds;
      if (*err_open) fds.push_back(pollfd{err, POLLIN, 0});
      if (out_open) fds.push_back(pollfd{out, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
      // The standard error first: what was written there before a line of
      // the standard output belongs to the part of the conversation before it.
      if (*err_open) *err_open = read_some(err, err_lines);
      if (out_open) out_open = read_some(out, out_lines);
    }
    return out_lines.done();
  }

  // Reads what fd has now into its reader; false at the end of the stream.
  bool read_some(int fd, line_reader& lines) {
    if (!readable_now(fd)) return true;
    char buf[1 << 16];
    ssize_t got = read(fd, buf, sizeof buf);
    if (got < 0) return errno == EINTR;
    if (got == 0) {
      lines.finish();
      return false;
    }
    lines.take(buf, static_cast<size_t>(got));
    return true;
  }
};

session::session(const command& c) : impl_(std::make_unique<impl>()) {
  flush_standard_streams();
  int in_pair[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  bool made = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) == 0 &&
              pipe2(out_pipe, O_CLOEXEC) == 0 && pipe2(err_pipe, O_CLOEXEC) == 0;
  echo("Exec: ", c.shown());
  bool started = made && impl_->stages.start({c}, in_pair[1], out_pipe[1], err_pipe[1], false,
                                             &session_pgid);
  for (int fd : {in_pair[1], out_pipe[1], err_pipe[1]})
    if (fd >= 0) close(fd);
  impl_->in = in_pair[0];
  impl_->out = out_pipe[0];
  impl_->err = err_pipe[0];
  if (!started) {
    impl_->stop();
    throw std::runtime_error("***Cannot start " + c.shown() + ". Aborting.");
  }
}

session::~session() { impl_->stop(); }

bool session::talk(const std::string& opening, const std::string& shown,
                   const line_handler& on_line) {
  impl& s = *impl_;
  flush_standard_streams();
  echo("Exec: ", shown);
  send_quietly(s.in, opening);
  s.out_lines.restart(on_line);
  s.err_lines.restart(on_line);
  bool err_open = true;
  bool done = s.hand_over_lines(&err_open);
  // What it wrote on its standard error until it said so.
  while (done && err_open && impl::readable_now(s.err)) err_open = s.read_some(s.err, s.err_lines);
  s.out_lines.restart(s.none);
  s.err_lines.restart(s.none);
  echo("Done: ", shown);
  return done;
}

int session::end(const line_handler& on_line) {
  impl& s = *impl_;
  if (s.in >= 0) close(s.in);
  s.in = -1;
  s.out_lines.restart(on_line);
  s.err_lines.restart(on_line);
  bool err_open = true;
  s.hand_over_lines(&err_open);
  return ended_status();
}

int session::ended_status() {
  impl_->stages.wait_all(false);
  session_pgid = 0;
  return timed_exit_statuses(impl_->stages.statuses(), "the Prolog session")[0];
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
