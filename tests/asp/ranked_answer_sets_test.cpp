// Answer sets gathered with their costs and handed out best first.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "asp/ranked_answer_sets.h"

namespace {

using atoms = std::vector<std::string>;

TEST(RankedAnswerSets, BestFirstEqualCostsInArrivalOrder) {
  ranked_answer_sets r(0);
  r.offer("a", {"a"}, {0, 3});
  r.offer("b", {"b"}, {1, 0});
  r.offer("c", {"c"}, {0, 1});
  r.offer("d", {"d"}, {0, 3});
  r.offer("e", {"e"}, {0, 1});
  EXPECT_FALSE(r.dropped());
  EXPECT_EQ(r.take_best_first(), (std::vector<atoms>{{"c"}, {"e"}, {"a"}, {"d"}, {"b"}}));
  EXPECT_TRUE(r.take_best_first().empty());
}

// Answer sets with one key (the same shown atoms) count once, with the best
// cost among them and the atoms of the first that had it.
TEST(RankedAnswerSets, OneKeyCountsOnceWithItsBestCost) {
  ranked_answer_sets r(0);
  r.offer("k", {"k", "first"}, {5});
  r.offer("m", {"m"}, {3});
  r.offer("k", {"k", "better"}, {2});
  r.offer("k", {"k", "as good"}, {2});
  r.offer("k", {"k", "worse"}, {9});
  EXPECT_EQ(r.take_best_first(), (std::vector<atoms>{{"k", "better"}, {"m"}}));
}

// With a limit, the best ones are kept whatever the order of arrival, also
// when a key left out comes back with a better cost; against a sort of
// every answer set's best cost.
TEST(RankedAnswerSets, LimitKeepsTheBestAgainstAFullSort) {
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    size_t limit = 1 + rng() % 6;
    ranked_answer_sets r(limit);
    std::map<std::string, long long> best;
    int n = 1 + rng() % 40;
    for (int i = 0; i < n; ++i) {
      std::string key = std::to_string(rng() % 15);
      long long cost = rng() % 1000;  // distinct costs almost always
      r.offer(key, {key}, {cost});
      auto it = best.find(key);
      if (it == best.end() || cost < it->second) best[key] = cost;
    }
    std::vector<std::pair<long long, std::string>> sorted;
    for (const auto& [k, c] : best) sorted.emplace_back(c, k);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(r.dropped(), sorted.size() > limit);
    auto got = r.take_best_first();
    ASSERT_EQ(got.size(), std::min(limit, sorted.size()));
    for (size_t i = 0; i < got.size(); ++i) {
      // Equal costs may come in either order.
      EXPECT_EQ(best.at(got[i][0]), sorted[i].first) << "round " << round << " place " << i;
    }
  }
}

}  // namespace
