// A program that keeps running for several conversations.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/line_reader.h"
#include "util/phpemu.h"
#include "util/process_internals.h"

namespace phpemu {

using namespace internal;

// The readers keep what follows the end of one conversation for the next;
// the handlers they start with take nothing. Each session has a slot of its
// own for its process group.
struct session::impl : lasting_command {
  running_stages stages{1};
  int slot = -1;
  int in = -1, out = -1, err = -1;
  line_handler none = [](const std::string&, bool) { return exchange_reply{}; };
  line_reader out_lines{none, false, &in};
  line_reader err_lines{none, true, &in};
  // The conversation in progress: its handler, what --debug-exec shows of
  // it, and which streams are still open.
  line_handler on_line = none;
  std::string shown;
  bool talking = false, out_open = true, err_open = true;
  // The line that ends a run's standard error, and how many of them the
  // conversation has yet to read there.
  std::string err_end;
  int err_ends_left = 0;
  line_handler err_handler = [this](const std::string& line, bool from_error) {
    if (err_end.empty() || line != err_end) return on_line(line, from_error);
    exchange_reply reply;
    reply.done = --err_ends_left == 0;
    return reply;
  };

  impl() {
    for (int i = 0; i < MAX_SESSIONS && slot < 0; ++i)
      if (!claimed()[i]) slot = i;
    if (slot < 0) throw std::runtime_error("***Too many Prolog sessions. Aborting.");
    claimed()[slot] = true;
  }
  ~impl() override {
    stop();
    claimed()[slot] = false;
  }

  static bool* claimed() {
    static bool slots[MAX_SESSIONS] = {};
    return slots;
  }
  volatile sig_atomic_t& pgid_slot() { return session_pgids[slot]; }

  void stop() override {
    if (!stages.all_reaped()) stages.kill_all();
    for (int* fd : {&in, &out, &err}) {
      if (*fd >= 0) close(*fd);
      *fd = -1;
    }
    stages.wait_all(false);
    pgid_slot() = 0;
  }

  // Whether fd has something to read (or its end) now.
  static bool readable_now(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }

  // The streams still open of a conversation in progress.
  void add_open_streams(std::vector<pollfd>& fds) const {
    if (!talking) return;
    if (err_open) fds.push_back(pollfd{err, POLLIN, 0});
    if (out_open) fds.push_back(pollfd{out, POLLIN, 0});
  }

  void begin(const line_handler& handler, int runs) {
    on_line = handler;
    err_ends_left = runs;
    out_lines.restart(on_line);
    err_lines.restart(err_handler);
    talking = true;
    out_open = true;
    // The lines kept from before come first.
    err_lines.take("", 0);
    out_lines.take("", 0);
  }

  // Hands what both streams hold now to their readers; true once the
  // standard output's reader is done or both streams have ended.
  bool step() {
    // The standard error first: what was written there before a line of
    // the standard output belongs to the part of the conversation before it.
    if (!out_lines.done() && err_open) err_open = read_some(err, err_lines);
    if (!out_lines.done() && out_open) out_open = read_some(out, out_lines);
    return out_lines.done() || (!out_open && !err_open);
  }

  // Ends the conversation: what the standard error holds until the reply
  // that ended it (or until its last run's end there) goes with it.
  bool finish() {
    bool done = out_lines.done();
    while (done && err_open && !err_lines.done() && readable_now(err))
      err_open = read_some(err, err_lines);
    out_lines.restart(none);
    err_lines.restart(none);
    talking = false;
    return done;
  }

  // Hands the lines of both streams to their readers until the conversation
  // is over.
  void talk_to_the_end() {
    while (!step()) {
      std::vector<pollfd> fds;
      add_open_streams(fds);
      if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) break;
    }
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

session::session(const command& c, std::string err_end) : impl_(std::make_unique<impl>()) {
  impl_->err_end = std::move(err_end);
  flush_standard_streams();
  int in_pair[2] = {-1, -1}, out_pipe[2] = {-1, -1}, err_pipe[2] = {-1, -1};
  bool made = socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in_pair) == 0 &&
              pipe2(out_pipe, O_CLOEXEC) == 0 && pipe2(err_pipe, O_CLOEXEC) == 0;
  echo("Exec: ", c.shown());
  bool started = made && impl_->stages.start({c}, in_pair[1], out_pipe[1], err_pipe[1], false,
                                             &impl_->pgid_slot());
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

// The program may use what it has used so far and what is left of the
// budget; only the soft limit is set (the kernel then sends SIGXCPU), so
// that it can be raised again for the next conversation. The limit lies
// half a second or more past the budget's end: when the signal comes, the
// budget is used up by any count, and the run ends for the budget rather
// than for the error the program may report on the signal.
void limit_cpu(pid_t pid) {
  cputime_left_checked();
  struct rlimit cpu;
  if (prlimit(pid, RLIMIT_CPU, nullptr, &cpu) != 0) return;
  long long until = process_cpu_usecs(pid) + cputime_left_usecs();
  cpu.rlim_cur = static_cast<rlim_t>((until + 500000) / 1000000 + 1);
  if (cpu.rlim_max != RLIM_INFINITY && cpu.rlim_cur > cpu.rlim_max) cpu.rlim_cur = cpu.rlim_max;
  prlimit(pid, RLIMIT_CPU, &cpu, nullptr);
}

bool session::talk(const std::string& opening, const std::string& shown,
                   const line_handler& on_line) {
  begin(opening, shown, on_line);
  impl_->talk_to_the_end();
  return finish();
}

void session::begin(const std::string& opening, const std::string& shown,
                    const line_handler& on_line, int runs) {
  impl& s = *impl_;
  if (budget_armed() && !s.stages.all_reaped()) limit_cpu(s.stages.pgid());
  flush_standard_streams();
  echo("Exec: ", shown);
  s.shown = shown;
  send_quietly(s.in, opening);
  s.begin(on_line, runs);
}

void session::send_ahead(const std::string& text) { send_quietly(impl_->in, text); }

bool session::step() { return impl_->step(); }

bool session::finish() {
  bool done = impl_->finish();
  echo("Done: ", impl_->shown);
  if (done && budget_armed()) verify_cputime(impl_->shown);
  return done;
}

void session::wait_for_any(const std::vector<session*>& sessions) {
  std::vector<pollfd> fds;
  for (const session* s : sessions) s->impl_->add_open_streams(fds);
  if (fds.empty()) return;
  if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
    throw std::runtime_error(std::string("***Cannot wait for the Prolog sessions: ") +
                             std::strerror(errno) + ". Aborting.");
}

int session::end(const line_handler& on_line) {
  impl& s = *impl_;
  if (s.in >= 0) close(s.in);
  s.in = -1;
  s.begin(on_line, -1);  // no run's end ends it: every line until the end
  s.talk_to_the_end();
  s.talking = false;
  s.out_lines.restart(s.none);
  s.err_lines.restart(s.none);
  return ended_status();
}

int session::ended_status() {
  // Its time counts in this process's children once it has been waited for.
  impl_->pgid_slot() = 0;
  impl_->stages.wait_all(false);
  return timed_exit_statuses(impl_->stages.statuses(), "the Prolog session")[0];
}

}  // namespace phpemu
