/*
 * Holds the rule parser's global state: the statement buffer with the line and column where it
 * starts, the table of input names, the collected error messages and the trace indentation.
 * statement_buffer installs an empty buffer on construction and restores the previous one on
 * destruction, so buffers nest. load then points buff_start at its copy of the text, which
 * position_in_buffer uses to turn a pointer into a line and column for report_syntax_error. IN and
 * OUT must be paired to keep the trace indentation balanced.
 */
#include "ruleparser/parser_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "util/input_names.h"

int DEBUG_PARSE = 0;
int indent = 0;
std::vector<item_ptr> rsigs;
std::string curr_file;
char* buff_start = nullptr;
int to_read = 0;
int buffer_curr_line = 1;
int buffer_curr_col = 1;
std::vector<std::string> source_files;

namespace {

// Room behind the statement's characters for the terminating NUL and for
// the few characters of look-ahead that the recognizers take at its end.
constexpr int BUFFER_SLACK = 8;

// Stands in while no statement is loaded; it is all NULs, so any look-ahead reads NUL.
char empty_statement[BUFFER_SLACK] = {};
int buffer_file = -1;
int error_count = 0;
std::string error_lines;

}  // namespace

int add_source_file(const std::string& name) {
  // Names are appended even when already present, so each call yields a new index.
  source_files.push_back(shown_input_name(name));
  return static_cast<int>(source_files.size()) - 1;
}

statement_buffer::statement_buffer() : saved_start_(buff_start), saved_to_read_(to_read) {
  buff_start = empty_statement;
  to_read = 0;
}

statement_buffer::~statement_buffer() {
  buff_start = saved_start_;
  to_read = saved_to_read_;
}

void statement_buffer::load(const std::string& text, int file, int line, int col) {
  // Each load reallocates chars_, so buff_start must be re-read after it; the slack keeps
  // buff_start[to_read] and the next few characters NUL.
  chars_.assign(text.size() + BUFFER_SLACK, '\0');
  std::copy(text.begin(), text.end(), chars_.begin());
  buff_start = chars_.data();
  to_read = static_cast<int>(text.size());
  buffer_file = file;
  // An index outside the table, such as -1, leaves curr_file empty.
  curr_file = file >= 0 && file < static_cast<int>(source_files.size()) ? source_files[file] : "";
  buffer_curr_line = line;
  buffer_curr_col = col;
}

int current_source_file() { return buffer_file; }

text_position position_after(text_position at, const char* from, const char* to) {
  for (; from < to; ++from) {
    if (*from == '\n') {
      ++at.line;
      at.col = 1;
    } else {
      ++at.col;
    }
  }
  return at;
}

text_lines::text_lines(const std::string& text, text_position start) : line_starts_{0}, start_(start) {
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n') line_starts_.push_back(static_cast<int>(k) + 1);
}

text_position text_lines::at(int offset) const {
  // Negative offsets are clamped to 0 and give the start position.
  offset = std::max(offset, 0);
  const size_t line = static_cast<size_t>(
      std::upper_bound(line_starts_.begin(), line_starts_.end(), offset) - line_starts_.begin() - 1);
  // Only the first line is offset by start_.col; for text "ab\ncd" starting at {5,3}, offset 1
  // gives {5,4} and offset 4 gives {6,2}.
  const int col = line == 0 ? start_.col + offset : offset - line_starts_[line] + 1;
  return {start_.line + static_cast<int>(line), col};
}

text_position position_in_buffer(const char* str) {
  // A pointer before the buffer start counts as the start itself.
  return position_after({buffer_curr_line, buffer_curr_col}, buff_start, std::max<const char*>(buff_start, str));
}

void report_error(int file, text_position at, const std::string& message) {
  // An unknown file index is printed as "-".
  const std::string name = file >= 0 && file < static_cast<int>(source_files.size()) ? source_files[file] : "-";
  error_lines += name + ":" + std::to_string(at.line) + ":" + std::to_string(at.col) +
                 ": error: " + message + "\n";
  ++error_count;
}

void report_syntax_error(const char* str, const std::string& message) {
  report_error(buffer_file, position_in_buffer(str), message);
}

int parse_errors() { return error_count; }

const std::string& parse_error_lines() { return error_lines; }

void reset_parse_errors() {
  error_count = 0;
  error_lines.clear();
}

void set_debug_parse(bool truth) { DEBUG_PARSE = truth ? 1 : 0; }

static void trace(const char* fmt, va_list ap) {
  if (!DEBUG_PARSE) return;
  fprintf(stderr, "%*s", indent, "");
  vfprintf(stderr, fmt, ap);
}

void IN(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  trace(fmt, ap);
  va_end(ap);
  // Indenting after the trace and unindenting before it in OUT aligns each closing line with its
  // opening one.
  indent += 2;
}

void OUT(const char* fmt, ...) {
  indent -= 2;
  va_list ap;
  va_start(ap, fmt);
  trace(fmt, ap);
  va_end(ap);
}

void reset_signatures() { rsigs.clear(); }
