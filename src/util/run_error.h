// The typed error that ends a run early. Library code throws it; only main
// turns it into the ending: the message, the clean-up and the exit status.
#pragma once

#include <stdexcept>
#include <string>

// What failed.
enum class run_error_kind {
  command_line,  // options that cannot be used together, or a bad value
  failure,       // the input, a file or a tool failed; status 1 or the tool's own
  time_limit,    // the CPU-time budget is used up: status 2
  system,        // the machine refused what the run needs (a temporary file, a descriptor)
  internal,      // a fault of zivor itself
};

class run_error : public std::runtime_error {
 public:
  // An empty message: what failed was reported already, nothing more is said.
  run_error(run_error_kind kind, const std::string& message, int status)
      : std::runtime_error(message), kind_(kind), status_(status) {}

  run_error_kind kind() const { return kind_; }
  int status() const { return status_; }
  // The message belongs to the run's report (standard output, or the JSON
  // document's "Error"), or is a note on standard error.
  bool on_standard_error() const {
    return kind_ == run_error_kind::time_limit || kind_ == run_error_kind::system ||
           kind_ == run_error_kind::internal;
  }

 private:
  run_error_kind kind_;
  int status_;
};
