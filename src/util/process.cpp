// Running shell commands. Commands are started with fork/exec of /bin/sh -c,
// like system(), but in a process group of their own whose id is kept where a
// signal handler can read it, so that ending this process also ends the
// command and everything it started.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "util/phpemu.h"

namespace phpemu {

namespace {

bool cppsystem_debug = false;

// Process group of the command that runs now, 0 when none. Read by
// kill_running_command() from signal handlers.
volatile sig_atomic_t running_pgid = 0;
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

// Signals held while the child is set up: a termination handler must not run
// before the child's process group is recorded (the child would be left
// running), nor the alarm; SIGTTOU would stop us when handing the terminal over.
sigset_t signals_held_during_fork() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGALRM, SIGTTOU}) sigaddset(&set, sig);
  return set;
}

// In the child: own process group, the terminal if it was ours, default
// dispositions for the signals we catch (an ignored signal stays ignored, as
// with system()), then the shell.
[[noreturn]] void exec_shell(const char* text, bool hand_over, const sigset_t& old_mask) {
  setpgid(0, 0);
  if (hand_over) tcsetpgrp(STDIN_FILENO, getpgrp());  // SIGTTOU is blocked here
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGALRM, SIGTTOU, SIGQUIT}) {
    struct sigaction sa;
    sigaction(sig, nullptr, &sa);
    if (sa.sa_handler != SIG_IGN) signal(sig, SIG_DFL);
  }
  sigprocmask(SIG_SETMASK, &old_mask, nullptr);
  execl("/bin/sh", "sh", "-c", text, static_cast<char*>(nullptr));
  _exit(127);
}

// The command that has the terminal was stopped from it (Ctrl-Z). Were it in
// our own process group, the whole run would stop: so we take the terminal
// back and stop too; once continued, the command is continued with us.
void follow_stopped_command(pid_t pgid) {
  take_back_terminal();
  raise(SIGTSTP);
  set_terminal_foreground(pgid);
  terminal_handed_over = 1;
  kill(-pgid, SIGCONT);
}

// Starts "/bin/sh -c text" and waits for it; returns the raw wait status, or
// -1 when the shell could not be started.
int run_shell(const std::string& text) {
  std::cout.flush();
  std::fflush(stdout);
  std::cerr.flush();
  std::fflush(stderr);

  bool hand_over = owns_terminal();
  sigset_t block = signals_held_during_fork(), old;
  sigprocmask(SIG_BLOCK, &block, &old);
  pid_t pid = fork();
  if (pid < 0) {
    sigprocmask(SIG_SETMASK, &old, nullptr);
    return -1;
  }
  if (pid == 0) exec_shell(text.c_str(), hand_over, old);
  setpgid(pid, pid);  // also done by the child; whichever runs first wins
  running_pgid = pid;
  if (hand_over) {
    tcsetpgrp(STDIN_FILENO, pid);  // SIGTTOU is still blocked
    terminal_handed_over = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);

  int status = 0;
  pid_t r;
  for (;;) {
    r = waitpid(pid, &status, hand_over ? WUNTRACED : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r == pid && WIFSTOPPED(status)) {
      follow_stopped_command(pid);
      continue;
    }
    break;
  }
  running_pgid = 0;
  take_back_terminal();
  if (r < 0) return -1;
  // An interrupt typed at the terminal reached only the command's group; it
  // was meant for the whole run, so it ends this process too.
  if (hand_over && WIFSIGNALED(status) &&
      (WTERMSIG(status) == SIGINT || WTERMSIG(status) == SIGQUIT)) {
    raise(SIGINT);
  }
  return status;
}

// Exit status of a wait status: 255 when no shell ran, 128 + the signal
// number when the shell was killed (as the shell reports its own children),
// otherwise the shell's exit status.
int exit_status_of(int status) {
  if (status == -1) return 255;
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Whether the shell was stopped the way the CPU limit of its "ulimit -t"
// prefix stops it: SIGXCPU at the soft limit, SIGKILL at the hard one.
// Forwarding those signals to ourselves would kill the run without its
// clean-up; the budget check after the command ends the run properly.
bool killed_like_cpu_limit(int status) {
  return WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
}

}  // namespace

void set_cppsystem_debug(bool enabled) { cppsystem_debug = enabled; }

void kill_running_command() {
  pid_t pgid = running_pgid;
  if (pgid > 0) {
    kill(-pgid, SIGTERM);
    kill(-pgid, SIGCONT);
  }
  if (terminal_handed_over) {
    // tcsetpgrp is async-signal-safe; SIGTTOU is ignored by the caller's exit anyway.
    signal(SIGTTOU, SIG_IGN);
    tcsetpgrp(STDIN_FILENO, getpgrp());
    terminal_handed_over = 0;
  }
}

int cppsystem(std::string cmd) {
  echo("Exec: ", cmd);
  int status = run_shell(cmd);
  echo("Done: ", cmd);
  return exit_status_of(status);
}

int timed_cppsystem(std::string cmd) {
  std::string text = cmd;
  bool budget = budget_armed();
  int secs_given = 0;
  if (budget) {
    verify_cputime("");
    secs_given = get_cputime_left();
    text = "ulimit -t " + std::to_string(secs_given) + " ; " + cmd;
  }
  echo("Exec: ", cmd);
  int status = run_shell(text);
  echo("Done: ", cmd);
  bool limit_kill = budget && status != -1 && killed_like_cpu_limit(status);
  if (status != -1 && WIFSIGNALED(status) && !limit_kill) {
    raise(WTERMSIG(status));
  } else if (budget) {
    note_timed_command_end(secs_given);
    verify_cputime(cmd);
  }
  return exit_status_of(status);
}

std::string tmpfname(std::string tmpl) {
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  int fd = mkstemp(buf.data());
  if (fd < 0) {
    std::fprintf(stderr, "Unable to create temporary file from template \"%s\"...\n",
                 tmpl.c_str());
    std::exit(1);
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
