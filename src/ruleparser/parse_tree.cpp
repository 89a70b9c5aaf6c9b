#include "ruleparser/parse_tree.h"

const char* const rule_connectives[] = {":-", ":~", "+-", nullptr};
const int rule_types[] = {RULE_ORDINARY, RULE_WEAK, RULE_CR, -1};
const int empty_body_ok[] = {0, 0, 1, -1};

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
