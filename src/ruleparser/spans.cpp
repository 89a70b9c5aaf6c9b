/*
 * Finds the spans of the statement held in the statement buffer by one left-to-right scan: calls
 * of the span relations, "[...]" lists before the final ".", and numbers that need care. Comments,
 * strings and theory-atom braces are skipped whole, so nothing inside them becomes a span. A
 * running brace count, and the position of the final ".", decide beyond_tree. The scan stops at
 * the first span that cannot be read, with the error reported and failed set; atom spans get both
 * their offset and their length.
 */
#include "ruleparser/spans.h"

#include <cstring>

#include "ruleparser/parser_state.h"
#include "ruleparser/recognizers.h"

namespace {

// Whether the span read at s (up to `after`, null when it did not parse) can
// be used; when not, says so.
bool readable(const char* s, const char* after, const item_ptr& span, const std::string& what) {
  // A span is refused when the recognizer raised the nesting flag, or when its tree is deeper than
  // MAX_NESTING; a null `after` alone gives the plain message.
  const bool too_deep = nesting_too_deep() || (after && tree_depth(span.get()) > MAX_NESTING);
  if (after && !too_deep) return true;
  report_syntax_error(s, "cannot read " + what + (too_deep ? ": it is nested too deeply" : ""));
  return false;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_alnum(c) || c == '_' || c == '\''; }

const char* const span_relations[] = {"required", "label_option", "cspvar", nullptr};

bool is_span_relation(const char* from, const char* to) {
  for (int k = 0; span_relations[k]; ++k)
    if (static_cast<size_t>(to - from) == strlen(span_relations[k]) &&
        strncmp(from, span_relations[k], static_cast<size_t>(to - from)) == 0)
      return true;
  return false;
}

// The end of the string starting at s (its closing quote included).
char* after_string(char* s) {
  for (++s; *s && *s != '"' && *s != '\n'; ++s)
    if (*s == '\\' && s[1]) ++s;
  // An unclosed string stops at the line end or the buffer end, and that character is left for the
  // caller.
  return *s == '"' ? s + 1 : s;
}

// The end of a number token at s, as the statement reader takes it.
char* after_number(char* s) {
  while (is_word_char(*s)) ++s;
  // "1.5" is taken whole, but "1..3" stops after "1" because the "." is followed by another ".".
  if (*s == '.' && is_digit(s[1]))
    for (++s; is_word_char(*s); ++s) {
    }
  return s;
}

// The end of the braces of a theory atom "&name { ... }" at s, or null.
char* after_theory_atom(char* s) {
  char* p = s + 1;
  if (!is_word_char(*p)) return nullptr;
  while (is_word_char(*p)) ++p;
  p = skipBlanks(p);
  if (*p != '{') return nullptr;
  // Braces inside strings are not counted; an unclosed atom runs to the end of the buffer.
  int depth = 0;
  for (; *p; ++p) {
    if (*p == '"') {
      // The minus one makes up for the loop's ++p.
      p = after_string(p) - 1;
    } else if (*p == '{') {
      ++depth;
    } else if (*p == '}' && --depth == 0) {
      return p + 1;
    }
  }
  return p;
}

}  // namespace

bool number_needs_care(const char* from, const char* to) {
  if (*from == '-') ++from;
  for (const char* p = from; p < to; ++p)
    if (!is_digit(*p)) return true;  // a decimal point, or a base such as 0x
  // Ten digits are enough to count: "-123456789" is not a span, but "1234567890" is, although it
  // fits in 32 bits.
  return to - from >= 10;            // 2147483648 has ten digits
}

statement_spans find_spans(int end_dot) {
  reset_nesting_too_deep();
  statement_spans found;
  char* const end = buff_start + to_read;
  // With no final "." the whole buffer counts as before it, so no span lands after it.
  char* const dot = end_dot >= 0 ? buff_start + end_dot : end;
  int braces = 0;
  auto add = [&](item_ptr span, char* at) {
    if (braces > 0 || at > dot) found.beyond_tree = true;
    found.spans.push_back(std::move(span));
  };
  for (char* s = buff_start; s < end;) {
    if (isCommentStart(s)) {
      s = skipComments(s);
    } else if (*s == '"') {
      s = after_string(s);
    } else if (*s == '&' && after_theory_atom(s)) {
      s = after_theory_atom(s);
    } else if (*s == '{') {
      ++braces;
      ++s;
    } else if (*s == '}') {
      // An unmatched "}" is ignored, so the count never goes below zero.
      if (braces > 0) --braces;
      ++s;
    } else if (is_digit(*s)) {
      char* t = after_number(s);
      item_ptr number;
      // A number becomes a span only when the recognizer reads exactly the token the scan found.
      if (number_needs_care(s, t) && recognizeNumber(s, number) == t) {
        number->length = static_cast<int>(t - s);
        add(std::move(number), s);
      }
      s = t;
    } else if (is_word_char(*s)) {
      char* t = s;
      while (is_word_char(*t)) ++t;
      // A word right after "@" or "#" is never taken as a span relation.
      const bool called = s == buff_start || (s[-1] != '@' && s[-1] != '#');
      if (called && is_span_relation(s, t) && *skipBlanks(t) == '(') {
        item_ptr atom;
        char* after = recognizeAtom(s, atom);
        // A call with no arguments, such as "required()", is refused like one that did not parse.
        if (after && atom->arity() == 0) after = nullptr;
        if (!readable(s, after, atom, "the arguments of " + std::string(s, t))) {
          found.failed = true;
          return found;
        }
        atom->offset = static_cast<int>(s - buff_start);
        atom->length = static_cast<int>(after - s);
        add(std::move(atom), s);
        t = after;
      }
      s = t;
    } else if (*s == '[' && s < dot) {
      item_ptr list;
      char* after = recognizeTerm(s, list);
      if (!readable(s, after, list, "the list")) {
        found.failed = true;
        return found;
      }
      list->length = static_cast<int>(after - s);
      add(std::move(list), s);
      s = after;
    } else {
      ++s;
    }
  }
  return found;
}
