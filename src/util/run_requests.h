// The requests of a solver that serves one run after another (zivor --serve,
// started once by sorvane): each request is one line naming the file that
// the run's output goes to and the run's arguments; each answer is one line
// holding the run's exit status.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct run_request {
  std::string output_file;
  std::vector<std::string> args;
};

// The request line, with its line feed. Raises std::invalid_argument for a
// value that cannot stand in a line (a tab or a line feed) or an empty one.
std::string request_line(const run_request& r);

// The request of a line read without its line feed; nullopt for a line that
// is no request (no output file).
std::optional<run_request> parse_request_line(const std::string& line);

// The answer line of an exit status, with its line feed, and the status of
// an answer line; nullopt for a line that holds no status.
std::string status_line(int status);
std::optional<int> parse_status_line(const std::string& line);
