// Global state of the rule parser: the statement buffer with its lazy
// byte-by-byte reading, the input being read, the collected signatures, the
// position messages, the trace and the way fatal errors end the process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ruleparser/parse_tree.h"

extern int DEBUG_PARSE;                  // trace the recognizers when non-zero
extern int indent;                       // current indentation of the trace
extern std::vector<item_ptr> rsigs;      // signatures from "#sig" directives, in order read
extern std::string curr_file;            // name of the input, or "<standard input>"
extern FILE* reading_fp;                 // the stream being read
extern char* buff_start;                 // the statement buffer
extern int to_read;                      // characters held in the buffer; buff_start[to_read] is NUL
extern int buffer_curr_line;             // line of the first character of the buffer

// Owns a statement buffer and points buff_start at it while it lives; the
// previous buffer is restored afterwards.
class statement_buffer {
 public:
  statement_buffer();
  ~statement_buffer();
  statement_buffer(const statement_buffer&) = delete;
  statement_buffer& operator=(const statement_buffer&) = delete;

 private:
  std::vector<char> chars_;
  char* saved_start_;
  int saved_to_read_;
};

// Starts reading a new input: empty buffer, line 1.
void begin_input(FILE* fp, const std::string& name);
// Drops the buffered text before `next` (the consumed statement), counting
// its lines, and moves the rest to the start of the buffer.
void drop_consumed(char* next);

// Ensures that the character `pos` places after `str` is in the buffer.
// End of input reads as NUL characters.
void make_char_available(const char* str, int pos);

// "<file>, line <n>" for the position `str` in the buffer.
const char* error_position(const char* str);

void set_debug_parse(bool truth);
// Trace output of the recognizers (see DEBUG_PARSE); IN indents, OUT unindents.
void IN(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OUT(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Ends the process after a fatal parse error (the message is already printed
// on standard output). A handler installed with set_parser_exit_handler is
// called instead of exit(); it must not return (it may throw).
[[noreturn]] void parser_exit(int status);
using parser_exit_handler = void (*)(int status);
void set_parser_exit_handler(parser_exit_handler handler);

// Forgets every signature collected so far.
void reset_signatures();
