// The lines that a run of the execution program writes, read as they come:
// the output of each solution up to the line that ends it, the lines that
// name a core, and in a session the line that ends the run.
#pragma once

#include <string>
#include <vector>

// The output of a run since its last solution, its standard error and its
// standard output apart.
class run_output {
 public:
  // Adds a line (without its line feed). True for the line that ends a
  // solution, "++end_solution." on the standard output, which is not kept:
  // the output since the last solution is then that solution's.
  bool add(const std::string& line, bool from_error);
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  // As the files of a run hold it: the standard error, then the standard output.
  std::string merged() const { return err_ + out_; }
  void clear();
  // The atoms of the constraints of a core: each "++core " line of the
  // standard output names one.
  std::vector<std::string> core() const;

 private:
  std::string out_, err_;
};

// The line of a session that ends the run of a program, "++end_run(S).";
// status receives S, the status that the program's own process would have
// ended with, or 1 when S is no exit status (out of 0..255).
bool end_of_run_line(const std::string& line, int& status);
