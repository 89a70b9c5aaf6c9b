/*
 * Reads ground atom names into one shared term tree lazily, one predicate at a time, and caches
 * for each name and arity the atoms found and whether every candidate name could be read.
 */
#include "csp/ground_atom_index.h"

#include "util/answer_set_terms.h"
#include "util/prolog_syntax.h"

ground_atom_index::ground_atom_index(std::vector<std::string> names) : names_(std::move(names)) {}

const std::vector<ground_atom_index::atom>* ground_atom_index::with_predicate(
    const std::string& name, size_t arity) {
  auto key = std::make_pair(name, arity);
  auto found = read_.find(key);
  if (found == read_.end()) {
    predicate& p = read_[key];
    // Only the names that begin so are read.
    std::string prefix = name + "(";
    for (const std::string& n : names_) {
      if (n.compare(0, prefix.size(), prefix) != 0) continue;
      try {
        size_t pos = 0;
        size_t node = read_answer_set_term(n, pos, tree_);
        // A name read only in part, or one that fails to parse, marks the whole predicate unread,
        // so it yields nothing rather than a partial list.
        if (pos != n.size()) p.all_read = false;
        else if (tree_.is(node, name.c_str(), arity)) p.atoms.push_back({node, &n});
      } catch (const terms::syntax_error&) {
        p.all_read = false;
      }
    }
    found = read_.find(key);
  }
  return found->second.all_read ? &found->second.atoms : nullptr;
}
