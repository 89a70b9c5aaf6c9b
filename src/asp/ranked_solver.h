// Answer sets of a program that optimizes, best first, from one enumeration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "asp/answer_set_source.h"
#include "asp/denials.h"
#include "asp/ranked_answer_sets.h"

// The solver enumerates every answer set of the ground program with the
// denials so far, with its costs, in one run; they are handed out best first,
// each (as it is shown) once with its best cost: as one solver run per
// answer set, each giving the best answer set left, would hand them out. With
// a limit on the solutions only that many best answer sets are kept; if they
// run out before the limit is reached (answer sets whose constraint problem
// has no solution print nothing), the solver runs again on the denials of
// everything dealt with so far.
class ranked_solver : public answer_set_source {
 public:
  // Hands an answer set (its shown atoms) and its costs.
  using sink = std::function<void(std::vector<std::string>&, cost_vector)>;
  // One enumeration of the ground program with the denials file in front.
  using enumeration = std::function<void(const sink&)>;

  ranked_solver(const cmdline_params& p, std::string PARSED, std::string PREV_ASP_MODELS,
                enumeration run);
  bool next(std::vector<std::string>& atoms) override;
  void exclude(const std::vector<std::string>& atoms, bool full_model) override;
  void exclude_core(const atom_literals& core) override;
  void write_denials() override { held_.write(); }
  cost_vector costs() const override { return cost_; }
  // Every answer set was enumerated: the first one left is a best one.
  bool best_of_those_left() const override { return true; }

 private:
  void collect();
  // What tells answer sets apart: their shown atoms, or, in a program with
  // #project directives, the projected ones.
  std::string key_of(const std::vector<std::string>& atoms) const;

  cmdline_params p_;
  std::string PARSED_;
  enumeration run_;
  held_denials held_;
  std::vector<denial_body> excluded_;  // beyond the answer sets dealt with
  std::vector<std::vector<std::string>> ranked_;
  std::vector<cost_vector> ranked_costs_;  // of ranked_, in its order
  cost_vector cost_;  // of the answer set handed out last
  size_t at_ = 0;  // the next of ranked_
  bool collected_ = false;
  bool more_left_ = false;  // answer sets were left out of ranked_
};

// The enumerations of the external solver (clasp) and of the linked solver;
// TFILE1 is a work file.
ranked_solver::enumeration external_ranking(const cmdline_params& p, const std::string& PARSED,
                                            const std::string& PREV_ASP_MODELS);
ranked_solver::enumeration linked_ranking(const std::string& PARSED,
                                          const std::string& PREV_ASP_MODELS,
                                          const std::string& TFILE1);
