// The denial for an infeasible core of a constraint problem: it excludes
// the answer sets whose constraint problems hold the core with the same
// meaning, so that they have no solution either.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "asp/denials.h"
#include "csp/ground_atom_index.h"

class infeasible_cores {
 public:
  // ground_atoms: the names of the ground program's atoms.
  explicit infeasible_cores(std::vector<std::string> ground_atoms);

  // The literals of the denial for the core whose constraints the Prolog
  // run named (core, the texts of their required/1 atoms) in the answer set
  // of these atoms: true, the atoms whose meaning the core needs; false,
  // the atoms of the ground program that would change that meaning (another
  // domain, a term of the core declared a variable, more variables or facts
  // for a list pattern). Every answer set that holds these literals poses
  // the core's constraints over the same domain, the same terms, variables
  // at most as wide and lists at least as constraining, so its problem has
  // no solution either.
  //
  // Nothing when that cannot be said: a text that is no required/1 atom of
  // the answer set, an atom that is not read as a term (it may be a fact or
  // a declaration for the translators), a domain that is not read as one, a
  // labeling option that may leave solutions unfound (the problem need not
  // be infeasible), or a list pattern that the translators read in
  // different ways.
  std::optional<atom_literals> denial(const std::vector<std::string>& atoms,
                                      const std::vector<std::string>& core);

 private:
  ground_atom_index ground_;
  // The cspvar atoms of the ground program by the text of their names, read
  // with the first core.
  std::map<std::string, std::vector<std::string>> ground_declarations_;
  bool declarations_read_ = false;
};
