#include "csp/error_report.h"

#include <cstdio>

#include "util/files.h"

namespace {

// A Prolog error is a few lines; anything longer is cut so that a runaway
// message cannot bury the report.
const int MAX_ERROR_LINES = 20;

void print_error_lines(const std::string& file) {
  FILE* fp = std::fopen(file.c_str(), "rb");
  if (!fp) return;  // nothing was written there
  std::string line;
  int shown = 0, more = 0;
  while (read_line(fp, line)) {
    if (line.empty()) continue;
    if (shown < MAX_ERROR_LINES) {
      std::printf("%s\n", line.c_str());
      ++shown;
    } else {
      ++more;
    }
  }
  std::fclose(fp);
  if (more) std::printf("***(%d more lines of messages)\n", more);
}

}  // namespace

void print_run_messages(const std::string& out_file, const std::string& err_file) {
  std::fflush(stdout);
  print_error_lines(err_file);
  std::fflush(stdout);
  my_grep_startsWith("***", out_file, 0, false, true);
  std::fflush(stdout);
}
