#include "csp/error_report.h"

#include <cstdio>
#include <sstream>

#include "csp/constraint_places.h"
#include "util/files.h"

namespace {

const std::string IN_CONSTRAINT = "***in constraint: ";

// A message line; the line that names the constraint of an error is
// followed by the place where the user wrote that constraint, and its text
// there, when the pre-parse of this run knows it.
std::string message_lines(const std::string& line) {
  std::string text = line + "\n";
  if (line.compare(0, IN_CONSTRAINT.size(), IN_CONSTRAINT) != 0) return text;
  auto origin = find_constraint_place(line.substr(IN_CONSTRAINT.size()));
  if (!origin) return text;
  return text + "***written at " + origin->file + ":" + std::to_string(origin->line) + ":" +
         std::to_string(origin->column) + ": " + origin->text + "\n";
}

// A Prolog error is a few lines; anything longer is cut so that a runaway
// message cannot bury the report.
const int MAX_ERROR_LINES = 20;

std::string error_lines(const std::string& err) {
  std::istringstream lines(err);
  std::string text, line;
  int shown = 0, more = 0;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    if (shown < MAX_ERROR_LINES) {
      text += message_lines(line);
      ++shown;
    } else {
      ++more;
    }
  }
  if (more) text += "***(" + std::to_string(more) + " more lines of messages)\n";
  return text;
}

// The text of a file; empty when nothing was written there.
std::string text_of(const std::string& file) {
  std::string text;
  read_whole_file(file, text);
  return text;
}

}  // namespace

std::string run_messages(const std::string& out_file, const std::string& err_file) {
  return run_message_text(text_of(out_file), text_of(err_file));
}

std::string run_message_text(const std::string& out, const std::string& err) {
  std::string text = error_lines(err);
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line))
    if (line.compare(0, 3, "***") == 0) text += message_lines(line);
  return text;
}
