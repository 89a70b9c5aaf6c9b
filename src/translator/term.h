// Ground Prolog terms as they appear in answer-set facts: integers (of any
// size), atoms and compound terms, with reading, printing and the standard
// order of terms.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelvane {

struct term {
  enum kind_t { integer, atom, compound } kind = atom;
  long long value = 0;     // integer, held to the range of long long
  std::string digits;      // integer: the exact value in decimal
  std::string name;        // atom text or functor name (unescaped)
  std::vector<term> args;  // compound arguments

  static term make_int(long long v);
  static term make_int(std::string decimal);
  static term make_atom(std::string n);
  static term make_compound(std::string n, std::vector<term> a);

  bool is_callable(const char* n, size_t arity) const;
  size_t arity() const { return kind == compound ? args.size() : 0; }
};

bool operator==(const term& a, const term& b);
inline bool operator!=(const term& a, const term& b) { return !(a == b); }
// Standard order of terms: numbers before atoms before compound terms.
int compare(const term& a, const term& b);
inline bool operator<(const term& a, const term& b) { return compare(a, b) < 0; }

// Text of an atom as writeq/1 prints it (quoted when needed).
std::string quoted_atom(const std::string& name);
// The term as writeq/1 (quoted) or write/1 prints it, in canonical notation.
std::string to_text(const term& t, bool quoted = true);
// The same text appended to out: the cost stays linear in the size of the
// term however deep it is nested.
void append_text(const term& t, std::string& out, bool quoted = true);

struct syntax_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Terms nested deeper than this are refused: the translation recurses over
// the nesting of a term.
inline constexpr size_t MAX_TERM_DEPTH = 100000;

// Reads the facts of a fact file one by one, one fact per line.
class fact_reader {
 public:
  explicit fact_reader(std::string text) : text_(std::move(text)) {}
  // Reads the next fact into t; false at the end of the text. A fact that
  // cannot be read raises syntax_error; reading goes on with the next line.
  bool next(term& t);
  int line() const { return line_; }  // line of the last fact
  // Text of the last fact read (its line).
  std::string fact_text() const { return fact_text_; }

 private:
  std::string text_;
  size_t pos_ = 0;
  int line_ = 0;
  std::string fact_text_;
};

}  // namespace pelvane
