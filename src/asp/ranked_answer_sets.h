// Answer sets of a program that optimizes, gathered from one enumeration with
// the cost of each and handed out best first: the order in which one
// optimizing solver run per answer set (each on the denials of those before)
// would give them.
#pragma once

#include <cstddef>
#include <string>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

// The costs of an answer set, the highest priority first; compared
// lexicographically, smaller is better.
using cost_vector = std::vector<long long>;

class ranked_answer_sets {
 public:
  // Keeps the limit best answer sets (all of them when limit is 0).
  explicit ranked_answer_sets(size_t limit) : limit_(limit) {}

  // An answer set of the enumeration. Answer sets with the same key count as
  // one, which has the best cost among them and the atoms of the first
  // answer set that had it; among equal costs the earlier one comes first.
  void offer(const std::string& key, std::vector<std::string> atoms, cost_vector cost);
  // Whether an answer set was left out to keep within the limit.
  bool dropped() const { return dropped_; }
  // The atoms of the answer sets kept, best first, and, when costs is
  // given, their costs in the same order; leaves this empty.
  std::vector<std::vector<std::string>> take_best_first(std::vector<cost_vector>* costs = nullptr);

 private:
  struct entry {
    cost_vector cost;
    size_t seq;  // the order of arrival, for equal costs
    std::vector<std::string> atoms;
  };
  // The rank of an entry, worst last, and its key.
  using rank = std::pair<std::pair<cost_vector, size_t>, const std::string*>;
  static rank rank_of(const std::pair<const std::string, entry>& e) {
    return {{e.second.cost, e.second.seq}, &e.first};
  }

  size_t limit_;
  bool dropped_ = false;
  size_t seq_ = 0;
  std::unordered_map<std::string, entry> by_key_;
  std::set<rank> order_;
};
