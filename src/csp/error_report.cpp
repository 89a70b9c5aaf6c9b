#include "csp/error_report.h"

#include <cstdio>
#include <sstream>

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

// Prints the lines of text that err says (all but empty lines, at most a
// screenful) or the "***" lines of an output; returns whether there was any.
bool print_lines(const std::string& text, bool err) {
  std::istringstream lines(text);
  std::string line;
  int shown = 0, more = 0;
  while (std::getline(lines, line)) {
    if (err ? line.empty() : line.compare(0, 3, "***") != 0) continue;
    if (!err || shown < MAX_ERROR_LINES) {
      print_message_line(line);
      ++shown;
    } else {
      ++more;
    }
  }
  if (more) std::printf("***(%d more lines of messages)\n", more);
  return shown > 0;
}

// The text of a file; empty when nothing was written there.
std::string text_of(const std::string& file) {
  std::string text;
  read_whole_file(file, text);
  return text;
}

}  // namespace

bool print_run_messages(const std::string& out_file, const std::string& err_file) {
  return print_run_message_text(text_of(out_file), text_of(err_file));
}

bool print_run_message_text(const std::string& out, const std::string& err) {
  std::fflush(stdout);
  bool printed = print_lines(err, true);
  printed = print_lines(out, false) || printed;
  std::fflush(stdout);
  return printed;
}
