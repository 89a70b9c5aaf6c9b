// What a core denial holds, and why. The Prolog run proved that the core's
// constraints have no solution over the domain of the answer set A, with
// the bounds of A's variables, and with A's labeling options. An answer set
// A' that holds the denial's literals must pose those constraints with the
// same meaning, or a stronger one:
//
// - The core's required atoms, true: A' poses these constraints.
// - The domain: cspdomain(D) true when A names D (q or r), and every other
//   cspdomain atom of the ground program false; for fd, which A may give
//   implicitly, every cspdomain atom but cspdomain(fd) false. A constraint
//   means something else over another domain (2*x == 1 holds over q only),
//   and a second domain atom is a refusal, not an infeasible problem.
// - Each term of a core constraint declared in A: all of A's cspvar atoms
//   for it, true. Its bounds are the intersection of them, and more cspvar
//   atoms in A' only narrow it.
// - Each term of a core constraint not declared in A: every cspvar atom of
//   the ground program for it, false. Declared in A', a constant (a number,
//   an item of an explicit list) would become a variable.
// - A compound item of an explicit list that is no variable: the fact equal
//   to it, true; the item's value is read from it.
// - A list pattern F/N that reads variables in A: their cspvar atoms, true;
//   every other cspvar atom whose name matches F/N, false. More variables
//   change a sum, a count or an element. Under all_different/all_distinct
//   alone more variables only add disequalities, so they are allowed.
// - A list pattern that reads facts in A: every cspvar atom whose name
//   matches F/N, false (A' must read facts too); A's matching facts, true;
//   every other matching atom, false, except under all_different and
//   all_distinct, where more values only add disequalities.
//
// Not needed: cspvar atoms of variables that the core does not read (other
// variables have domains of their own, and an empty one makes A' infeasible
// anyway); required atoms outside the core (they only add constraints);
// label_order atoms (they order the search); labeling options of A' (a
// problem without solution has none under any option). A's own labeling
// options must keep the search complete: discrepancy(D), or an option that
// this code does not know, may leave solutions unfound, and then no core is
// used. An objective over q or r is left out of the core's trials by the
// Prolog side, so the core is infeasible whatever is optimised.
#include "csp/infeasible_core.h"

#include <set>

#include "util/answer_set_terms.h"
#include "util/prolog_syntax.h"

