// Search-state files: the denial lines, the delimiter line, then (when the run
// stopped inside the constraint solutions of an answer set) the skip_solution
// facts of the solutions already printed for it.
#include "asp/search_state.h"

#include <cstdio>
#include <string>

#include "util/files.h"

const char* const state_delim = "+-+-+-+-";

namespace {

FILE* open_or_raise(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

void write_line(FILE* out, const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
}

}  // namespace

void store_search_state(std::string SEARCH_STATE, std::string PREV_ASP_MODELS,
                        std::string CP_SOLS, bool csp_state_valid) {
  FILE* out = open_or_raise(SEARCH_STATE, "wb");
  try {
    myreadfile(PREV_ASP_MODELS, out);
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
  } catch (...) {
    std::fclose(out);
    throw;
  }
  std::fclose(out);
}

void load_search_state_asp(std::string SEARCH_STATE, std::string PREV_ASP_MODELS) {
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  FILE* out = std::fopen(PREV_ASP_MODELS.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    open_err(PREV_ASP_MODELS);
  }
  std::string line;
  while (read_line(in, line) && line != state_delim) write_line(out, line);
  std::fclose(in);
  std::fclose(out);
}

void append_search_state_csp(std::string SEARCH_STATE, std::string CP_SOLS) {
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  FILE* out = std::fopen(CP_SOLS.c_str(), "ab");
  if (!out) {
    std::fclose(in);
    open_err(CP_SOLS);
  }
  std::string line;
  bool past_delimiter = false;
  while (read_line(in, line)) {
    if (past_delimiter)
      write_line(out, line);
    else
      past_delimiter = line == state_delim;
  }
  std::fclose(in);
  std::fclose(out);
}
