/*
 * Nodes are appended to one vector and named by index, so add returns the new node's index, and a
 * node's arguments are added before the node itself.
 */
#include "util/term_tree.h"

#include <utility>

namespace terms {

size_t term_tree::add(kind k, std::string text, std::vector<size_t> args) {
  nodes_.push_back(node{k, std::move(text), std::move(args)});
  return nodes_.size() - 1;
}

bool term_tree::is(size_t i, const char* name, size_t arity) const {
  const node& n = nodes_[i];
  return n.k == kind::compound && n.args.size() == arity && n.text == name;
}

bool equal_terms(const term_tree& ta, size_t a, const term_tree& tb, size_t b) {
  // An explicit stack of node pairs replaces recursion; each pair is compared by kind, text and
  // argument count before its arguments are pushed.
  std::vector<std::pair<size_t, size_t>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = pending.back();
    pending.pop_back();
    const node& nx = ta[x];
    const node& ny = tb[y];
    if (nx.k != ny.k || nx.text != ny.text || nx.args.size() != ny.args.size()) return false;
    for (size_t i = 0; i < nx.args.size(); ++i) pending.emplace_back(nx.args[i], ny.args[i]);
  }
  return true;
}

}  // namespace terms
