// The constraint problems of several answer sets solved side by side, each
// in a Prolog session of its own, their solutions gathered in memory until
// the caller prints them whole.
#pragma once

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
  // Up to size sessions; the work files receive the output of a failed run
  // for its error report, and what the Prolog system says goes to out.
  session_pool(const cmdline_params& p, int size, std::string TFILE1, std::string TFILE2,
               std::string CSP_MOD, message_out& out);
  ~session_pool();
  session_pool(const session_pool&) = delete;
  session_pool& operator=(const session_pool&) = delete;

  bool has_free_session() const;
  bool running() const;
  // Starts the program text of an answer set on a free session; its run
  // gathers at most wanted solutions (0: all of them) and is known by ticket.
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
  std::vector<std::unique_ptr<prolog_session_slot>> slots_;
  std::vector<std::unique_ptr<run>> runs_;  // per slot, the run in progress
  size_t next_ = 0;                         // the slot looked at first for a run's end
};
