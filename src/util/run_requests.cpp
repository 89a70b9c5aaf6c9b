/*
 * Turns a run request into one line of tab-separated values and back, and an exit status into a
 * "status N" line and back. Requests carry the output file first and then the arguments; a line
 * whose first value is empty reads as no request.
 */
#include "util/run_requests.h"

#include <stdexcept>

namespace {

// Values are separated by tabs: file names and options hold blanks far more
// often than tabs, and none that sorvane sends holds a tab.
const char SEPARATOR = '\t';

}  // namespace

// Output file "out.txt" with arguments "-n" and "3" gives "out.txt\t-n\t3\n". A value that is
// empty or holds a tab or line feed is refused, since it would split or vanish when read back.
std::string request_line(const run_request& r) {
  std::string line;
  std::vector<std::string> values{r.output_file};
  values.insert(values.end(), r.args.begin(), r.args.end());
  for (const auto& v : values) {
    if (v.empty() || v.find_first_of("\t\n") != std::string::npos)
      throw std::invalid_argument("a request cannot carry the value '" + v + "'");
    line += (line.empty() ? "" : std::string(1, SEPARATOR)) + v;
  }
  return line + "\n";
}

std::optional<run_request> parse_request_line(const std::string& line) {
  std::vector<std::string> values;
  size_t from = 0;
  for (;;) {
    size_t tab = line.find(SEPARATOR, from);
    // With no tab left, the length npos takes the rest of the line.
    values.push_back(line.substr(from, tab == std::string::npos ? tab : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  // values always has at least one entry, so an empty line gives nullopt here.
  if (values[0].empty()) return std::nullopt;
  return run_request{values[0], std::vector<std::string>(values.begin() + 1, values.end())};
}

std::string status_line(int status) { return "status " + std::to_string(status) + "\n"; }

std::optional<int> parse_status_line(const std::string& line) {
  const std::string prefix = "status ";
  // At most three digits are accepted, so stoi never sees more than 999.
  if (line.compare(0, prefix.size(), prefix) != 0 || line.size() == prefix.size() ||
      line.find_first_not_of("0123456789", prefix.size()) != std::string::npos ||
      line.size() > prefix.size() + 3)
    return std::nullopt;
  return std::stoi(line.substr(prefix.size()));
}
