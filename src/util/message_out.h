// Where code below the output sinks sends text for the run's report on
// standard output while the run goes on (the Prolog system's output when it
// is asked for): the run's output sink, handed down by the driver.
#pragma once

#include <string>

class message_out {
 public:
  virtual ~message_out() = default;
  // Text of the run's report that is no solution, passed through as it
  // stands (whole lines).
  virtual void message(const std::string& text) = 0;
};
