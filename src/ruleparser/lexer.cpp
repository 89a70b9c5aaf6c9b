// Blanks, comments and the token recognizers of the rule language.
#include <cstring>

#include "ruleparser/parser_state.h"
#include "ruleparser/recognizers.h"

// Comparison operators, each plain and with a "#" prefix; the list ends with null, which
// longest_operator relies on.
const char* const high_prec_operators[] = {
    ">", "#>", "<", "#<", ">=", "#>=", "<=", "#<=", "=<", "#=<",
    "==", "#==", "=", "#=", "!=", "#!=", "\\=", "#\\=", nullptr};
// Logical connections, read at a lower precedence than comparisons; this list also ends with null.
const char* const low_prec_operators[] = {
    "#!", "\\/", "#\\/", "/\\", "#/\\", "\\", "#\\", "->", "#->", "<-", "#<-", "<=>", "#<=>",
    nullptr};

// Character classes are plain ASCII whatever the locale.
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
static bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
static bool is_letter(char c) { return is_upper(c) || is_lower(c); }
bool is_alnum(char c) { return is_letter(c) || is_digit(c); }
static char to_lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` is written at str (every character made available first).
static bool text_at(char* str, const char* text) {
  for (int k = 0; text[k]; ++k) {
    // Each character is requested before it is read, and the loop stops at the first mismatch.
    make_char_available(str, k);
    if (str[k] != text[k]) return false;
  }
  return true;
}

// Length of the longest operator of `ops` written at str, 0 for none; the
// first such operator in table order goes to *which.
static size_t longest_operator(char* str, const char* const* ops, const char** which) {
  size_t best = 0;
  for (int k = 0; ops[k]; ++k) {
    const size_t len = strlen(ops[k]);
    // Only a strictly longer match replaces the best, so at "<=>" the comparison table yields "<="
    // with length 2.
    if (len > best && text_at(str, ops[k])) {
      best = len;
      if (which) *which = ops[k];
    }
  }
  return best;
}

bool isCommentStart(char* str) {
  make_char_available(str, 0);
  if (*str == '%') return true;
  if (*str != '/') return false;
  make_char_available(str, 1);
  return str[1] == '*';
}

static char* skip_plain_blanks(char* str) {
  make_char_available(str, 0);
  while (is_blank(*str)) {
    ++str;
    make_char_available(str, 0);
  }
  return str;
}

char* skipComments(char* str) {
  if (!isCommentStart(str)) return str;
  // A line comment stops before its line end, which skip_plain_blanks then takes; an unclosed
  // block comment runs to the end of the text.
  if (*str == '%') {
    while (*str != '\0' && *str != '\n' && *str != '\r') {
      ++str;
      make_char_available(str, 0);
    }
  } else {
    str += 2;
    for (;;) {
      make_char_available(str, 0);
      if (*str == '\0') break;
      make_char_available(str, 1);
      if (str[0] == '*' && str[1] == '/') {
        str += 2;
        break;
      }
      ++str;
    }
  }
  // Blanks after a comment are skipped too, so the result stands at the next comment or token.
  return skip_plain_blanks(str);
}

char* skipBlanks(char* str) {
  str = skip_plain_blanks(str);
  while (isCommentStart(str)) str = skipComments(str);
  return str;
}

char* recognizeSingleChar(char* str, char c) {
  if (!str) return nullptr;
  IN("recognizeSingleChar('%s','%c')\n", str, c);
  str = skipBlanks(str);
  // Checking c keeps the end of the text from ever matching.
  if (*str == c && c != '\0') {
    OUT("SUCCESS\n");
    return str + 1;
  }
  OUT("FAIL\n");
  return nullptr;
}

char* recognizeWord(char* str, const char* word) {
  if (!str) return nullptr;
  IN("recognizeWord(%s=?%s)\n", str, word);
  str = skipBlanks(str);
  const int len = static_cast<int>(strlen(word));
  for (int k = 0; k < len; ++k) {
    make_char_available(str, k);
    // Matching ignores case, so "NOT" matches "not".
    if (to_lower(str[k]) != to_lower(word[k])) {
      OUT("FAIL\n");
      return nullptr;
    }
  }
  make_char_available(str, len);
  // A letter or digit right after the word rejects it, so "not" does not match the start of
  // "nothing".
  if (is_alnum(str[len])) {
    OUT("FAIL\n");
    return nullptr;
  }
  OUT("SUCCESS\n");
  return str + len;
}

char* recognizeDelimitedString(char* str, char d_start, char d_end, bool allow_comments,
                               item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeDelimitedString(%c->%c,%s)\n", d_start, d_end, str);
  char* s = skipBlanks(str);
  if (*s != d_start) {
    OUT("FAIL\n");
    return nullptr;
  }
  ++s;
  for (;;) {
    // With allow_comments, a d_end inside a comment does not close the text; there is no nesting,
    // so the first d_end outside a comment closes it.
    if (allow_comments && isCommentStart(s)) {
      s = skipComments(s);
      continue;
    }
    make_char_available(s, 0);
    if (*s == '\0') {
      OUT("FAIL\n");
      return nullptr;
    }
    if (*s++ == d_end) break;
  }
  i = makeitem(0);
  // The text runs from the original str, so blanks or comments skipped before d_start are part of
  // relation.
  i->relation.assign(str, s);
  OUT("SUCCESS\n");
  return s;
}

char* recognizeOP(char* str, item_ptr& i, const char* const* ops) {
  if (!str) return nullptr;
  IN("recognizeOP(%s)\n", str);
  str = skipBlanks(str);
  const char* op = nullptr;
  const size_t len = longest_operator(str, ops, &op);
  if (len == 0) {
    OUT("FAIL\n");
    return nullptr;
  }
  i = makeitem(0);
  i->relation = op;
  OUT("SUCCESS\n");
  return str + len;
}

// A comparison gives way to a longer logical connection written at the same
// place, so that "<=>" is an equivalence rather than "<=" and a stray ">".
// A comparison directly followed by a negative number keeps its reading
// ("X<-1" compares X with -1 as it always did).
static bool yields_to_connection(char* op_start, size_t op_len) {
  // Yields only when the longest connection at the same place is longer: at "<=>" the "<=" gives
  // way to "<=>", while at "=" nothing longer matches.
  if (longest_operator(op_start, low_prec_operators, nullptr) <= op_len) return false;
  char* after = op_start + op_len;
  make_char_available(after, 1);
  // At "X<-1" the longer "<-" would match, but a "-" followed by a digit keeps "<".
  return !(after[0] == '-' && is_digit(after[1]));
}

char* recognizeOP_highPrec(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeOP_highPrec(%s)\n", str);
  char* s = recognizeOP(str, i, high_prec_operators);
  if (s) {
    const size_t len = i->relation.size();
    // s - len is the operator's first character, since recognizeOP returns the position after its
    // text with blanks already skipped.
    if (yields_to_connection(s - len, len)) s = nullptr;
  }
  OUT("whatever recognizeOP returned\n");
  return s;
}

char* recognizeOP_lowPrec(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeOP_lowPrec(%s)\n", str);
  char* s = recognizeOP(str, i, low_prec_operators);
  OUT("whatever recognizeOP returned\n");
  return s;
}

char* recognizeMultiCharOP(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeMultiCharOP(%s)\n", str);
  char* s = recognizeOP_highPrec(str, i);
  if (!s) s = recognizeOP_lowPrec(str, i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

// Looks at str exactly, without skipping blanks first.
bool table_operator_starts(char* str) {
  return longest_operator(str, high_prec_operators, nullptr) > 0 ||
         longest_operator(str, low_prec_operators, nullptr) > 0;
}

char* recognizeVariable(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeVariable(%s)\n", str);
  str = skipBlanks(str);
  // A variable starts with "_" or an upper-case letter, so "_" alone and "_x" are variables.
  if (*str != '_' && !is_upper(*str)) {
    OUT("FAIL\n");
    return nullptr;
  }
  char* s = str + 1;
  for (make_char_available(s, 0); is_alnum(*s) || *s == '_'; make_char_available(s, 0)) ++s;
  i = maketerm(0);
  i->is_variable = 1;
  i->relation.assign(str, s);
  OUT("SUCCESS\n");
  return s;
}

char* recognizeNumber(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeNumber(%s)\n", str);
  str = skipBlanks(str);
  char* s = str;
  make_char_available(s, 1);
  // A minus counts only when a digit follows at once: "-3" is a number, "- 3" is not.
  if (*s == '-' && is_digit(s[1])) ++s;
  if (!is_digit(*s)) {
    OUT("FAIL\n");
    return nullptr;
  }
  for (;;) {
    make_char_available(s, 1);
    // A "." is taken only before a digit, so "1.5" is one number, "1..3" stops after 1, and the
    // full stop in "3." is left.
    if (is_digit(*s) || (*s == '.' && is_digit(s[1])))
      ++s;
    else
      break;
  }
  // Digits that run into a letter, as in "2x", are not a number.
  if (is_letter(*s)) {
    OUT("FAIL\n");
    return nullptr;
  }
  i = maketerm(0);
  i->relation.assign(str, s);
  OUT("SUCCESS\n");
  return s;
}

// A lower-case letter or "#", then letters, digits and underscores.
static char* plain_symbol(char* str, item_ptr& i) {
  // Callers skip blanks first; "#" lets names such as "#sum" through.
  if (!is_lower(*str) && *str != '#') return nullptr;
  char* s = str + 1;
  for (make_char_available(s, 0); is_alnum(*s) || *s == '_'; make_char_available(s, 0)) ++s;
  i = maketerm(0);
  i->relation.assign(str, s);
  return s;
}

// A double-quoted text, quotes included; a backslash takes the character
// after it into the text (\" and \\ as the grounder reads strings).
static char* quoted_symbol(char* str, item_ptr& i) {
  if (*str != '"') return nullptr;
  char* s = str + 1;
  for (make_char_available(s, 0); *s != '"'; make_char_available(s, 0)) {
    // An unclosed string, or a backslash at the end of the text, gives no symbol.
    if (*s == '\0') return nullptr;
    if (*s == '\\') {
      ++s;
      make_char_available(s, 0);
      if (*s == '\0') return nullptr;
    }
    ++s;
  }
  ++s;
  i = maketerm(0);
  i->relation.assign(str, s);
  return s;
}

char* recognizeFunctionSymbol(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeFunctionSymbol(%s)\n", str);
  str = skipBlanks(str);
  char* s = quoted_symbol(str, i);
  // A text starting with a quote is only ever a string: when it does not close, no other reading
  // is tried.
  if (!s && *str != '"') {
    // Comparison operators are accepted as function symbols before plain names are tried.
    s = recognizeOP_highPrec(str, i);
    if (s) i->is_term = 1;  // a comparison operator passed as a constant
    else s = plain_symbol(str, i);
  }
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}

char* recognizeRelationSymbol(char* str, item_ptr& i) {
  if (!str) return nullptr;
  IN("recognizeRelationSymbol(%s)\n", str);
  str = skipBlanks(str);
  char* s = quoted_symbol(str, i);
  // Unlike function symbols, relation symbols are never operators.
  if (!s && *str != '"') s = plain_symbol(str, i);
  OUT(s ? "SUCCESS\n" : "FAIL\n");
  return s;
}
