#include "csp/error_report.h"

#include <cstdio>

#include "csp/constraint_places.h"
#include "util/files.h"

namespace {

const std::string IN_CONSTRAINT = "***in constraint: ";

// Prints a message line; the line that names the constraint of an error is
// followed by the place where the user wrote that constraint, and its text
// there, when the pre-parse of this run knows it.
void print_message_line(const std::string& line) {
  std::printf("%s\n", line.c_str());
  if (line.compare(0, IN_CONSTRAINT.size(), IN_CONSTRAINT) != 0) return;
  auto origin = find_constraint_place(line.substr(IN_CONSTRAINT.size()));
  if (!origin) return;
  std::printf("***written at %s:%d:%d: %s\n", origin->file.c_str(), origin->line, origin->column,
              origin->text.c_str());
}

// A Prolog error is a few lines; anything longer is cut so that a runaway
// message cannot bury the report.
const int MAX_ERROR_LINES = 20;

// Returns whether there was any line.
bool print_error_lines(const std::string& file) {
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) return false;  // nothing was written there
  std::string line;
  int shown = 0, more = 0;
  while (read_line(fp, line)) {
    if (line.empty()) continue;
    if (shown < MAX_ERROR_LINES) {
      print_message_line(line);
      ++shown;
    } else {
      ++more;
    }
  }
  std::fclose(fp);
  if (more) std::printf("***(%d more lines of messages)\n", more);
  return shown > 0;
}

}  // namespace

bool print_run_messages(const std::string& out_file, const std::string& err_file) {
  std::fflush(stdout);
  bool printed = print_error_lines(err_file);
  std::fflush(stdout);
  if (FILE* fp = std::fopen(out_file.c_str(), "rb")) {
    std::string line;
    while (read_line(fp, line)) {
      if (line.compare(0, 3, "***") != 0) continue;
      print_message_line(line);
      printed = true;
    }
    std::fclose(fp);
  }
  std::fflush(stdout);
  return printed;
}
