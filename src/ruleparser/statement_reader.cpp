#include "ruleparser/statement_reader.h"

namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_word_char(int c) {
  return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '\'';
}
bool is_layout_blank(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

statement_reader::statement_reader(FILE* fp, int file, bool report)
    : fp_(fp), file_(file), report_(report) {}

int statement_reader::peek(size_t k) {
  while (ahead_.size() - ahead_start_ <= k && !at_eof_) {
    const int c = fgetc(fp_);
    if (c == EOF) {
      at_eof_ = true;
      break;
    }
    ahead_ += static_cast<char>(c);
  }
  if (ahead_.size() - ahead_start_ <= k) return EOF;
  return static_cast<unsigned char>(ahead_[ahead_start_ + k]);
}

void statement_reader::take(std::string* into) {
  if (peek(0) == EOF) return;
  const char c = ahead_[ahead_start_++];
  // The characters taken are dropped now and then, so that the look-ahead
  // never holds more than about twice what it looked at.
  if (ahead_start_ == ahead_.size() || (ahead_start_ >= 4096 && 2 * ahead_start_ >= ahead_.size())) {
    ahead_.erase(0, ahead_start_);
    ahead_start_ = 0;
  }
  if (into) *into += c;
  if (c == '\n') {
    ++pos_.line;
    pos_.col = 1;
  } else {
    ++pos_.col;
  }
}

void statement_reader::take_blanked(std::string* into) {
  const bool line_end = peek(0) == '\n';
  take(nullptr);
  if (into) *into += line_end ? '\n' : ' ';
}

// "%* ... *%" comments nest, and a "%" inside one starts a line comment
// there too; "%" runs to the end of the line; "/* ... */" is the rule
// language's own block comment. An unclosed block comment runs
// to the end of the input (*closed tells).
size_t statement_reader::comment_length(size_t from, bool* closed) {
  if (closed) *closed = true;
  if (peek(from) == '/' && peek(from + 1) == '*') {
    size_t k = from + 2;
    while (peek(k) != EOF && !(peek(k) == '*' && peek(k + 1) == '/')) ++k;
    if (peek(k) != EOF) return k + 2 - from;
    if (closed) *closed = false;
    return k - from;
  }
  if (peek(from) != '%') return 0;
  if (peek(from + 1) != '*') {
    size_t k = from + 1;
    while (peek(k) != EOF && peek(k) != '\n') ++k;
    return k - from;
  }
  int depth = 0;
  size_t k = from;
  while (peek(k) != EOF) {
    if (peek(k) == '%' && peek(k + 1) == '*') {
      ++depth;
      k += 2;
    } else if (peek(k) == '*' && peek(k + 1) == '%') {
      k += 2;
      if (--depth == 0) return k - from;
    } else if (peek(k) == '%') {  // a line comment inside, "*%" included
      while (peek(k) != EOF && peek(k) != '\n') ++k;
    } else {
      ++k;
    }
  }
  if (closed) *closed = false;
  return k - from;
}

size_t statement_reader::layout_length(size_t from) {
  size_t k = from;
  for (;;) {
    if (is_layout_blank(peek(k))) {
      ++k;
    } else if (size_t n = comment_length(k)) {
      k += n;
    } else {
      return k - from;
    }
  }
}

void statement_reader::error(text_position at, const std::string& message, statement_text& st) {
  if (report_) report_error(file_, at, message);
  st.complete = false;
}

// A string, which ends on its line; false (reported) when it does not.
bool statement_reader::read_string(statement_text& st) {
  const text_position at = pos_;
  take(&st.text);
  for (;;) {
    const int c = peek(0);
    if (c == EOF || c == '\n') {
      error(at, "unterminated string", st);
      return false;
    }
    if (c == '\\' && peek(1) != EOF && peek(1) != '\n') take(&st.text);
    take(&st.text);
    if (c == '"') return true;
  }
}

// One comment at the reading position, taken into `into` (or dropped):
// "/* ... */" is blanked, since the grounder does not know it; "%* ... *%"
// and "%" comments are kept as written.
void statement_reader::take_comment(std::string* into, statement_text* st) {
  const text_position at = pos_;
  const bool own = peek(0) == '/';
  bool closed = true;
  const size_t n = comment_length(0, &closed);
  for (size_t k = 0; k < n; ++k) {
    if (own)
      take_blanked(into);
    else
      take(into);
  }
  if (closed) return;
  if (report_) report_error(file_, at, "unterminated comment");
  if (st) st->complete = false;
}

// Blanks and comments at the reading position, taken into `into` (or dropped).
void statement_reader::take_layout(std::string* into, statement_text* st) {
  for (;;) {
    if (is_layout_blank(peek(0)))
      take(into);
    else if (comment_length(0) > 0)
      take_comment(into, st);
    else
      return;
  }
}

// "#script (...) ... #end." holds code of another language: it is taken as
// it stands up to its "#end.".
void statement_reader::read_script(statement_text& st) {
  for (;;) {
    if (peek(0) == EOF) {
      error(st.start, "\"#script\" without \"#end.\"", st);
      return;
    }
    if (peek(0) == '#' && peek(1) == 'e' && peek(2) == 'n' && peek(3) == 'd' && !is_word_char(peek(4))) {
      for (int k = 0; k < 4; ++k) take(&st.text);
      const size_t n = layout_length(0);
      if (peek(n) == '.') {
        for (size_t k = 0; k <= n; ++k) take(&st.text);
        st.end_dot = static_cast<int>(st.text.size()) - 1;
        return;
      }
      continue;
    }
    take(&st.text);
  }
}

// The "[weight@level, terms]" of a weak constraint, or the "[...]" of a
// directive such as #heuristic, written after the statement's ".".
void statement_reader::read_weight(statement_text& st) {
  if (peek(layout_length(0)) != '[') return;
  take_layout(&st.text, &st);
  int depth = 0;
  for (;;) {
    const int c = peek(0);
    if (c == EOF) {
      error(st.start, "\"[\" without \"]\" after the statement", st);
      return;
    }
    if (c == '"') {
      if (!read_string(st)) return;
      continue;
    }
    // A comment inside the brackets is one for the grounder too.
    if (comment_length(0) > 0) {
      take_comment(&st.text, &st);
      continue;
    }
    take(&st.text);
    if (c == '[') ++depth;
    if (c == ']' && --depth == 0) return;
  }
}

bool statement_reader::next(statement_text& st) {
  take_layout(nullptr, nullptr);
  if (peek(0) == EOF) return false;
  st.text.clear();
  st.start = pos_;
  st.end_dot = -1;
  st.complete = true;
  const bool script = peek(0) == '#' && peek(1) == 's' && peek(2) == 'c' && peek(3) == 'r' &&
                      peek(4) == 'i' && peek(5) == 'p' && peek(6) == 't' && !is_word_char(peek(7));
  if (script) {
    read_script(st);
    return true;
  }
  const bool may_have_weight = (peek(0) == ':' && peek(1) == '~') || peek(0) == '#';
  for (;;) {
    const int c = peek(0);
    if (c == EOF) {
      error(st.start, "statement without its final \".\"", st);
      return true;
    }
    if (c == '\0') {
      error(pos_, "NUL character in the program", st);
      take(nullptr);
    } else if (c == '"') {
      if (!read_string(st)) return true;  // the statement ends with the line
    } else if (comment_length(0) > 0) {
      take_comment(&st.text, &st);
    } else if (is_digit(c)) {
      while (is_word_char(peek(0))) take(&st.text);
      if (peek(0) == '.' && is_digit(peek(1))) {
        take(&st.text);
        while (is_word_char(peek(0))) take(&st.text);
      }
    } else if (is_word_char(c)) {
      while (is_word_char(peek(0))) take(&st.text);
    } else if (c == '.' && peek(1) == '.') {
      take(&st.text);
      take(&st.text);
    } else if (c == '.') {
      st.end_dot = static_cast<int>(st.text.size());
      take(&st.text);
      if (may_have_weight) read_weight(st);
      return true;
    } else {
      take(&st.text);
    }
  }
}
