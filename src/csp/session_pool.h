// The constraint problems of several answer sets solved side by side, each
// in a Prolog session of its own, their solutions gathered in memory until
// the caller prints them whole.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "csp/prolog_session_slot.h"
#include "util/cmdline_params.h"
#include "util/message_out.h"

// What the run of an answer set's program gave.
struct gathered_solutions {
  std::vector<std::string> outputs;  // the output of each solution, in order
  std::vector<std::string> core;     // when there was none: the atoms of a core, if found
};

class session_pool {
 public:
  // Up to size sessions, each with up to depth runs: the one in progress
  // and those sent ahead to wait behind it, so that the session goes from
  // one run to the next without waiting for this process. A run is sent
  // ahead only behind runs that give all their solutions without being
  // asked for each (those that start wanting all of them). The work files
  // receive the output of a failed run for its error report, and what the
  // Prolog system says goes to out.
  session_pool(const cmdline_params& p, int size, int depth, std::string TFILE1,
               std::string TFILE2, std::string CSP_MOD, message_out& out);
  ~session_pool();
  session_pool(const session_pool&) = delete;
  session_pool& operator=(const session_pool&) = delete;

  bool has_room() const;
  bool running() const;
  // Starts the program text of an answer set on a session with room, an
  // idle one first; its run gathers at most wanted solutions (0: all of
  // them) and is known by ticket.
  void start(int ticket, const std::string& program, int wanted);
  // Waits until a run ends and returns its ticket, with what it gave in
  // result. A run that fails or runs out of time ends the whole run as in
  // a single session.
  int wait_for_a_run(gathered_solutions& result);
  // Ends the runs in progress and their sessions: their work is not wanted.
  void discard_runs();
  // Ends the sessions, which must be idle; one that fails raises its error.
  void end();

 private:
  struct run;
  cmdline_params p_;
  std::string TFILE1_, TFILE2_, CSP_MOD_;
  message_out& out_;
  int depth_;
  std::vector<std::unique_ptr<prolog_session_slot>> slots_;
  // Per slot, the run in progress, then those sent ahead.
  std::vector<std::deque<std::unique_ptr<run>>> runs_;
  size_t next_ = 0;  // the slot looked at first for a run's end

  // Whether slot i can take another run.
  bool room_in(size_t i) const;
  // Sends the runs of slot i that wait to a new session (the last one
  // ended with the run before them).
  void send_again(size_t i);
};
