#include "csp/run_lines.h"

#include <regex>
#include <sstream>

namespace {

// writeq never writes a line that ends in a bare full stop: no result line
// can be taken for it.
const char* const END_OF_SOLUTION = "++end_solution.";
const std::string CORE_LINE = "++core ";

}  // namespace

bool run_output::add(const std::string& line, bool from_error) {
  if (!from_error && line == END_OF_SOLUTION) return true;
  (from_error ? err_ : out_) += line + "\n";
  return false;
}

void run_output::clear() {
  out_.clear();
  err_.clear();
}

std::vector<std::string> run_output::core() const {
  std::vector<std::string> core;
  std::istringstream lines(out_);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, CORE_LINE.size(), CORE_LINE) == 0) core.push_back(line.substr(CORE_LINE.size()));
  return core;
}

bool end_of_run_line(const std::string& line, int& status) {
  // Any integer: a line the reader did not take for the end would leave the
  // session's run without an end.
  static const std::regex END_OF_RUN("\\+\\+end_run\\((-?[0-9]+)\\)\\.");
  std::smatch m;
  if (!std::regex_match(line, m, END_OF_RUN)) return false;
  // A value that no process ends with (halt/1 given a number out of
  // 0..255) is a failure all the same.
  const std::string digits = m[1];
  bool exit_status = digits[0] != '-' && digits.size() <= 3 && std::stoi(digits) <= 255;
  status = exit_status ? std::stoi(digits) : 1;
  return true;
}
