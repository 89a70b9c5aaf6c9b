// Temporary-file registry, clean-up at exit and on SIGINT, SIGHUP, SIGTERM
// and a broken output pipe.
#include "driver/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "util/files.h"
#include "util/phpemu.h"

std::vector<std::string> ALL_FILES;

void file_cleanup() { rm_all_files(ALL_FILES); }

void unlink_registered_files() {
  for (const auto& f : ALL_FILES) unlink(f.c_str());
}

// Runs at any interruption point: one write, unlink, _exit; no allocation,
// no locks, no exit-time functions. The running command is ended first so
// that it does not outlive the run or write into removed files.
void sig_termination_handler(int) {
  phpemu::kill_running_command();
  static const char msg[] = "*** Aborted\n";
  ssize_t r = write(STDERR_FILENO, msg, sizeof msg - 1);
  (void)r;
  unlink_registered_files();
  _exit(1);
}

// The reader of our output went away (zivor ... | head): nothing more can be
// shown, so end quietly, without leaving the command or the files behind, and
// by the same signal, as a program without a handler would.
void sig_broken_pipe_handler(int signum) {
  phpemu::kill_running_command();
  unlink_registered_files();
  signal(signum, SIG_DFL);
  raise(signum);
}

void setup_termination_traps() {
  std::atexit(file_cleanup);
  phpemu::set_abort_cleanup(unlink_registered_files);
  struct sigaction sa {};
  sa.sa_handler = sig_termination_handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
  }
  struct sigaction old {};
  sigaction(SIGPIPE, nullptr, &old);
  if (old.sa_handler != SIG_IGN) signal(SIGPIPE, sig_broken_pipe_handler);
}
