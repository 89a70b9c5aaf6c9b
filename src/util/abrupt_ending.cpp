#include "util/abrupt_ending.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "util/phpemu.h"
#include "util/temp_files.h"

namespace {

// What the output does when a signal or the budget alarm ends the run; set
// once before the handlers can run it.
void (*volatile output_on_interrupt)() = nullptr;
void (*volatile output_on_time_limit)() = nullptr;

// The running command is ended first so that it does not outlive the run
// or write into removed files; no allocation, no locks, no exit-time
// functions.
[[noreturn]] void end_now(void (*close_output)(), int status) {
  phpemu::kill_running_command();
  if (close_output) close_output();
  unlink_registered_files();
  _exit(status);
}

void on_termination_signal(int) {
  static const char msg[] = "*** Aborted\n";
  ssize_t r = write(STDERR_FILENO, msg, sizeof msg - 1);
  (void)r;
  end_now(output_on_interrupt, 1);
}

// The budget alarm found the budget used up twice: the main flow did not
// act on it, so the run ends here, as a run that reached its time limit.
void on_budget_used_up() { end_now(output_on_time_limit, 2); }

// The reader of our output went away (zivor ... | head): nothing more can be
// shown, so end quietly, without leaving the command or the files behind, and
// by the same signal, as a program without a handler would.
void on_broken_pipe(int signum) {
  phpemu::kill_running_command();
  unlink_registered_files();
  signal(signum, SIG_DFL);
  raise(signum);
}

}  // namespace

void set_output_closers(void (*on_interrupt)(), void (*on_time_limit)()) {
  output_on_interrupt = on_interrupt;
  output_on_time_limit = on_time_limit;
}

void install_abrupt_endings() {
  std::atexit(file_cleanup);
  phpemu::set_budget_ending(on_budget_used_up);
  struct sigaction sa {};
  sa.sa_handler = on_termination_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  for (int sig : {SIGINT, SIGHUP, SIGTERM}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler != SIG_IGN) sigaction(sig, &sa, nullptr);
  }
  struct sigaction old {};
  sigaction(SIGPIPE, nullptr, &old);
  if (old.sa_handler != SIG_IGN) signal(SIGPIPE, on_broken_pipe);
}
