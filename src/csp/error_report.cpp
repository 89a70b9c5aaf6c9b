#include "csp/error_report.h"

#include <cstdio>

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

std::string error_lines(const std::string& file) {
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) return "";  // nothing was written there
  std::string text, line;
  int shown = 0, more = 0;
  while (read_line(fp, line)) {
    if (line.empty()) continue;
    if (shown < MAX_ERROR_LINES) {
      text += message_lines(line);
      ++shown;
    } else {
      ++more;
    }
  }
  std::fclose(fp);
  if (more) text += "***(" + std::to_string(more) + " more lines of messages)\n";
  return text;
}

}  // namespace

std::string run_messages(const std::string& out_file, const std::string& err_file) {
  std::string text = error_lines(err_file);
  if (FILE* fp = std::fopen(out_file.c_str(), "rb")) {
    std::string line;
    while (read_line(fp, line))
      if (line.compare(0, 3, "***") == 0) text += message_lines(line);
    std::fclose(fp);
  }
  return text;
}
