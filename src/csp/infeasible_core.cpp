#include "csp/infeasible_core.h"

#include "asp/answer_set_terms.h"
#include "util/prolog_syntax.h"

namespace {

using terms::kind;
using terms::term_tree;

// The answer set's atoms read as terms, all in one tree.
struct read_atoms {
  term_tree tree;
  std::vector<size_t> nodes;  // the node of each atom; npos for one not read
};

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

bool has_functor(const term_tree& t, size_t n, const std::string& name, size_t arity) {
  const terms::node& x = t[n];
  if (arity == 0) return x.k == kind::atom && x.text == name;
  return x.k == kind::compound && x.text == name && x.args.size() == arity;
}

// The list patterns list(F, N) of a term: what they read.
struct pattern {
  std::string name;
  size_t arity;
};

// The subterms of the term at n, the term itself first.
std::vector<size_t> subterms(const term_tree& t, size_t n) {
  std::vector<size_t> out, pending{n};
  while (!pending.empty()) {
    size_t x = pending.back();
    pending.pop_back();
    out.push_back(x);
    for (size_t a : t[x].args) pending.push_back(a);
  }
  return out;
}

// The list patterns of the constraint at n; false when one of them stands
// in a constraint other than all_different/all_distinct, or is malformed.
bool monotone_patterns(const term_tree& t, size_t n, std::vector<pattern>& found) {
  size_t constraint = t[n].args[0];
  bool distinct = t.is(constraint, "all_different", 1) || t.is(constraint, "all_distinct", 1);
  for (size_t s : subterms(t, n)) {
    if (!t.is(s, "list", 2)) continue;
    const terms::node& f = t[t[s].args[0]];
    const terms::node& a = t[t[s].args[1]];
    if (!distinct || f.k != kind::atom || a.k != kind::number || a.text.size() > 6 ||
        a.text.find_first_not_of("0123456789") != std::string::npos)
      return false;
    found.push_back({f.text, std::stoul(a.text)});
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> core_denial_atoms(const std::vector<std::string>& atoms,
                                                          const std::vector<std::string>& core) {
  if (core.empty()) return std::nullopt;
  read_atoms as;
  for (const std::string& a : atoms) as.nodes.push_back(read_whole_term(a, as.tree));
  std::vector<bool> chosen(atoms.size(), false);

  // The required/1 atoms of the core, with the terms they use.
  std::vector<size_t> used;
  std::vector<pattern> patterns;
  for (const std::string& text : core) {
    term_tree ct;
    size_t c = read_whole_term(text, ct);
    if (c == NOT_READ || !ct.is(c, "required", 1)) return std::nullopt;
    size_t found = NOT_READ;
    for (size_t i = 0; i < atoms.size() && found == NOT_READ; ++i)
      if (as.nodes[i] != NOT_READ && terms::equal_terms(as.tree, as.nodes[i], ct, c)) found = i;
    if (found == NOT_READ) return std::nullopt;
    chosen[found] = true;
    if (!monotone_patterns(as.tree, as.nodes[found], patterns)) return std::nullopt;
    for (size_t s : subterms(as.tree, as.nodes[found])) used.push_back(s);
  }

  // Declarations of the variables used (every cspvar atom whose name is one
  // of the terms used or is read by a list pattern), the domain, and the
  // facts that a list pattern reads.
  for (size_t i = 0; i < atoms.size(); ++i) {
    size_t n = as.nodes[i];
    if (chosen[i] || n == NOT_READ) continue;
    const terms::node& atom = as.tree[n];
    bool take = atom.k == kind::compound && atom.text == "cspdomain";
    if (atom.k == kind::compound && atom.text == "cspvar" && !atom.args.empty()) {
      size_t name = atom.args[0];
      for (size_t u : used)
        if (terms::equal_terms(as.tree, u, as.tree, name)) take = true;
      for (const pattern& p : patterns)
        if (has_functor(as.tree, name, p.name, p.arity)) take = true;
    }
    for (const pattern& p : patterns)
      if (has_functor(as.tree, n, p.name, p.arity)) take = true;
    chosen[i] = take;
  }
  std::vector<std::string> out;
  for (size_t i = 0; i < atoms.size(); ++i)
    if (chosen[i]) out.push_back(atoms[i]);
  return out;
}
