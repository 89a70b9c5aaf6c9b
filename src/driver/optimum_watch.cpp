// Which of the answer sets printed are known to be optimal.
#include "driver/optimum_watch.h"

// Empty costs never count as optimal. Before the first print the source's verdict decides; once
// known, only costs equal to best_ do; once unknown, none do.
bool optimum_watch::optimal(const std::vector<long long>& costs, bool best_of_those_left) const {
  if (costs.empty()) return false;
  switch (state_) {
    case state::none_yet: return best_of_those_left;
    case state::known: return costs == best_;
    case state::unknown: break;
  }
  return false;
}

void optimum_watch::printed(const std::vector<long long>& costs, bool optimal, int solutions) {
  if (costs.empty() || solutions <= 0) return;
  // The first printed answer set with costs fixes the state for the rest of the run.
  if (state_ == state::none_yet) {
    state_ = optimal ? state::known : state::unknown;
    if (optimal) best_ = costs;
  }
  if (optimal) optimal_solutions_ += solutions;
}
