// The atoms of an answer set that make up its constraint problem, for the
// denial that excludes every answer set with the same problem.
#pragma once

#include <set>
#include <string>
#include <vector>

class constraint_part {
 public:
  // From the atoms of the answer set: its list(F, N) patterns and extlist
  // items are read from its required atoms.
  explicit constraint_part(const std::vector<std::string>& answer_set);

  // True for the relevant atoms (is_relevant_atom), for the atoms that a
  // list(F, N) pattern of the answer set matches (the facts whose last
  // arguments such a list holds) and for the atoms that its extlist items
  // name (the facts they look up): answer sets that agree on all of these
  // give the translator the same input.
  bool contains(const std::string& atom) const;

 private:
  struct pattern {
    std::string name;                // f of f(a1, ..., ak)
    std::vector<std::string> fixed;  // a1, ..., ak
    size_t arity;                    // N
  };
  void read_lists(const std::string& term);

  std::vector<pattern> patterns_;
  std::set<std::string> looked_up_;
};
