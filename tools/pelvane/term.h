// Ground Prolog terms as they appear in answer-set facts: integers, atoms and
// compound terms, with reading, printing and the standard order of terms.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelvane {

struct term {
  enum kind_t { integer, atom, compound } kind = atom;
  long long value = 0;     // integer
  std::string name;        // atom text or functor name (unescaped)
  std::vector<term> args;  // compound arguments

  static term make_int(long long v);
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

struct syntax_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the clauses of a fact file one by one.
class fact_reader {
 public:
  explicit fact_reader(std::string text) : text_(std::move(text)) {}
  // Reads the next fact into t; false at the end of the text. A fact that
  // cannot be read raises syntax_error after skipping to the end of its line.
  bool next(term& t);
  int line() const;  // line where the last fact began
  // Text of the last fact read, from its beginning to the end of its line.
  std::string fact_text() const;

 private:
  std::string text_;
  size_t pos_ = 0;
  size_t start_ = 0;

  void skip_layout();
  void skip_rest_of_line();
  term read_term();
  term read_primary();
  std::string read_quoted();
  [[noreturn]] void fail(const std::string& what);
};

}  // namespace pelvane
