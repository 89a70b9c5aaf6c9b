/*
 * Works out what must be added to the linked solver's costs to give clingo's.
 * minimize_negates_literals checks the lparse program for negated minimize literals. cost_offsets
 * sums the negative weights of each priority level from the aspif file, highest priority first.
 * with_offsets adds those sums level by level.
 */
#include "asp/cost_offsets.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "asp/lparse_program.h"

bool minimize_negates_literals(const std::string& PARSED) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(PARSED.c_str(), "rb"), std::fclose);
  // An unreadable file is reported as having no negated literal.
  if (!in) return false;
  try {
    for (const lparse_rule& r : read_lparse_program(in.get()).rules)
      if (r.type == lparse_rule_type::minimize && !r.neg.empty()) return true;
  } catch (const lparse_error&) {
    // The solver reads it and reports the fault.
  }
  return false;
}

cost_vector cost_offsets(const std::string& ASPIF) {
  std::ifstream in(ASPIF);
  // Minimize statements: "2 priority n literal weight ...".
  std::map<long long, long long, std::greater<long long>> by_priority;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    long long kind = 0, priority = 0, n = 0;
    // Every line except a minimize statement (kind 2) is skipped.
    if (!(words >> kind) || kind != 2 || !(words >> priority >> n)) continue;
    // Each level gets an entry even without negative weights, so the offsets stay aligned with the
    // solver's cost levels.
    long long& offset = by_priority[priority];
    // For example, "2 1 2 5 -3 6 4" adds -3 to priority 1 and ignores the positive weight 4.
    for (long long i = 0, literal = 0, weight = 0; i < n && words >> literal >> weight; ++i)
      if (weight < 0) offset += weight;
  }
  cost_vector offsets;
  for (const auto& level : by_priority) offsets.push_back(level.second);
  return offsets;
}

cost_vector with_offsets(cost_vector costs, const cost_vector& offsets) {
  // A level count that differs from the solver's cannot be aligned, so the costs are returned
  // unchanged.
  if (costs.size() != offsets.size()) return costs;
  for (size_t i = 0; i < costs.size(); ++i) costs[i] += offsets[i];
  return costs;
}
