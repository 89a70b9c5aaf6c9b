// Prolog text of terms: reading (standard syntax with the operators of the
// Prolog system in use) and writing (quoted with operators as writeq/1
// does, canonical without operators, or with the names of answer-set terms
// as the user wrote them). Neither recurses over the nesting of a term.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "util/term_tree.h"

namespace terms {

struct syntax_error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Operators, as the Prolog system in use declares them.
struct infix_operator {
  int priority, left_max, right_max;
};
struct prefix_operator {
  int priority, arg_max;
};
bool find_infix_operator(const std::string& name, infix_operator& op);
bool find_prefix_operator(const std::string& name, prefix_operator& op);

enum class term_style {
  prolog,      // as writeq/1: quoted atoms, operators
  canonical,   // quoted atoms, every compound in functional notation
  answer_set,  // operators; strings, tuples, constants and numbers of answer-set
               // terms in the answer-set language (zivor__str('a') as "a"), and
               // rational numbers as rat(N,D); still read by Prolog (y>= -2)
  user_text,   // as answer_set, but a relation's negative operand follows it
               // without a blank (y>=-2), as a user writes it
};

// The text of the term at root, for a context of the given priority.
std::string write_term_text(const term_tree& tree, size_t root, term_style style,
                            int priority = 1200);

// A term written in the answer-set style (the fact style of the output:
// cspineq(y>= -2)) as a user writes it (y>=-2); the text unchanged when it
// is no term.
std::string answer_set_text_as_user_text(const std::string& text);

// An atom as a quoted Prolog atom when it needs quotes; characters beyond
// ASCII are written as escapes, so that the text reads the same in any
// encoding of the Prolog system.
std::string quoted_atom_text(const std::string& name);
// The atom between quotes, whatever it holds (escapes as above).
std::string quote_atom(const std::string& name);
// Text between quotes (' for an atom, " for a string) with the quote, the
// backslash and the control characters escaped, so that it ends where the
// text does; other bytes are written as they are, for a Prolog system that
// turns them back into the same bytes (file names, program texts).
std::string quote_bytes(const std::string& text, char quote);

// Reads terms from Prolog text.
class prolog_reader {
 public:
  explicit prolog_reader(std::string text) : text_(std::move(text)) {}

  // Reads the next clause (a term ended by a full stop) into tree; false
  // when only layout is left. Raises syntax_error.
  bool next_clause(term_tree& tree, size_t& root);
  // Reads one term of at most the given priority, without a full stop;
  // reading stops before the first token that cannot continue it. Raises
  // syntax_error.
  size_t read_term(term_tree& tree, int max_priority);
  // Whether only layout is left.
  bool at_end() const;
  // Offset of the first character not read.
  size_t position() const { return pos_; }
  // Line (from 1) of an offset.
  int line_of(size_t offset) const;

 private:
  std::string text_;
  size_t pos_ = 0;
};

}  // namespace terms
