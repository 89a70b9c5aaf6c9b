// Temporary-file registry, clean-up at exit and on SIGINT, SIGHUP, SIGTERM
// and a broken output pipe.
#include "util/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "util/files.h"
#include "util/phpemu.h"

std::vector<std::string> ALL_FILES;

namespace {
// What the output does when a signal or the budget alarm ends the run; set
// once before the handlers can run it.
void (*volatile output_on_interrupt)() = nullptr;
void (*volatile output_on_time_limit)() = nullptr;

constexpr int MAX_STAGE_FILES = 4;
char stage_paths[MAX_STAGE_FILES][4096];
volatile sig_atomic_t stage_count = 0;

void unlink_stage_files() {
  for (int i = 0; i < stage_count; ++i) unlink(stage_paths[i]);
}
}  // namespace

std::string registered_tmpfname(const std::string& tmpl) {
  ALL_FILES.push_back(phpemu::tmpfname(tmpl));
  return ALL_FILES.back();
}

void file_cleanup() {
  rm_all_files(ALL_FILES);
  unlink_stage_files();
}

std::string stage_tmpfname(const std::string& tmpl) {
  std::string f = phpemu::tmpfname(tmpl);
  int n = stage_count;
  if (n < MAX_STAGE_FILES && f.size() < sizeof stage_paths[0]) {
    // The path is complete before the count shows it to a handler.
    f.copy(stage_paths[n], f.size());
    stage_paths[n][f.size()] = '\0';
    stage_count = n + 1;
  }
  return f;
}

void release_stage_files() { stage_count = 0; }

void unlink_registered_files() {
  for (const auto& f : ALL_FILES) unlink(f.c_str());
  unlink_stage_files();
}

// Runs at any interruption point: one write, unlink, _exit; no allocation,
// no locks, no exit-time functions. The running command is ended first so
// that it does not outlive the run or write into removed files.
void sig_termination_handler(int) {
  phpemu::kill_running_command();
  static const char msg[] = "*** Aborted\n";
  ssize_t r = write(STDERR_FILENO, msg, sizeof msg - 1);
  (void)r;
  if (output_on_interrupt) output_on_interrupt();
  unlink_registered_files();
  _exit(1);
}

namespace {
// The budget alarm ends the run by itself: the output, if it needs to, is
// closed as a run that reached its time limit.
void budget_abort_cleanup() {
  if (output_on_time_limit) output_on_time_limit();
  unlink_registered_files();
}
}  // namespace

// The reader of our output went away (zivor ... | head): nothing more can be
// shown, so end quietly, without leaving the command or the files behind, and
// by the same signal, as a program without a handler would.
void sig_broken_pipe_handler(int signum) {
  phpemu::kill_running_command();
  unlink_registered_files();
  signal(signum, SIG_DFL);
  raise(signum);
}

void set_output_closers(void (*on_interrupt)(), void (*on_time_limit)()) {
  output_on_interrupt = on_interrupt;
  output_on_time_limit = on_time_limit;
}

void setup_termination_traps() {
  std::atexit(file_cleanup);
  phpemu::set_abort_cleanup(budget_abort_cleanup);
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
