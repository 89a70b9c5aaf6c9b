/*
 * Records each rewritten constraint literal as a pattern of terms, paired with its origin, in a
 * table that lives for the whole process. It then maps a ground atom printed in an answer set back
 * to the origin that fits it best. add_constraint_origin converts a parse-tree item with
 * from_item. find_constraint_origin reads the ground text with ground_reader into the same pattern
 * form and scores it against every entry with match. Entries pile up until
 * forget_constraint_origins empties the table.
 */
#include "preparse/constraint_origin.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <vector>

#include "ruleparser/parse_tree.h"

namespace {

// A term of a rewritten atom, or of a ground atom, reduced to what matching
// needs.
struct pattern {
  // anonymous matches anything and binds nothing; arithmetic matches any number, since its value
  // is only known after grounding; pool holds the alternatives of a ';' term.
  enum kind_t { anonymous, variable, arithmetic, number, text, symbol, pool } kind = anonymous;
  std::string name;  // variable name, number value, string with quotes, function name ("" for tuples)
  std::vector<pattern> args;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The value of an integer literal in decimal, as answer sets print it.
std::string integer_value(const std::string& literal) {
  // A literal with a dot is kept as written. A prefix picks the base from its second character,
  // and any non-digit other than x or o means base 2: '0x1F' gives "31", '-0b101' gives "-5".
  if (literal.find('.') != std::string::npos) return literal;
  const bool negative = literal[0] == '-';
  std::string digits = literal.substr(negative ? 1 : 0);
  int base = 10;
  if (digits.size() > 2 && digits[0] == '0' && !is_digit(digits[1])) {
    base = (digits[1] | 0x20) == 'x' ? 16 : (digits[1] | 0x20) == 'o' ? 8 : 2;
    digits = digits.substr(2);
  }
  const long long v = std::strtoll(digits.c_str(), nullptr, base);
  return std::to_string(negative ? -v : v);
}

const char* const grounder_operators[] = {"+", "-", "*", "/", "\\", "**", "mod", "#mod", "&", "?", "^", "..", nullptr};

bool is_grounder_operator(const std::string& op) {
  for (int k = 0; grounder_operators[k]; ++k)
    if (op == grounder_operators[k]) return true;
  return false;
}

// The order of the tests matters: variables, then a two-argument ';' as a pool, then operators
// with a numeric value, then a one-argument '(' unwrapped so that (X) matches like X, then numbers
// normalised by integer_value, strings, aggregate text, and last any functor or tuple.
pattern from_item(const item* a) {
  pattern p;
  const std::string& r = a->relation;
  if (a->is_variable) {
    p.kind = r == "_" ? pattern::anonymous : pattern::variable;
    p.name = r;
  } else if (a->is_infix && a->arity() == 2 && r == ";") {
    p.kind = pattern::pool;
    for (const item_ptr& arg : a->args) p.args.push_back(from_item(arg.get()));
  } else if ((a->is_infix && is_grounder_operator(r)) || (r == "-" && a->arity() == 1) ||
             (r == "|" && a->is_parenthesis)) {
    p.kind = pattern::arithmetic;
  } else if (r == "(" && a->arity() == 1) {
    return from_item(a->args[0].get());
  } else if (a->arity() == 0 && !r.empty() && (is_digit(r[0]) || (r[0] == '-' && r.size() > 1))) {
    p.kind = pattern::number;
    p.name = integer_value(r);
  } else if (!r.empty() && r[0] == '"') {
    p.kind = pattern::text;
    p.name = r;
  } else if (r.empty() || r[0] == '{' || r[0] == ' ') {
    p.kind = pattern::anonymous;  // an aggregate's text: no ground form to compare
  } else {
    p.kind = pattern::symbol;
    // A strongly negated atom gets a leading '-', the same form ground_reader gives '-p(...)'.
    p.name = r == "(" ? "" : (a->strong_negation ? "-" : "") + r;
    for (const item_ptr& arg : a->args) p.args.push_back(from_item(arg.get()));
  }
  return p;
}

// Reads a ground term as answer sets print it.
class ground_reader {
 public:
  // Keeps a reference, so the text must outlive the reader.
  explicit ground_reader(const std::string& text) : s_(text) {}

  // Trailing characters after one term make the read fail.
  bool read(pattern& p) {
    if (!term(p)) return false;
    return at_ == s_.size();
  }

 private:
  const std::string& s_;
  size_t at_ = 0;

  char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }

  // Called with at_ on '('. It reads comma-separated terms up to ')', so '(1,2)' gives two numbers
  // and '()' none.
  bool args(std::vector<pattern>& out) {
    ++at_;  // "("
    if (peek() == ')') {
      ++at_;
      return true;
    }
    for (;;) {
      pattern a;
      if (!term(a)) return false;
      out.push_back(std::move(a));
      if (peek() == ',') {
        ++at_;
      } else if (peek() == ')') {
        ++at_;
        return true;
      } else {
        return false;
      }
    }
  }

