// Running the built zivor as a process: synchronously, in the background
// (to send it signals), or on a pseudo terminal; and the temporary files it
// may leave.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>

#include "support/run.h"

namespace e2e {

// The built zivor with its helpers folder, quoted for the shell.
std::string zivor();

// Runs "zivor ARGS" through the shell; stdin_text feeds standard input.
ztest::result run_zivor(const std::string& args, const std::string& stdin_text = "");

using ztest::new_temp_files;

// A shell command running in the background with its output in files.
class background {
 public:
  // setup is shell text run before "exec zivor ARGS" (for example a trap).
  background(const std::string& setup, const std::string& args);
  ~background();
  pid_t pid() const { return pid_; }
  // Waits at most secs for the process to end; its status (as ztest::result
  // counts it) or -1 on a time-out.
  int wait(double secs);
  std::string out() const;
  std::string err() const;

 private:
  ztest::scratch_dir dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// zivor on a pseudo terminal that is its controlling terminal.
class on_terminal {
 public:
  explicit on_terminal(const std::string& args);
  ~on_terminal();
  void type(const std::string& text);
  // Reads everything the terminal shows until zivor ends or secs pass;
  // returns its status, or -1 on a time-out.
  int finish(double secs);
  const std::string& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
};

// Waits up to secs for file to exist and hold a line; returns its text.
std::string wait_for_file(const std::string& file, double secs);
// Whether the process pid has ended (a zombie counts as ended).
bool ended(const std::string& pid);
bool ended_within(const std::string& pid, double secs);

}  // namespace e2e
