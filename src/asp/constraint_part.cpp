/*
 * Collects the atoms that define an answer set's constraint problem. The constructor walks every
 * required(...) atom. read_lists recursively gathers list(F, N) patterns and extlist items.
 * contains then tests an atom against the relevant atoms, the looked-up items and the patterns.
 */
#include "asp/constraint_part.h"

#include <algorithm>
#include <cctype>

#include "asp/asp_solver.h"
#include "util/ground_terms.h"
#include "util/files.h"

constraint_part::constraint_part(const std::vector<std::string>& answer_set) {
  for (const auto& atom : answer_set)
    if (startsWith(atom, "required(")) read_lists(atom);
}

void constraint_part::read_lists(const std::string& term) {
  term_parts t = split_term(term);
  const std::string& n = t.args.size() == 2 ? t.args[1] : "";
  // Only a digit string under ten characters counts as N, so std::stoul below cannot overflow.
  bool count = !n.empty() && n.size() < 10 &&
               std::all_of(n.begin(), n.end(), [](unsigned char c) { return std::isdigit(c); });
  if (t.name == "list" && count) {
    term_parts f = split_term(t.args[0]);
    patterns_.push_back({f.name, f.args, std::stoul(n)});
  } else if (t.name == "extlist") {
    for (const auto& item : t.args)
      if (!split_term(item).args.empty()) looked_up_.insert(item);
  }
  // Recursing into every argument reaches lists nested at any depth inside required(...).
  for (const auto& arg : t.args) read_lists(arg);
}

bool constraint_part::contains(const std::string& atom) const {
  if (is_relevant_atom(atom) || looked_up_.count(atom)) return true;
  if (patterns_.empty()) return false;
  term_parts a = split_term(atom);
  return std::any_of(patterns_.begin(), patterns_.end(), [&](const pattern& p) {
    // The fixed.size() <= arity check keeps std::equal within the atom's arguments. For example,
    // the pattern list(f(a), 3) matches f(a, b, c) but not f(b, x, y) or f(a, b).
    return a.name == p.name && a.args.size() == p.arity && p.fixed.size() <= p.arity &&
           std::equal(p.fixed.begin(), p.fixed.end(), a.args.begin());
  });
}