  bool term(pattern& p) {
    const size_t start = at_;
    if (peek() == '"') {
      // A backslash skips the next character, so an escaped quote does not end the string; the
      // name keeps both quotes, like from_item.
      for (++at_; at_ < s_.size() && s_[at_] != '"'; ++at_)
        if (s_[at_] == '\\') ++at_;
      if (peek() != '"') return false;
      ++at_;
      p.kind = pattern::text;
      p.name = s_.substr(start, at_ - start);
      return true;
    }
    if (peek() == '(') {
      p.kind = pattern::symbol;
      return args(p.args);
    }
    // A minus not followed by a digit stays in the name, so '-p(1)' reads as symbol '-p' with one
    // argument.
    if (peek() == '-') ++at_;
    if (is_digit(peek())) {
      while (is_digit(peek())) ++at_;
      p.kind = pattern::number;
      p.name = s_.substr(start, at_ - start);
      return true;
    }
    while (at_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[at_])) || s_[at_] == '_' ||
                               s_[at_] == '\'' || s_[at_] == '#'))
      ++at_;
    if (at_ == start) return false;
    p.kind = pattern::symbol;
    p.name = s_.substr(start, at_ - start);
    return peek() != '(' || args(p.args);
  }
};

bool same(const pattern& a, const pattern& b) {
  if (a.kind != b.kind || a.name != b.name || a.args.size() != b.args.size()) return false;
  for (size_t k = 0; k < a.args.size(); ++k)
    if (!same(a.args[k], b.args[k])) return false;
  return true;
}

using bindings = std::map<std::string, const pattern*>;

// How well the ground term g is an instance of p: the number of symbols,
// numbers and strings they share, or -1 when it cannot be one.
int match(const pattern& p, const pattern& g, bindings& bound) {
  // Scores add up over the tree. For required(zivor__gt(t(X),3)) against
  // required(zivor__gt(t(1),3)), the three functors give 1 each, X gives 0 and 3 gives 1, for a
  // total of 4.
  switch (p.kind) {
    case pattern::anonymous:
      return 0;
    case pattern::variable: {
      auto it = bound.find(p.name);
      if (it == bound.end()) {
        // The binding points into g, so it is valid only while g lives.
        bound.emplace(p.name, &g);
        return 0;
      }
      return same(*it->second, g) ? 0 : -1;
    }
    case pattern::arithmetic:
      return g.kind == pattern::number ? 0 : -1;
    case pattern::number:
    case pattern::text:
      return g.kind == p.kind && g.name == p.name ? 1 : -1;
    case pattern::pool: {
      int best = -1;
      for (const pattern& alternative : p.args) {
        // Each alternative works on its own copy of the bindings, so one alternative's bindings
        // never constrain another or reach the caller.
        bindings tried = bound;
        best = std::max(best, match(alternative, g, tried));
      }
      return best;
    }
    case pattern::symbol:
      break;
  }
  if (p.args.empty() && !p.name.empty())  // a constant; a #const may stand for any term
    return g.kind == pattern::symbol && g.name == p.name && g.args.empty() ? 1 : 0;
  if (g.kind != pattern::symbol || g.name != p.name || g.args.size() != p.args.size()) return -1;
  int score = 1;
  for (size_t k = 0; k < p.args.size(); ++k) {
    const int s = match(p.args[k], g.args[k], bound);
    if (s < 0) return -1;
    score += s;
  }
  return score;
}

struct entry {
  pattern atom;
  constraint_origin origin;
};

std::vector<entry>& table() {
  static std::vector<entry> entries;
  return entries;
}

}  // namespace

void add_constraint_origin(const item* rewritten, constraint_origin origin) {
  pattern atom = from_item(rewritten);
  // Replaces the '-'-prefixed name that from_item gives a strongly negated relation.
  atom.name = rewritten->relation;  // the relation itself, whatever the literal's negation
  table().push_back({std::move(atom), std::move(origin)});
}

void forget_constraint_origins() { table().clear(); }

std::optional<constraint_origin> find_constraint_origin(const std::string& ground_atom) {
  pattern ground;
  // Text that is not one whole term, or that reads as a string or number, gives no origin.
  if (!ground_reader(ground_atom).read(ground) || ground.kind != pattern::symbol) return std::nullopt;
  const entry* best = nullptr;
  int best_score = -1;
  for (const entry& e : table()) {
    bindings bound;
    const int score = match(e.atom, ground, bound);
    // The strict comparison keeps the first entry among equal scores. Because best_score starts at
    // -1, an entry that cannot match is never chosen.
    if (score > best_score) {
      best_score = score;
      best = &e;
    }
  }
  if (!best) return std::nullopt;
  return best->origin;
}
