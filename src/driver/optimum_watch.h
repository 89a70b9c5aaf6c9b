#pragma once

#include <vector>

// What is known of the optimum of a program that optimizes: the costs of the
// first answer set printed, when it is known to be a best one, stand for
// the optimum; every answer set with those costs is optimal.
class optimum_watch {
 public:
  // Whether an answer set with these costs is known to be optimal, when the
  // source says whether it is a best one of those left.
  bool optimal(const std::vector<long long>& costs, bool best_of_those_left) const;
  // Solutions of an answer set with these costs were printed.
  void printed(const std::vector<long long>& costs, bool optimal, int solutions);
  // The optimum is known: the first answer set printed was a best one.
  bool known() const { return state_ == state::known; }
  // Whether the first answer set has been printed.
  bool settled() const { return state_ != state::none_yet; }
  const std::vector<long long>& best() const { return best_; }
  int optimal_solutions() const { return optimal_solutions_; }

 private:
  enum class state { none_yet, known, unknown };
  state state_ = state::none_yet;
  std::vector<long long> best_;
  int optimal_solutions_ = 0;
};
