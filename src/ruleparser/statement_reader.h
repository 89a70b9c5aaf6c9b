// Splits an input into statements as the grounder's lexer sees them: a
// statement ends at a "." that is not part of "..", of a decimal number, of
// a string or of a comment; a weak constraint or a directive keeps the
// "[...]" written after its ".". Reads byte by byte, and only as far as the
// statement (and the look-ahead for such a "[") goes.
#pragma once

#include <cstdio>
#include <string>

#include "ruleparser/parser_state.h"

struct statement_text {
  std::string text;     // from its first character on; "/* ... */" comments blanked
  text_position start;  // of its first character
  int end_dot = -1;     // offset of the "." that ends it
  bool complete = true; // false after a lexical error (already reported)
};

class statement_reader {
 public:
  // Reads fp, which is source_files[file]. Lexical errors are reported
  // unless report is false (the statement is then only marked incomplete).
  statement_reader(FILE* fp, int file, bool report = true);
  // The next statement; false at the end of the input.
  bool next(statement_text& st);

 private:
  int peek(size_t k);                // character k places ahead, EOF past the end
  void take(std::string* into);      // moves the next character into `into` (or drops it)
  void take_blanked(std::string* into);  // the same, with a blank for anything but a line end
  size_t layout_length(size_t from);  // blanks and comments from `from` on
  size_t comment_length(size_t from, bool* closed = nullptr);  // the comment at `from`, 0 if none
  void take_comment(std::string* into, statement_text* st);
  void take_layout(std::string* into, statement_text* st);
  void error(text_position at, const std::string& message, statement_text& st);
  bool read_string(statement_text& st);
  void read_script(statement_text& st);
  void read_weight(statement_text& st);

  FILE* fp_;
  int file_;
  bool report_;
  std::string ahead_;  // characters read and not taken yet
  size_t ahead_start_ = 0;
  bool at_eof_ = false;
  text_position pos_{1, 1};
};
