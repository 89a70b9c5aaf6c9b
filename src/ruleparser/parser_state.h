// Global state of the rule parser: the statement buffer that holds the
// statement being parsed, the inputs read, the collected signatures, the
// error messages, the trace and the way fatal errors end the process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ruleparser/parse_tree.h"

extern int DEBUG_PARSE;                  // trace the recognizers when non-zero
extern int indent;                       // current indentation of the trace
extern std::vector<item_ptr> rsigs;      // signatures from "#sig" directives, in order read
extern std::string curr_file;            // name of the input, or "<standard input>"
extern char* buff_start;                 // the statement being parsed, NUL-terminated
extern int to_read;                      // its length; buff_start[to_read] is NUL
extern int buffer_curr_line;             // line of the first character of the buffer
extern int buffer_curr_col;              // column of the first character of the buffer

// Names of the inputs read (files, "<standard input>", included files), in
// the order first read; rule::file indexes this table.
extern std::vector<std::string> source_files;
int add_source_file(const std::string& name);

// Owns a statement buffer and points buff_start at it while it lives; the
// previous buffer is restored afterwards.
class statement_buffer {
 public:
  statement_buffer();
  ~statement_buffer();
  statement_buffer(const statement_buffer&) = delete;
  statement_buffer& operator=(const statement_buffer&) = delete;

  // Makes text the statement being parsed: it starts at line and col of the
  // input source_files[file]. Look-ahead past its end reads NUL characters.
  void load(const std::string& text, int file, int line, int col);

 private:
  std::vector<char> chars_;
  char* saved_start_;
  int saved_to_read_;
};

// The buffer's input, as an index into source_files.
int current_source_file();

struct text_position {
  int line;
  int col;
};
// The position reached from `at` after the characters [from, to).
text_position position_after(text_position at, const char* from, const char* to);
// Line and column of the buffer position str.
text_position position_in_buffer(const char* str);

// Positions of the characters of a statement's text, found by offset
// (a search, however long the text).
class text_lines {
 public:
  text_lines(const std::string& text, text_position start);
  text_position at(int offset) const;

 private:
  std::vector<int> line_starts_;  // offsets where a line begins
  text_position start_;
};

// Error messages, "<file>:<line>:<col>: error: <message>", kept with their
// count since reset_parse_errors for the report of the run that they end.
void report_error(int file, text_position at, const std::string& message);
// The same for the buffer position str.
void report_syntax_error(const char* str, const std::string& message);
int parse_errors();
// The error messages, one line each.
const std::string& parse_error_lines();
void reset_parse_errors();

void set_debug_parse(bool truth);
// Trace output of the recognizers on standard error (see DEBUG_PARSE); IN
// indents, OUT unindents.
void IN(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void OUT(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Forgets every signature collected so far.
void reset_signatures();
