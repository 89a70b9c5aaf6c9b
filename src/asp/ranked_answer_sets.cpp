#include "asp/ranked_answer_sets.h"

#include <iterator>

void ranked_answer_sets::offer(const std::string& key, std::vector<std::string> atoms,
                               cost_vector cost) {
  auto it = by_key_.find(key);
  if (it != by_key_.end()) {
    // The best cost of the answer sets with this key stands for them all.
    if (!(cost < it->second.cost)) return;
    order_.erase(rank_of(*it));
  } else {
    if (limit_ != 0 && by_key_.size() == limit_) {
      // A key left out may come back later with a better cost, and is then
      // offered anew; one that never does is worse than all kept.
      dropped_ = true;
      auto worst = std::prev(order_.end());
      if (!(cost < worst->first.first)) return;
      std::string worst_key = *worst->second;
      order_.erase(worst);
      by_key_.erase(worst_key);
    }
    it = by_key_.emplace(key, entry()).first;
  }
  it->second = entry{std::move(cost), seq_++, std::move(atoms)};
  order_.insert(rank_of(*it));
}

std::vector<std::vector<std::string>> ranked_answer_sets::take_best_first(
    std::vector<cost_vector>* costs) {
  std::vector<std::vector<std::string>> best;
  best.reserve(order_.size());
  if (costs) costs->clear();
  for (const rank& r : order_) {
    entry& e = by_key_.at(*r.second);
    best.push_back(std::move(e.atoms));
    if (costs) costs->push_back(std::move(e.cost));
  }
  order_.clear();
  by_key_.clear();
  return best;
}
