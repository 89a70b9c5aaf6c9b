#include "ruleparser/parser_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

int DEBUG_PARSE = 0;
int indent = 0;
std::vector<item_ptr> rsigs;
std::string curr_file;
FILE* reading_fp = nullptr;
char* buff_start = nullptr;
int to_read = 0;
int buffer_curr_line = 1;

namespace {

// Room behind the statement's characters for the terminating NUL and for
// the few characters of look-ahead that the recognizers take at end of input.
constexpr int BUFFER_SLACK = 8;

bool input_ended = false;
parser_exit_handler exit_handler = nullptr;

}  // namespace

statement_buffer::statement_buffer()
    : chars_(MAX_STATEMENT_LENGTH + BUFFER_SLACK, '\0'),
      saved_start_(buff_start),
      saved_to_read_(to_read) {
  buff_start = chars_.data();
  to_read = 0;
}

statement_buffer::~statement_buffer() {
  buff_start = saved_start_;
  to_read = saved_to_read_;
}

void begin_input(FILE* fp, const std::string& name) {
  reading_fp = fp;
  curr_file = name;
  buffer_curr_line = 1;
  to_read = 0;
  buff_start[0] = '\0';
  input_ended = false;
}

void drop_consumed(char* next) {
  const long consumed = next - buff_start;
  buffer_curr_line += static_cast<int>(std::count(buff_start, next, '\n'));
  std::memmove(buff_start, next, static_cast<size_t>(to_read - consumed));
  to_read -= static_cast<int>(consumed);
  buff_start[to_read] = '\0';
}

void make_char_available(const char* str, int pos) {
  const long k = (str - buff_start) + pos;
  while (k >= to_read) {
    if (to_read >= MAX_STATEMENT_LENGTH) {
      printf("ERROR!!! MAX STATEMENT LENGTH OF %d EXCEEDED!!\n", MAX_STATEMENT_LENGTH);
      parser_exit(1);
    }
    int c = input_ended ? EOF : fgetc(reading_fp);
    if (c == EOF) {
      input_ended = true;
      const long last = std::min<long>(k, MAX_STATEMENT_LENGTH + BUFFER_SLACK - 1);
      std::fill(buff_start + to_read, buff_start + last + 1, '\0');
      break;
    }
    buff_start[to_read++] = static_cast<char>(c);
  }
  buff_start[to_read] = '\0';
}

const char* error_position(const char* str) {
  static char message[MAX_POSITION_MESSAGE];
  const int line = buffer_curr_line + static_cast<int>(std::count(static_cast<const char*>(buff_start), str, '\n'));
  snprintf(message, sizeof message, "%s, line %d", curr_file.c_str(), line);
  return message;
}

void set_debug_parse(bool truth) { DEBUG_PARSE = truth ? 1 : 0; }

static void trace(const char* fmt, va_list ap) {
  if (!DEBUG_PARSE) return;
  printf("%*s", indent, "");
  vprintf(fmt, ap);
}

void IN(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  trace(fmt, ap);
  va_end(ap);
  indent += 2;
}

void OUT(const char* fmt, ...) {
  indent -= 2;
  va_list ap;
  va_start(ap, fmt);
  trace(fmt, ap);
  va_end(ap);
}

void parser_exit(int status) {
  if (exit_handler) exit_handler(status);
  exit(status);
}

void set_parser_exit_handler(parser_exit_handler handler) { exit_handler = handler; }

void reset_signatures() { rsigs.clear(); }
