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
  std::string relation;  // functor, variable, number, operator, "(" / "[" / "|", or raw brace text
  int is_variable = 0;
  int is_term = 0;           // built from a symbol, variable, number or bracket
  int is_infix = 0;          // printed as first argument, operator, second argument
  int is_parenthesis = 0;    // "(", "[" or "|" node closed by arglist_end
  char arglist_end = 0;
  int skip_parentheses = 0;  // arguments printed without enclosing "(" ")"
  int default_negation = 0;  // preceded by "not"
  int strong_negation = 0;   // preceded by "-"
  int offset = -1;           // where the node's text starts in its statement's source, -1 if nowhere
  int length = 0;            // length of that text, where known (literals and spans), else 0
  std::vector<item_ptr> args;

  item() = default;
  item(const item&) = delete;
  item& operator=(const item&) = delete;
  ~item();  // frees deep trees without deep recursion

  int arity() const { return static_cast<int>(args.size()); }
};

// Depth of the deepest node of the tree at root (0 for none), found without
// a recursion.
int tree_depth(const item* root);

// A node with every field zero and `arity` empty argument slots.
item_ptr makeitem(int arity);
// The same with is_term set.
item_ptr maketerm(int arity);

// Rule types. A verbatim statement is one the rule parser does not model: it
// goes to the grounder as written, apart from its spans (see rule).
enum { RULE_ORDINARY = 0, RULE_WEAK = 1, RULE_DIRECTIVE = 2, RULE_CR = 3, RULE_VERBATIM = 4 };

// One statement: a rule, a weak constraint, a consistency-restoring rule, a
// directive or a verbatim statement.
struct rule {
  int type = RULE_ORDINARY;
  item_ptr name;                     // "r1" of "r1: a +- b."; null when absent
  std::vector<item_ptr> head;        // disjunction, in source order
  std::vector<item_ptr> body;        // in source order
  std::string domain_decl;           // domain atoms from signatures, joined by ", "
  std::string system_directive;      // directives only: the whole directive as written
  std::string weight;                // weak constraints only: the "[...]" written after the "."

  // Where the statement stands: index into source_files (parser_state.h),
  // line and column of its first character, and its text from there to its
  // end ("/*...*/" comments blanked). Item offsets count from its start.
  int file = -1;
  int line = 0;
  int col = 0;
  std::string source;
  // Directives and verbatim statements: the parts of `source` read as terms
  // (constraint atoms, lists, numbers that may need care), in text order,
  // none inside another. They are printed in place of their text.
  std::vector<item_ptr> spans;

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

// Terms nested deeper than this (brackets, operators, pools) are more than
// the parser takes on: a statement that needs more goes to the grounder as
// written, and a constraint that needs more is an error.
constexpr int MAX_NESTING = 10000;
