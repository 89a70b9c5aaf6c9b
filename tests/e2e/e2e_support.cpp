/*
 * Runs the built zivor through the shell in three ways: synchronously through ztest::run, as a
 * forked background shell whose output goes to files in a scratch folder, or on a pseudo terminal
 * whose master end is read. Both process classes end any child still running in their destructor
 * with SIGKILL and reap it. Waits poll against a steady-clock deadline and turn statuses into one
 * number through status_of.
 */
#include "e2e/e2e_support.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iterator>
#include <thread>

namespace e2e {

namespace {

using clock_type = std::chrono::steady_clock;

// A normal exit gives its code, a signal gives 128 plus its number (SIGKILL gives 137), and
// anything else gives -1.
int status_of(int st) {
  if (WIFEXITED(st)) return WEXITSTATUS(st);
  if (WIFSIGNALED(st)) return 128 + WTERMSIG(st);
  return -1;
}

clock_type::time_point deadline(double secs) {
  return clock_type::now() +
         std::chrono::milliseconds(static_cast<long long>(secs * 1000));
}

void nap() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

}  // namespace

std::string zivor() { return ztest::q(ztest::zivor()); }

ztest::result run_zivor(const std::string& args, const std::string& stdin_text) {
  return ztest::run(zivor() + " " + args, stdin_text);
}

background::background(const std::string& setup, const std::string& args) {
  // exec makes zivor take over the shell's process, so pid_ is zivor's own and the signals sent to
  // it reach zivor.
  std::string cmd = setup + " exec " + zivor() + " " + args + " < /dev/null > " +
                    ztest::q(dir_.path() + "/out") + " 2> " + ztest::q(dir_.path() + "/err");
  pid_ = fork();
  if (pid_ == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    // _exit keeps the forked copy of the test from running exit handlers or flushing buffers it
    // shares with the parent.
    _exit(127);
  }
}

background::~background() {
  // status_ stays -1 until wait has reaped the child, so only a child that has not been reaped is
  // killed and collected here.
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int background::wait(double secs) {
  auto end = deadline(secs);
  while (status_ == -1) {
    int st;
    // Once reaped, the status is kept, and later calls return it without calling waitpid again.
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
      status_ = status_of(st);
      break;
    }
    if (clock_type::now() > end) return -1;
    nap();
  }
  return status_;
}

std::string background::out() const { return ztest::read_file(dir_.path() + "/out"); }
std::string background::err() const { return ztest::read_file(dir_.path() + "/err"); }

on_terminal::on_terminal(const std::string& args) {
  std::string cmd = "exec " + zivor() + " " + args;
  pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
  if (pid_ == 0) {
    execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
}

on_terminal::~on_terminal() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
}

void on_terminal::type(const std::string& text) {
  ssize_t r = write(master_, text.data(), text.size());
  (void)r;
}

int on_terminal::finish(double secs) {
  auto end = deadline(secs);
  char buf[4096];
  for (;;) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 50) > 0) {
      ssize_t n = read(master_, buf, sizeof buf);
      if (n > 0) {
        screen_.append(buf, n);
        continue;
      }
      // A read error or POLLHUP means the child's side of the terminal has closed.
      if (n < 0 || (p.revents & POLLHUP)) {
        // The terminal hung up: zivor has ended.
        int st;
        if (waitpid(pid_, &st, 0) == pid_) {
          pid_ = -1;
          return status_of(st);
        }
      }
    }
    int st;
    // The child ended before a hang-up was seen, so output still buffered is drained with
    // zero-timeout polls before returning.
    if (waitpid(pid_, &st, WNOHANG) == pid_) {
      pid_ = -1;
      pollfd p{master_, POLLIN, 0};
      while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
        ssize_t n = read(master_, buf, sizeof buf);
        if (n <= 0) break;
        screen_.append(buf, n);
      }
      return status_of(st);
    }
    if (clock_type::now() > end) return -1;
  }
}

std::string wait_for_file(const std::string& file, double secs) {
  auto end = deadline(secs);
  for (;;) {
    std::string text = ztest::read_file(file);
    // Waiting for a newline keeps a half-written first line from being returned.
    if (text.find('\n') != std::string::npos) return text;
    if (clock_type::now() > end) return "";
    nap();
  }
}

bool ended(const std::string& pid) {
  std::string stat = ztest::read_file("/proc/" + pid + "/stat");
  std::size_t close = stat.rfind(')');
  // The state follows ") " after the last ')', since the command name may itself hold parentheses.
  // For example, "42 (sh) Z ..." counts as ended, and a missing stat file counts as ended too.
  return stat.empty() || close == std::string::npos || stat.compare(close + 2, 1, "Z") == 0;
}

bool ended_within(const std::string& pid, double secs) {
  auto end = deadline(secs);
  while (!ended(pid)) {
    if (clock_type::now() > end) return false;
    nap();
  }
  return true;
}

}  // namespace e2e
