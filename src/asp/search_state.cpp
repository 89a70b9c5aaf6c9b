// Search-state files: the denial lines, the delimiter line, then (when the run
// stopped inside the constraint solutions of an answer set) the skip_solution
// facts of the solutions already printed for it.
#include "asp/search_state.h"

#include <cstdio>
#include <memory>
#include <string>

#include "util/files.h"

const char* const state_delim = "+-+-+-+-";

namespace {

FILE* open_or_raise(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

void write_line(output_file& out, const std::string& line) { out.put(line + "\n"); }

}  // namespace

void store_search_state(std::string SEARCH_STATE, std::string PREV_ASP_MODELS,
                        std::string CP_SOLS, bool csp_state_valid) {
  output_file out(SEARCH_STATE, output_file::replace);
  out.copy(PREV_ASP_MODELS);
  write_line(out, state_delim);
  if (csp_state_valid) {
    FILE* in = open_or_raise(CP_SOLS, "rb");
    std::string line;
    bool found = false;
    while (read_line(in, line)) {
      found = found || startsWith(line, "skip_solution([");
      if (found) write_line(out, line);
    }
    std::fclose(in);
  }
  out.close();
}

void load_search_state_asp(std::string SEARCH_STATE, std::string PREV_ASP_MODELS) {
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, std::fclose);
  output_file out(PREV_ASP_MODELS, output_file::replace);
  std::string line;
  while (read_line(in, line) && line != state_delim) write_line(out, line);
  out.close();
}

void append_search_state_csp(std::string SEARCH_STATE, std::string CP_SOLS) {
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, std::fclose);
  output_file out(CP_SOLS, output_file::append);
  std::string line;
  bool past_delimiter = false;
  while (read_line(in, line)) {
    if (past_delimiter)
      write_line(out, line);
    else
      past_delimiter = line == state_delim;
  }
  out.close();
}
