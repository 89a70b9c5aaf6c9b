/*
 * Builds, orders, prints and reads ground terms. Integers keep their exact decimal digits beside a
 * long long copy, and comparison and printing use the digits, so integers of any size stay exact.
 * fact_reader cuts the text into lines and parses each with the Prolog reader into a node tree.
 * from_tree then turns that tree into a term without recursion, refusing non-integer numbers,
 * non-ground terms and nesting of MAX_TERM_DEPTH levels or more. Equality is compare returning
 * zero.
 */
#include "translator/term.h"

#include <cctype>
#include <cstdlib>

#include "util/prolog_syntax.h"

namespace pelvane {

term term::make_int(long long v) { return make_int(std::to_string(v)); }

term term::make_int(std::string decimal) {
  term t;
  t.kind = integer;
  t.value = std::strtoll(decimal.c_str(), nullptr, 10);  // saturates beyond long long
  t.digits = std::move(decimal);
  return t;
}

term term::make_atom(std::string n) {
  term t;
  t.kind = atom;
  t.name = std::move(n);
  return t;
}

term term::make_compound(std::string n, std::vector<term> a) {
  term t;
  t.kind = compound;
  t.name = std::move(n);
  t.args = std::move(a);
  return t;
}

bool term::is_callable(const char* n, size_t arity) const {
  // Integers are never callable, whatever their name field holds.
  return name == n && kind != integer && this->arity() == arity;
}

bool operator==(const term& a, const term& b) { return compare(a, b) == 0; }

namespace {

// Compares two integers written in decimal (without leading zeros).
int compare_integers(const std::string& a, const std::string& b) {
  // A differing sign decides at once. With the same sign, the longer digit string has the larger
  // magnitude, and equal lengths compare as text; the result is negated for negatives. For
  // example, "-12" against "-5" gives magnitude 1, so the result is -1.
  bool na = !a.empty() && a[0] == '-', nb = !b.empty() && b[0] == '-';
  if (na != nb) return na ? -1 : 1;
  int magnitude = a.size() != b.size() ? (a.size() < b.size() ? -1 : 1)
                  : a == b                ? 0
                  : a < b                 ? -1
                                          : 1;
  return na ? -magnitude : magnitude;
}

}  // namespace

int compare(const term& a, const term& b) {
  // Kinds rank in enum order: integers, then atoms, then compounds.
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case term::integer:
      return compare_integers(a.digits, b.digits);
    case term::atom:
      return a.name.compare(b.name) < 0 ? -1 : a.name == b.name ? 0 : 1;
    case term::compound:
      break;
  }
  // Compounds order by arity first, then by name, then by their arguments from left to right.
  if (a.args.size() != b.args.size()) return a.args.size() < b.args.size() ? -1 : 1;
  if (a.name != b.name) return a.name < b.name ? -1 : 1;
  for (size_t i = 0; i < a.args.size(); ++i)
    if (int c = compare(a.args[i], b.args[i])) return c;
  return 0;
}

std::string quoted_atom(const std::string& name) {
  // An atom stays bare only when it starts with a lowercase letter and holds only letters, digits
  // and underscores. So zivor__lt prints as it is, while #< goes through quote_atom.
  bool plain = !name.empty() && std::islower(static_cast<unsigned char>(name[0]));
  for (char c : name)
    plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
  return plain ? name : terms::quote_atom(name);
}

std::string to_text(const term& t, bool quoted) {
  std::string out;
  append_text(t, out, quoted);
  return out;
}

void append_text(const term& t, std::string& out, bool quoted) {
  if (t.kind == term::integer) {
    out += t.digits;
    return;
  }
  out += quoted ? quoted_atom(t.name) : t.name;
  if (t.kind == term::atom) return;
  out += "(";
  for (size_t i = 0; i < t.args.size(); ++i) {
    if (i) out += ",";
    append_text(t.args[i], out, quoted);
  }
  out += ")";
}

// ---- reading ----------------------------------------------------------------

namespace {

// A term read as Prolog text, as a term of its own; built without recursion
// (a node is finished when all its arguments are).
term from_tree(const terms::term_tree& tree, size_t root) {
  auto start = [&](size_t n) {
    const terms::node& x = tree[n];
    switch (x.k) {
      case terms::kind::number:
        // Any character besides '-' and digits, such as a decimal point, makes the number unusable
        // as an integer term.
        if (x.text.find_first_not_of("-0123456789") != std::string::npos)
          throw syntax_error("number " + x.text + " is not an integer");
        return term::make_int(x.text);
      case terms::kind::atom:
        return term::make_atom(x.text);
      case terms::kind::compound:
        return term::make_compound(x.text, {});
      default:
        throw syntax_error("the fact is not ground");
    }
  };
  struct open_node {
    size_t node;
    size_t next_arg;
    term built;
  };
  std::vector<open_node> open;
  open.push_back({root, 0, start(root)});
  while (true) {
    open_node& top = open.back();
    const terms::node& n = tree[top.node];
    if (top.next_arg < n.args.size()) {
      size_t child = n.args[top.next_arg++];
      // The depth is checked before the child is pushed, which bounds the explicit stack.
      if (open.size() >= MAX_TERM_DEPTH)
        throw syntax_error("term nested more than " + std::to_string(MAX_TERM_DEPTH) + " levels deep");
      open.push_back({child, 0, start(child)});
      continue;
    }
    // top refers into open, so the finished term is moved out before pop_back invalidates that
    // reference.
    term done = std::move(top.built);
    open.pop_back();
    if (open.empty()) return done;
    open.back().built.args.push_back(std::move(done));
  }
}

}  // namespace

bool fact_reader::next(term& t) {
  while (pos_ < text_.size()) {
    size_t end = text_.find('\n', pos_);
    if (end == std::string::npos) end = text_.size();
    fact_text_ = text_.substr(pos_, end - pos_);
    // The position moves past the line before parsing, so after a syntax_error the next call
    // resumes on the following line.
    pos_ = end + 1;
    ++line_;
    terms::prolog_reader reader(fact_text_);
    // Lines holding no clause are skipped but still counted in line_.
    if (reader.at_end()) continue;
    terms::term_tree tree;
    size_t root;
    try {
      reader.next_clause(tree, root);
    } catch (const terms::syntax_error& e) {
      throw syntax_error(e.what());
    }
    if (!reader.at_end()) throw syntax_error("one fact per line expected");
    t = from_tree(tree, root);
    return true;
  }
  return false;
}

}  // namespace pelvane
