// A ground program in the lparse/smodels numeric format, as read from its
// text: the rules section, the highest atom number used anywhere, and the
// compute statements, and the symbol table.
//
// The text is read as clasp reads it, so that the linked solver answers on
// exactly the programs the external solver answers on: numbers separated by
// any white space (line ends included), a symbol table of "number name" lines
// closed by "0", and a compute statement with its "B+" and "B-" lists and the
// number of answer sets wanted, after which nothing but white space may
// follow.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The largest atom number clasp takes (its atom ids have 28 bits); the linked
// solver's denial literals 2a and 2a + 1 fit an int as well.
constexpr int LPARSE_MAX_ATOM = (1 << 28) - 1;

// The rule types of the format, as the first number of a rule.
enum class lparse_rule_type {
  basic = 1,        // h :- body.
  constraint = 2,   // h :- bound { body }.
  choice = 3,       // { h1, ..., hk } :- body.
  weight = 5,       // h :- bound [ body = weights ].
  minimize = 6,     // minimize [ body = weights ].
  disjunctive = 8,  // h1 | ... | hk :- body.
  // clasp's extensions. An incremental program (a step marker) is refused:
  // the linked solver solves one program. gringo writes #external as an
  // assignment and "#external a. [release]" as a release.
  clasp_increment = 90,
  clasp_assign_external = 91,   // the atom is an input, with a value
  clasp_release_external = 92,  // the atom is no input any more: false
};

// The value a clasp_assign_external rule gives its atom (the format's codes).
enum class external_value { assigned_false = 0, assigned_true = 1, free = 2 };

struct lparse_rule {
  lparse_rule_type type;
  std::vector<int> heads;    // empty for minimize; the atom of an external rule
  int bound = 0;             // constraint and weight rules
  std::vector<int> neg;      // atoms of the body under "not"
  std::vector<int> pos;      // atoms of the body
  std::vector<int> weights;  // weight and minimize rules: neg's weights, then pos's
  external_value value = external_value::assigned_false;  // clasp_assign_external
};

struct lparse_program {
  std::vector<lparse_rule> rules;  // in file order
  std::vector<int> must_be_true;   // compute statement B+
  std::vector<int> must_be_false;  // compute statement B-
  // Every atom number of the rules, the symbol table and the compute
  // statement, increasing, each once. Atom numbers need not be dense, so
  // nothing is sized by the highest one.
  std::vector<int> atoms;
  // The symbol table in file order: atom number and name, the name as it
  // stands on its line (blanks kept, possibly empty).
  std::vector<std::pair<int, std::string>> names;
  size_t compute_offset = 0;  // where the compute statement begins in the text
};

// A program that cannot be read: the line (of the text read) and what was
// expected there.
class lparse_error : public std::runtime_error {
 public:
  lparse_error(int line, const std::string& reason);
  int line() const { return line_; }
  const std::string& reason() const { return reason_; }

 private:
  int line_;
  std::string reason_;
};

// Reads the whole stream. Raises lparse_error at the first item that is not
// what the format has there: a truncated program, a missing section, an atom
// number outside 1..LPARSE_MAX_ATOM, a name holding a NUL byte, a number of
// answer sets outside 0..4294967295, text after the end, ...
lparse_program read_lparse_program(FILE* in);
// The same on a text.
lparse_program read_lparse_program(const std::string& text);
