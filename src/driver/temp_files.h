// The registry of the run's temporary files, the exit-time clean-up and the
// termination-signal handler.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// Every temporary file of the run, in the order made; filled at start-up and
// never changed afterwards, so signal handlers may read it.
extern std::vector<std::string> ALL_FILES;

// Thrown to leave input preparation at once for the end-of-run report.
class shortcut_exception : public std::runtime_error {
 public:
  explicit shortcut_exception(const std::string& msg) : std::runtime_error(msg) {}
};

void setup_termination_traps();
void file_cleanup();
void sig_termination_handler(int signum);
void sig_broken_pipe_handler(int signum);

// Removes the registered files using only async-signal-safe calls.
void unlink_registered_files();