namespace {

using terms::kind;
using terms::term_tree;

const size_t NOT_READ = static_cast<size_t>(-1);

size_t read_whole_term(const std::string& text, term_tree& tree) {
  try {
    size_t pos = 0;
    size_t node = read_answer_set_term(text, pos, tree);
    return pos == text.size() ? node : NOT_READ;
  } catch (const terms::syntax_error&) {
    return NOT_READ;
  }
}

// The same text for the same term, whichever tree holds it.
std::string key(const term_tree& t, size_t n) {
  return terms::write_term_text(t, n, terms::term_style::canonical);
}

bool is_atom(const term_tree& t, size_t n, const char* text) {
  return t[n].k == kind::atom && t[n].text == text;
}

// Labeling options under which a search that finds nothing proves that
// there is nothing: they choose an order or an objective.
bool keeps_search_complete(const term_tree& t, size_t o) {
  static const std::set<std::string> ORDERS = {"leftmost", "min",  "max",    "ff",
                                               "ffc",      "step", "enum",   "bisect",
                                               "up",       "down", "all",    "best",
                                               "zivor__min", "zivor__max"};
  if (t[o].k == kind::atom) return ORDERS.count(t[o].text) > 0;
  return t.is(o, "minimize", 1) || t.is(o, "maximize", 1);
}

// A list pattern F/N: the names f(A1, ..., AN) whose first arguments are
// those of F.
struct pattern {
  std::string name;
  std::vector<size_t> fixed;  // the arguments of F, in the answer set's tree
  size_t arity = 0;
};

// Reads list(F, N); false for a form that the translators may read each in
// their own way (a string, a number or a tuple for F, N not a positive
// number, F with more arguments than N).
bool read_pattern(const term_tree& t, size_t list, pattern& p) {
  const terms::node& f = t[t[list].args[0]];
  const terms::node& n = t[t[list].args[1]];
  if (n.k != kind::number || n.text.empty() || n.text.size() > 4 ||
      n.text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  p.arity = std::stoul(n.text);
  if (p.arity == 0) return false;
  if (f.k == kind::atom) {
    p.name = f.text;
    return true;
  }
  static const std::set<std::string> CARRIERS = {terms::ASP_STRING, terms::ASP_TUPLE,
                                                 terms::ASP_NUMBER, terms::ASP_DECIMAL, ",", "-"};
  if (f.k != kind::compound || CARRIERS.count(f.text) || f.args.size() > p.arity) return false;
  p.name = f.text;
  p.fixed = f.args;
  return true;
}

// Whether the term at a in ta matches the pattern, whose arguments are in tp.
bool matches(const term_tree& ta, size_t a, const term_tree& tp, const pattern& p) {
  const terms::node& x = ta[a];
  if (x.k != kind::compound || x.text != p.name || x.args.size() != p.arity) return false;
  for (size_t i = 0; i < p.fixed.size(); ++i)
    if (!terms::equal_terms(ta, x.args[i], tp, p.fixed[i])) return false;
  return true;
}

// The literals for one core of one answer set.
class core_literals {
 public:
  core_literals(const std::vector<std::string>& atoms, ground_atom_index& ground,
                const std::map<std::string, std::vector<std::string>>& ground_declarations)
      : atoms_(atoms), ground_(ground), ground_declarations_(ground_declarations) {}

  std::optional<atom_literals> of(const std::vector<std::string>& core) {
    if (core.empty() || !read_answer_set() || !domain() || !labeling_options()) return std::nullopt;
    for (const std::string& text : core) {
      term_tree ct;
      size_t c = read_whole_term(text, ct);
      if (c == NOT_READ || !ct.is(c, "required", 1)) return std::nullopt;
      size_t found = answer_set_atom(ct, c);
      if (found == NOT_READ) return std::nullopt;
      true_.insert(found);
      if (!constraint(t_[nodes_[found]].args[0])) return std::nullopt;
    }
    atom_literals out;
    for (size_t i : true_) out.true_atoms.push_back(atoms_[i]);
    out.false_atoms.assign(false_.begin(), false_.end());
    return out;
  }

 private:
  // An atom that is not read might be a fact or a declaration that the
  // translators see.
  bool read_answer_set() {
    for (size_t i = 0; i < atoms_.size(); ++i) {
      size_t n = read_whole_term(atoms_[i], t_);
      if (n == NOT_READ) return false;
      nodes_.push_back(n);
      in_answer_set_.insert(atoms_[i]);
      by_key_.emplace(key(t_, n), i);
      if (t_.is(n, "cspvar", 3)) declared_[key(t_, t_[n].args[0])].push_back(i);
    }
    return true;
  }

  // The index of the answer set's atom equal to the term at n in tree.
  size_t answer_set_atom(const term_tree& tree, size_t n) const {
    auto found = by_key_.find(key(tree, n));
    return found == by_key_.end() ? NOT_READ : found->second;
  }

  bool domain() {
    std::set<size_t> named;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (t_.is(nodes_[i], "cspdomain", 1)) named.insert(i);
    if (named.size() > 1) return false;
    std::string domain = "fd";
    if (!named.empty()) {
      size_t d = t_[nodes_[*named.begin()]].args[0];
      if (!is_atom(t_, d, "fd") && !is_atom(t_, d, "q") && !is_atom(t_, d, "r")) return false;
      domain = t_[d].text;
      if (domain != "fd") true_.insert(*named.begin());
    }
    const auto* ground_domains = ground_.with_predicate("cspdomain", 1);
    if (!ground_domains) return false;
    const term_tree& g = ground_.tree();
    for (const auto& a : *ground_domains) {
      bool same = domain == "fd" ? is_atom(g, g[a.node].args[0], "fd") : in_answer_set_.count(*a.name);
      if (!same) false_.insert(*a.name);
    }
    return true;
  }

  bool labeling_options() const {
    for (size_t n : nodes_)
      if (t_.is(n, "label_option", 1) && !keeps_search_complete(t_, t_[n].args[0]))
        return false;
    return true;
  }

  // The terms of the constraint at c, each one a variable or not as in the
  // answer set; its lists read as in the answer set.
  bool constraint(size_t c) {
    bool distinct = t_.is(c, "all_different", 1) || t_.is(c, "all_distinct", 1);
    std::vector<size_t> pending{c};
    while (!pending.empty()) {
      size_t s = pending.back();
      pending.pop_back();
      if (t_.is(s, "list", 2)) {
        if (!list_pattern(s, distinct && s == t_[c].args[0])) return false;
        continue;
      }
      term_read(s);
      if (t_[s].k == kind::compound && t_[s].text == "extlist")
        for (size_t item : t_[s].args)
          if (!list_item(item)) return false;
      for (size_t a : t_[s].args) pending.push_back(a);
    }
    return true;
  }

  void term_read(size_t s) {
    std::string k = key(t_, s);
    auto declared = declared_.find(k);
    if (declared != declared_.end()) {
      true_.insert(declared->second.begin(), declared->second.end());
      return;
    }
    auto in_ground = ground_declarations_.find(k);
    if (in_ground != ground_declarations_.end())
      false_.insert(in_ground->second.begin(), in_ground->second.end());
  }

  // An item of an explicit list: a compound one that is no variable and no
  // decimal is the fact equal to it.
  bool list_item(size_t item) {
    if (t_[item].k != kind::compound || declared_.count(key(t_, item)) ||
        t_.is(item, terms::ASP_DECIMAL, 2))
      return true;
    size_t fact = answer_set_atom(t_, item);
    if (fact == NOT_READ) return false;
    true_.insert(fact);
    return true;
  }

  // list(F, N); more variables or facts are allowed when monotone.
  bool list_pattern(size_t list, bool monotone) {
    pattern p;
    if (!read_pattern(t_, list, p)) return false;
    const term_tree& g = ground_.tree();
    std::set<std::string> variables;
    for (const auto& [name, decls] : declared_) {
      size_t n = t_[nodes_[decls.front()]].args[0];
      if (!matches(t_, n, t_, p)) continue;
      variables.insert(name);
      true_.insert(decls.begin(), decls.end());
    }
    for (const auto& a : *ground_.with_predicate("cspvar", 3)) {
      size_t name = g[a.node].args[0];
      if (!matches(g, name, t_, p)) continue;
      bool kept = !variables.empty() && (monotone || variables.count(key(g, name)));
      if (!kept) false_.insert(*a.name);
    }
    if (!variables.empty()) return true;
    for (size_t i = 0; i < nodes_.size(); ++i)
      if (matches(t_, nodes_[i], t_, p)) true_.insert(i);
    if (monotone) return true;
    const auto* facts = ground_.with_predicate(p.name, p.arity);
    if (!facts) return false;
    for (const auto& a : *facts)
      if (!in_answer_set_.count(*a.name) && matches(g, a.node, t_, p)) false_.insert(*a.name);
    return true;
  }

  const std::vector<std::string>& atoms_;
  ground_atom_index& ground_;
  const std::map<std::string, std::vector<std::string>>& ground_declarations_;
  term_tree t_;
  std::vector<size_t> nodes_;  // the node of each atom
  std::set<std::string> in_answer_set_;
  std::map<std::string, size_t> by_key_;                 // atom -> its index
  std::map<std::string, std::vector<size_t>> declared_;  // name -> its cspvar atoms
  std::set<size_t> true_;
  std::set<std::string> false_;
};

}  // namespace

infeasible_cores::infeasible_cores(std::vector<std::string> ground_atoms)
    : ground_(std::move(ground_atoms)) {}

std::optional<atom_literals> infeasible_cores::denial(const std::vector<std::string>& atoms,
                                                      const std::vector<std::string>& core) {
  const auto* declarations = ground_.with_predicate("cspvar", 3);
  if (!declarations) return std::nullopt;
  if (!declarations_read_) {
    const term_tree& g = ground_.tree();
    for (const auto& a : *declarations)
      ground_declarations_[key(g, g[a.node].args[0])].push_back(*a.name);
    declarations_read_ = true;
  }
  return core_literals(atoms, ground_, ground_declarations_).of(core);
}
