#include "asp/hidden_atoms.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

bool shown_name(const std::string& name) { return !name.empty() && name[0] != '_'; }

// The hidden atoms, numbered from 0, with their dependencies on one another:
// an edge from the head of a rule to each hidden atom of its body, marked
// when the atom stands under "not".
struct hidden_graph {
  std::unordered_map<int, int> index;
  std::vector<std::vector<std::pair<int, bool>>> edges;

  int node(int atom) {
    auto [it, added] = index.emplace(atom, static_cast<int>(edges.size()));
    if (added) edges.emplace_back();
    return it->second;
  }
};

// Whether some edge under "not" lies on a cycle: both of its ends in one
// strongly connected component (Tarjan's algorithm, without recursion).
bool negative_cycle(const hidden_graph& g) {
  const int n = static_cast<int>(g.edges.size());
  std::vector<int> order(n, -1), low(n, 0), component(n, -1), stack;
  std::vector<bool> on_stack(n, false);
  std::vector<std::pair<int, size_t>> calls;  // node, next edge
  int counter = 0, components = 0;
  for (int root = 0; root < n; ++root) {
    if (order[root] >= 0) continue;
    calls.push_back({root, 0});
    while (!calls.empty()) {
      auto& [v, next] = calls.back();
      if (next == 0 && order[v] < 0) {
        order[v] = low[v] = counter++;
        stack.push_back(v);
        on_stack[v] = true;
      }
      if (next < g.edges[v].size()) {
        int w = g.edges[v][next++].first;
        if (order[w] < 0)
          calls.push_back({w, 0});
        else if (on_stack[w])
          low[v] = std::min(low[v], order[w]);
        continue;
      }
      if (low[v] == order[v]) {
        int w;
        do {
          w = stack.back();
          stack.pop_back();
          on_stack[w] = false;
          component[w] = components;
        } while (w != v);
        ++components;
      }
      int done = v;
      calls.pop_back();
      if (!calls.empty()) low[calls.back().first] = std::min(low[calls.back().first], low[done]);
    }
  }
  for (int v = 0; v < n; ++v)
    for (const auto& [w, negative] : g.edges[v])
      if (negative && component[v] == component[w]) return true;
  return false;
}

}  // namespace

bool hidden_atoms_can_vary(const lparse_program& program) {
  std::unordered_set<int> shown;
  for (const auto& [atom, name] : program.names) {
    // A name spelt with a leading "_" would be printed without the
    // projection, and hidden with it.
    if (!shown_name(name)) return true;
    shown.insert(atom);
  }
  auto hidden = [&](int atom) { return shown.count(atom) == 0; };
  hidden_graph g;
  for (const lparse_rule& r : program.rules) {
    switch (r.type) {
      case lparse_rule_type::minimize: continue;  // costs do not make answer sets
      case lparse_rule_type::basic:
      case lparse_rule_type::constraint:
      case lparse_rule_type::weight: break;
      case lparse_rule_type::choice:
      case lparse_rule_type::disjunctive:
      case lparse_rule_type::clasp_assign_external:
      case lparse_rule_type::clasp_release_external:
        for (int h : r.heads)
          if (hidden(h)) return true;
        continue;  // their heads are shown: no hidden atom is defined here
      default: return true;
    }
    int head = r.heads.at(0);
    if (!hidden(head)) continue;
    int from = g.node(head);
    for (bool negative : {false, true})
      for (int a : negative ? r.neg : r.pos)
        if (hidden(a)) {
          int to = g.node(a);  // before the edge list is taken: it may grow
          g.edges[from].push_back({to, negative});
        }
  }
  return negative_cycle(g);
}
