/*
 * Reads a choices file as Prolog terms and checks it against an answer set. read_csp_choices
 * parses the first clause as a list of bisect(Name, Rel, Val) decisions, or in merged form as a
 * list of levels whose entries are (Decision, Count) pairs, where bisect2(Name, Rel) is also
 * allowed. It collects the first argument of each decision as a name. check_csp_choices wraps any
 * reading failure in a message naming the file, then requires each name to equal the first
 * argument of some cspvar/3 atom.
 */
#include "csp/csp_choices.h"

#include <stdexcept>

#include "util/files.h"
#include "util/prolog_syntax.h"

namespace {

using terms::term_tree;

// The items of the proper list at node, or false when it is none.
bool list_items(const term_tree& tree, size_t node, std::vector<size_t>& items) {
  items.clear();
  // Follows the tails of the cons cells: [a,b] gives the items a and b and ends at the empty-list
  // atom, so true; a list whose tail is a variable gives false.
  while (tree.is(node, terms::LIST_CONS, 2)) {
    items.push_back(tree[node].args[0]);
    node = tree[node].args[1];
  }
  return tree[node].k == terms::kind::atom && tree[node].text == terms::EMPTY_LIST;
}

bool relation(const term_tree& tree, size_t node) {
  const terms::node& n = tree[node];
  return n.k == terms::kind::atom && (n.text == "<" || n.text == "=<" || n.text == ">" || n.text == ">=");
}

bool integer(const term_tree& tree, size_t node) {
  const std::string& t = tree[node].text;
  // Only digits and minus signs pass, so a number written as 2.5 is refused.
  return tree[node].k == terms::kind::number && t.find_first_not_of("-0123456789") == std::string::npos;
}

// bisect(Name, Rel, Val), or in the merged form also bisect2(Name, Rel).
bool decision(const term_tree& tree, size_t node, bool half_allowed) {
  const auto& a = tree[node].args;
  if (tree.is(node, "bisect", 3)) return relation(tree, a[1]) && integer(tree, a[2]);
  return half_allowed && tree.is(node, "bisect2", 2) && relation(tree, a[1]);
}

[[noreturn]] void not_choices(const std::string& why) { throw std::runtime_error(why); }

}  // namespace

csp_choices read_csp_choices(const std::string& text, bool merged) {
  csp_choices c;
  terms::prolog_reader reader(text);
  size_t root;
  try {
    // Only the first clause is read; whatever text follows it is not looked at.
    if (!reader.next_clause(c.tree, root)) not_choices("it holds no choices");
  } catch (const terms::syntax_error& e) {
    not_choices(e.what());
  }
  std::vector<size_t> decisions;
  if (!list_items(c.tree, root, decisions))
    not_choices(merged ? "its first term is not a list of levels"
                       : "its first term is not a list of decisions");
  if (!merged) {
    for (size_t d : decisions) {
      if (!decision(c.tree, d, false))
        not_choices("not a decision bisect(Variable, Relation, Value): " +
                    terms::write_term_text(c.tree, d, terms::term_style::prolog));
      c.names.push_back(c.tree[d].args[0]);
    }
    return c;
  }
  std::vector<size_t> entries;
  for (size_t level : decisions) {
    if (!list_items(c.tree, level, entries))
      not_choices("a level is not a list: " + terms::write_term_text(c.tree, level, terms::term_style::prolog));
    for (size_t e : entries) {
      const auto& a = c.tree[e].args;
      // An entry must be the pair (Decision, Count) with a number as its Count.
      if (!c.tree.is(e, ",", 2) || !decision(c.tree, a[0], true) || c.tree[a[1]].k != terms::kind::number)
        not_choices("not an entry (Decision, Count): " +
                    terms::write_term_text(c.tree, e, terms::term_style::prolog));
      c.names.push_back(c.tree[a[0]].args[0]);
    }
  }
  return c;
}

void check_csp_choices(const std::string& file, bool merged, const answer_set_facts& facts) {
  std::string text;
  if (!read_whole_file(file, text)) open_err(file);
  csp_choices c;
  try {
    c = read_csp_choices(text, merged);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("***The choices file " + file + " is not a usable " +
                             (merged ? "merged " : "") + "choices file: " + e.what() + ".");
  }
  std::vector<size_t> variables;
  for (size_t atom : facts.atoms)
    if (facts.tree.is(atom, "cspvar", 3)) variables.push_back(facts.tree[atom].args[0]);
  for (size_t name : c.names) {
    bool known = false;
    // Names are compared as terms across the two trees, so without any cspvar atoms every name is
    // unknown.
    for (size_t v : variables) known = known || terms::equal_terms(c.tree, name, facts.tree, v);
    if (!known)
      throw std::runtime_error("***The choices file " + file +
                               " does not fit the answer set: it has no constraint variable " +
                               terms::write_term_text(c.tree, name, terms::term_style::answer_set) +
                               ".");
  }
}
