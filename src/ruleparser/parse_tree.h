// Records of the parse tree: terms and literals (item), statements (rule)
// and the program list (node), with the tables that drive rule parsing.
#pragma once

#include <memory>
#include <string>
#include <vector>

struct item;
using item_ptr = std::unique_ptr<item>;

// One node of a term or literal tree. The children are owned; the number of
// children is the node's arity.
struct item {
  std::string relation;  // functor, variable, number, operator, "(" / "[", or raw brace text
  int is_variable = 0;
  int is_term = 0;           // built from a symbol, variable, number or bracket
  int is_infix = 0;          // printed as first argument, operator, second argument
  int is_parenthesis = 0;    // "(" or "[" node closed by arglist_end
  char arglist_end = 0;
  int skip_parentheses = 0;  // arguments printed without enclosing "(" ")"
  int default_negation = 0;  // preceded by "not"
  int strong_negation = 0;   // preceded by "-"
  std::vector<item_ptr> args;

  int arity() const { return static_cast<int>(args.size()); }
};

// A node with every field zero and `arity` empty argument slots.
item_ptr makeitem(int arity);
// The same with is_term set.
item_ptr maketerm(int arity);

// Rule types.
enum { RULE_ORDINARY = 0, RULE_WEAK = 1, RULE_DIRECTIVE = 2, RULE_CR = 3 };

// One statement: a rule, a weak constraint, a consistency-restoring rule or
// a directive.
struct rule {
  int type = RULE_ORDINARY;
  item_ptr name;                     // "r1" of "r1: a +- b."; null when absent
  std::vector<item_ptr> head;        // disjunction, in source order
  std::vector<item_ptr> body;        // in source order
  std::string domain_decl;           // domain atoms from signatures, joined by ", "
  std::string system_directive;      // directives only: the whole line as written
  std::string weight;                // weak constraints only: the "[...]" written after the "."

  int head_size() const { return static_cast<int>(head.size()); }
  int body_size() const { return static_cast<int>(body.size()); }
};

// One cell of the program list. The list starts with an empty head cell whose
// `data` is null; the first rule is in the head cell's `next`.
struct node {
  std::unique_ptr<rule> data;
  std::unique_ptr<node> next;

  node() = default;
  node(const node&) = delete;
  node& operator=(const node&) = delete;
  ~node();  // frees the rest of the list without recursion
};

// Connective tables, parallel, each ending with an end marker
// (null connective, type -1, permission -1).
extern const char* const rule_connectives[];
extern const int rule_types[];
extern const int empty_body_ok[];

// Hard limits of the parser.
constexpr int MAX_STATEMENT_LENGTH = 10240;
constexpr int MAX_ARITY = 1024;
constexpr int MAX_HEAD_SIZE = 1024;
constexpr int MAX_BODY_SIZE = 1024;
constexpr int MAX_RSIGS = 1024;
constexpr int MAX_POSITION_MESSAGE = 10240;
