// The run's CPU-time budget: measured over this process, its waited-for
// children and the Prolog sessions while they run, checked once a second by an
// alarm and around every timed command.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "util/phpemu.h"
#include "util/process_internals.h"
#include "util/run_error.h"

namespace phpemu {

namespace {

volatile sig_atomic_t cputime_limit = 0;
volatile sig_atomic_t error_on_timeout = 0;
// Set by the alarm when it finds the budget used up; the main flow acts on it
// at its next check, where leaving the process or raising is safe.
volatile sig_atomic_t timeout_pending = 0;
// The wall-clock limit of the run in seconds (0: none), counted from when it
// was set, and its message, made beforehand for the alarm to write.
volatile sig_atomic_t wall_limit = 0;
struct timespec wall_start {};
char wall_message[80] = "";
void (*budget_ending)() = nullptr;

void write_err(const char* s) {
  ssize_t r = write(STDERR_FILENO, s, std::strlen(s));
  (void)r;
}

bool budget_exhausted() { return get_total_cpu_secs() >= cputime_limit; }

// Whether the wall-clock limit has passed (clock_gettime is safe in a handler).
bool wall_limit_passed() {
  if (wall_limit <= 0) return false;
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec - wall_start.tv_sec >= wall_limit;
}

bool limit_reached() { return (cputime_limit > 0 && budget_exhausted()) || wall_limit_passed(); }

// Clock ticks per second of the times in /proc, read once the budget is set.
volatile long clock_ticks = 100;

// CPU time used so far in microseconds, measured as get_total_cpu_secs does,
// with the sessions' time added: a child that runs for the whole run would
// otherwise not count until its end.
long long total_cpu_usecs() {
  struct rusage self, children;
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &children);
  long long secs = self.ru_utime.tv_sec + self.ru_stime.tv_sec + children.ru_utime.tv_sec +
                   children.ru_stime.tv_sec;
  long long usecs = self.ru_utime.tv_usec + self.ru_stime.tv_usec + children.ru_utime.tv_usec +
                    children.ru_stime.tv_usec;
  long long sessions = 0;
  for (int i = 0; i < internal::MAX_SESSIONS; ++i) {
    pid_t session = static_cast<pid_t>(internal::session_pgids[i]);
    if (session > 0) sessions += process_cpu_usecs(session);
  }
  return secs * 1000000 + usecs + sessions;
}

}  // namespace

void set_error_on_timeout(bool error_on_timeout_l) { error_on_timeout = error_on_timeout_l; }

void set_budget_ending(void (*end_run)()) { budget_ending = end_run; }

// Async-signal-safe: only open, read and close, and no allocation. The
// user and system times are fields 14 and 15 of /proc/PID/stat, counted
// after the command name, which ends at the last ')'.
long long process_cpu_usecs(pid_t pid) {
  char path[32] = "/proc/";
  char digits[16];
  int n = 0;
  for (long v = pid; v > 0 && n < 15; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
  int at = 6;
  while (n > 0) path[at++] = digits[--n];
  std::memcpy(path + at, "/stat", 6);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char buf[1024];
  ssize_t got = read(fd, buf, sizeof buf - 1);
  close(fd);
  if (got <= 0) return 0;
  buf[got] = '\0';
  const char* p = std::strrchr(buf, ')');
  if (!p) return 0;
  // Field 3 (the state) follows ") "; fields 14 and 15 are 11 and 12 later.
  int field = 2;
  long long ticks = 0, value = 0;
  for (++p; *p; ++p) {
    if (*p == ' ') {
      if (field == 14 || field == 15) ticks += value;
      ++field;
      value = 0;
      if (field > 15) break;
    } else if (*p >= '0' && *p <= '9') {
      value = value * 10 + (*p - '0');
    }
  }
  return ticks * 1000000 / clock_ticks;
}

void set_cputime_limit(int cputime_l) {
  cputime_limit = cputime_l;
  if (cputime_l > 0) {
    long ticks = sysconf(_SC_CLK_TCK);
    if (ticks > 0) clock_ticks = ticks;
    signal(SIGALRM, alarm_function);
    alarm(1);
  }
}

bool budget_armed() { return cputime_limit > 0; }

void set_wall_clock_limit(int secs) {
  clock_gettime(CLOCK_MONOTONIC, &wall_start);
  std::snprintf(wall_message, sizeof wall_message, "***zivor: time limit of %d seconds reached\n",
                secs);
  wall_limit = secs;
  if (secs > 0) {
    signal(SIGALRM, alarm_function);
    alarm(1);
  }
}

long long get_total_cpu_usecs() { return total_cpu_usecs(); }

// Seconds and microseconds are summed separately; the division truncates.
int get_total_cpu_secs() { return static_cast<int>(total_cpu_usecs() / 1000000); }

long long cputime_left_usecs() {
  return static_cast<long long>(cputime_limit) * 1000000 - total_cpu_usecs();
}

int get_cputime_left() { return cputime_limit - get_total_cpu_secs(); }

int cputime_left_checked() {
  verify_cputime("");
  int left = get_cputime_left();
  if (left < 1) end_for_budget("");
  return left;
}

void verify_cputime(std::string cmd) {
  if (cputime_limit <= 0 && wall_limit <= 0) return;
  if (!timeout_pending && !limit_reached()) return;
  end_for_budget(cmd);
}

void act_on_budget_mark() {
  if (timeout_pending) verify_cputime("");
}

void end_for_budget(const std::string& cmd) {
  // The run is ending: the alarm must not end it a second time while it
  // cleans up.
  bool wall = wall_limit_passed();
  cputime_limit = 0;
  wall_limit = 0;
  timeout_pending = 0;
  alarm(0);
  std::string message;
  // The wall-clock limit always says why the run ended.
  if (wall)
    message = std::string(wall_message, std::strlen(wall_message) - 1);
  else if (!error_on_timeout)
    message = cmd.empty() ? "***zivor: timeout" : "***zivor: timeout while executing " + cmd;
  throw run_error(run_error_kind::time_limit, message, 2);
}

// The alarm only marks the budget as used up. If the main flow has not acted
// on the mark by the next alarm (it is busy in a long computation of its own),
// the budget's ending ends the run from here, doing only what is safe in a
// handler; without one the mark waits for the main flow.
void alarm_function(int) {
  int saved_errno = errno;
  if (limit_reached()) {
    if (timeout_pending && budget_ending) {
      if (wall_limit_passed())
        write_err(wall_message);
      else if (!error_on_timeout)
        write_err("***zivor: timeout\n");
      budget_ending();
    }
    timeout_pending = 1;
  }
  alarm(1);
  errno = saved_errno;
}

}  // namespace phpemu
