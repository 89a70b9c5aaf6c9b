// Terms as trees held in one flat table. No operation on them recurses, so a
// term nested tens of thousands of levels deep is built, compared, written
// and freed like a flat one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace terms {

enum class kind {
  number,    // text: as written (integers of any size, floats, rationals)
  atom,      // text: the atom's characters, unquoted
  string,    // text: the string's characters
  variable,  // text: the variable's name
  compound,  // text: the functor's name; args: the arguments
};

struct node {
  kind k = kind::atom;
  std::string text;
  std::vector<size_t> args;
};

// Prolog lists are '[|]'(Head, Tail) ending in the atom '[]'; {X} is '{}'(X).
inline constexpr const char* LIST_CONS = "[|]";
inline constexpr const char* EMPTY_LIST = "[]";
inline constexpr const char* CURLY = "{}";

// How answer-set terms are carried in Prolog: a string "it's" becomes
// zivor__str('it\'s'), so that strings and constants stay distinct; a tuple
// of two becomes ','(A, B) and a tuple of any other length
// zivor__tuple(A1, ..., An) (the empty tuple the atom zivor__tuple); #sup and
// #inf become the atoms '#sup' and '#inf'; an exact number carried by the
// pre-parser as zivor__num("<literal>") becomes the integer itself, or
// zivor__dec(M, E) (M / 10^E) for a decimal literal.
inline constexpr const char* ASP_STRING = "zivor__str";
inline constexpr const char* ASP_TUPLE = "zivor__tuple";
inline constexpr const char* ASP_NUMBER = "zivor__num";
inline constexpr const char* ASP_DECIMAL = "zivor__dec";

class term_tree {
 public:
  size_t add(kind k, std::string text, std::vector<size_t> args = {});
  size_t add_number(std::string text) { return add(kind::number, std::move(text)); }
  size_t add_atom(std::string text) { return add(kind::atom, std::move(text)); }

  const node& operator[](size_t i) const { return nodes_[i]; }
  size_t size() const { return nodes_.size(); }
  void clear() { nodes_.clear(); }

  // Whether node i is the compound name/arity.
  bool is(size_t i, const char* name, size_t arity) const;

 private:
  std::vector<node> nodes_;
};

// Whether the term at a in ta and the term at b in tb are the same term.
bool equal_terms(const term_tree& ta, size_t a, const term_tree& tb, size_t b);

}  // namespace terms
