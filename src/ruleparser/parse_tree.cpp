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

item_ptr copy_item(const item& a) {
  item_ptr c = std::make_unique<item>();
  c->relation = a.relation;
  c->is_variable = a.is_variable;
  c->is_term = a.is_term;
  c->is_infix = a.is_infix;
  c->is_parenthesis = a.is_parenthesis;
  c->arglist_end = a.arglist_end;
  c->skip_parentheses = a.skip_parentheses;
  c->default_negation = a.default_negation;
  c->strong_negation = a.strong_negation;
  c->args.reserve(a.args.size());
  for (const item_ptr& arg : a.args) c->args.push_back(arg ? copy_item(*arg) : nullptr);
  return c;
}

node::~node() {
  std::unique_ptr<node> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}
