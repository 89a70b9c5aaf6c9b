// What the process runners (process.cpp, streamed_pipeline.cpp,
// session.cpp) share: the slots that signal handlers read the running
// process groups from, the stages of a command line, and the commands that
// outlive one call. Not for use outside the runners.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/phpemu.h"
#include "util/started_programs.h"

namespace phpemu {
namespace internal {

// Process group of the command that runs now, 0 when none; of the command
// whose output is read as it comes; of each session that runs (a slot per
// session, 0 when free). Read by kill_running_command() and the budget from
// signal handlers.
extern volatile sig_atomic_t running_pgid;
extern volatile sig_atomic_t streamed_pgid;
const int MAX_SESSIONS = 64;
extern volatile sig_atomic_t session_pgids[MAX_SESSIONS];
// Whether the terminal was handed to the running command (to take it back).
extern volatile sig_atomic_t terminal_handed_over;

// --debug-exec's "Exec:"/"Done:" lines.
void echo(const char* what, const std::string& cmd);
void flush_standard_streams();
sigset_t signals_held_during_fork();
void set_terminal_foreground(pid_t pgid);
void take_back_terminal();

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
        setpgid(pid, pgid_);
        if (texts[i].argv.empty())
          note_started_shell_text(texts[i].text);
        else
          note_started_program(texts[i].argv[0]);  // also done by the child; whichever runs first wins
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

// Exit status of a wait status (see process.cpp).
int exit_status_of(int status);
// The stages with their CPU limit when a budget is armed.
std::vector<command> with_cpu_limit(std::vector<command> stages);
// The exit statuses of timed stages that have ended; a stage stopped by its
// CPU limit ends the run as the budget does.
std::vector<int> timed_exit_statuses(const std::vector<int>& statuses, const std::string& cmd);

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

// The stages of a pipeline, each run by the shell, and the pipeline as text.
std::vector<command> shell_stages(const std::vector<std::string>& cmds);
std::string joined_pipeline(const std::vector<std::string>& cmds);

}  // namespace internal
}  // namespace phpemu
