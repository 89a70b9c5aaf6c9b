#include "ruleparser/parse_tree.h"

#include <algorithm>

const char* const rule_connectives[] = {":-", ":~", "+-", nullptr};
const int rule_types[] = {RULE_ORDINARY, RULE_WEAK, RULE_CR, -1};
const int empty_body_ok[] = {0, 0, 1, -1};

item::~item() {
  // The children are taken apart one by one, so that a tree as deep as a
  // long left-nested sum is freed with a loop rather than a recursion.
  std::vector<item_ptr> pending = std::move(args);
  while (!pending.empty()) {
    item_ptr next = std::move(pending.back());
    pending.pop_back();
    if (!next) continue;
    for (item_ptr& arg : next->args) pending.push_back(std::move(arg));
    next->args.clear();
  }
}

int tree_depth(const item* root) {
  int deepest = 0;
  std::vector<std::pair<const item*, int>> pending;
  if (root) pending.emplace_back(root, 1);
  while (!pending.empty()) {
    auto [node, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    for (const item_ptr& arg : node->args)
      if (arg) pending.emplace_back(arg.get(), depth + 1);
  }
  return deepest;
}

item_ptr makeitem(int arity) {
  item_ptr i = std::make_unique<item>();
  if (arity > 0) i->args.resize(static_cast<size_t>(arity));
  return i;
}

item_ptr maketerm(int arity) {
  item_ptr i = makeitem(arity);
  i->is_term = 1;
  return i;
}

node::~node() {
  std::unique_ptr<node> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}
