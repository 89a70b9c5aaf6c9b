// The atoms of the ground program, read as terms by predicate when first
// asked for: a denial may hold false atoms that the answer set lacks.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "util/term_tree.h"

class ground_atom_index {
 public:
  // The names of the ground program's atoms, as the solver shows them.
  explicit ground_atom_index(std::vector<std::string> names);

  struct atom {
    size_t node;               // in tree()
    const std::string* name;   // the atom's text
  };
  // The atoms name(A1, ..., An) with n = arity, at least 1; nothing when a
  // name that begins with "name(" cannot be read, which might be one of them.
  const std::vector<atom>* with_predicate(const std::string& name, size_t arity);
  const terms::term_tree& tree() const { return tree_; }

 private:
  std::vector<std::string> names_;
  terms::term_tree tree_;
  struct predicate {
    std::vector<atom> atoms;
    bool all_read = true;
  };
  std::map<std::pair<std::string, size_t>, predicate> read_;
};
