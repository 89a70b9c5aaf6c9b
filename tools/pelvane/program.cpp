/*
 * Turns answer-set fact terms into the text of a Prolog constraint program. write_program builds a
 * one-use translator that keeps references to the facts and to the message stream. Its write
 * method runs the readers in a fixed order (domain, variables, constraints, labeling order,
 * labeling options), and later readers depend on the variable index that read_variables builds. It
 * then prints either a finite-domain program or a linear one for rationals or reals. Encoded
 * relation and function names are mapped to Prolog operators through fixed tables. Anything that
 * cannot be translated goes through fail, which may log a line and then throws
 * translation_failure.
 */
#include "program.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace pelvane {

namespace {

// One encoded relation name, with its spelling for the finite-domain solver (fd) and for the
// linear solvers.
struct local_relation {
  const char* encoded;
  const char* fd;
  const char* linear;  // rationals and reals
};

// The linear solvers know only =\= for disequality.
const local_relation LOCAL_RELATIONS[] = {
    {"zivor__lt", "#<", "<"},         {"zivor__gt", "#>", ">"},
    {"zivor__leq", "#=<", "=<"},      {"zivor__geq", "#>=", ">="},
    {"zivor__eq", "#=", "="},         {"zivor__neq", "#\\=", "=\\="},
    {"zivor__impl_r", "#=>", "=>"},   {"zivor__impl_l", "#<=", "<="},
    {"zivor__or", "#\\/", "\\/"},     {"zivor__and", "#/\\", "/\\"},
    {"zivor__xor", "#\\", "\\"},      {"zivor__diff", "#<=>", "<=>"},
    {"zivor__not", "#\\", "\\"},
};

// Encoded arithmetic functions mapped to Prolog functors. The same table turns the label options
// zivor__min and zivor__max into min and max.
const std::pair<const char*, const char*> FUNCTIONS[] = {
    {"zivor__pl", "+"},   {"zivor__mn", "-"},   {"zivor__tm", "*"},     {"zivor__dv", "/"},
    {"zivor__mod", "mod"}, {"zivor__max", "max"}, {"zivor__min", "min"}, {"zivor__abs", "abs"},
    {"zivor__pow", "pow"}, {"zivor__exp", "exp"}, {"zivor__sin", "sin"}, {"zivor__cos", "cos"},
    {"zivor__tan", "tan"},
};

// Global constraints: name and number of arguments.
const std::pair<const char*, size_t> GLOBALS[] = {
    {"zivor__sum", 3},     {"minimum", 2},    {"maximum", 2},       {"scalar_product", 4},
    {"serialized", 2},     {"cumulative", 4}, {"disjoint2", 4},     {"all_different", 1},
    {"all_distinct", 1},   {"count", 4},      {"element", 3},       {"assignment", 2},
    {"circuit", 1},        {"circuit", 2},
};

// The atoms accepted as labeling options once encoded names have been mapped.
const char* const LABELING_OPTIONS[] = {"leftmost", "min", "max",    "ff", "ffc", "step",
                                        "enum",     "bisect", "up", "down", "all"};

const local_relation* find_local(const term& t) {
  // Integers have no name to compare. Arity is not checked here, and callers check it where it
  // matters.
  if (t.kind == term::integer) return nullptr;
  for (const auto& r : LOCAL_RELATIONS)
    if (t.name == r.encoded) return &r;
  return nullptr;
}

const char* find_function(const std::string& name) {
  for (const auto& f : FUNCTIONS)
    if (name == f.first) return f.second;
  return nullptr;
}

bool is_global(const term& t) {
  if (t.kind == term::integer) return false;
  // Name and arity must both match, so circuit is accepted with one or two arguments and count
  // only with four.
  for (const auto& g : GLOBALS)
    if (t.name == g.first && t.arity() == g.second) return true;
  return false;
}

// The readers fill the member state and the writers only read it, so write is meant to run once
// per instance.
class translator {
 public:
  translator(const std::vector<term>& facts, prolog_kind kind, std::ostream& msgs)
      : facts_(facts), kind_(kind), msgs_(msgs) {}

  void write(std::ostream& out);

 private:
  // Held by reference, so the facts must outlive the translator.
  const std::vector<term>& facts_;
  prolog_kind kind_;
  std::ostream& msgs_;

  // Stays "fd" when no cspdomain fact is present.
  std::string domain_ = "fd";
  // Variable i has its name in names_[i] and its bounds in bounds_[i]. It is printed as "V"
  // followed by i+1.
  std::vector<term> names_;                         // per variable, in cspvar fact order
  std::vector<std::pair<term, term>> bounds_;       // per variable
  std::vector<size_t> mapping_;                     // variables sorted by name
  // Because mapping_ is a stable sort, duplicate names map to the earliest variable in fact order.
  std::map<term, size_t> by_name_;                  // first variable of each name
  std::vector<std::string> constraints_;
  std::vector<size_t> order_;                       // labeling order
  std::vector<std::string> options_;

  [[noreturn]] void fail(const std::string& message) {
    // An empty message logs nothing but still aborts, which is used for rejections that give no
    // reason line.
    if (!message.empty()) msgs_ << message << "\n";
    throw translation_failure(message);
  }

  static std::string var(size_t i) { return "V" + std::to_string(i + 1); }
  std::optional<size_t> find_var(const term& name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return std::nullopt;
    return it->second;
  }

  void read_domain();
  void read_variables();
  void read_constraints();
  void read_label_order();
  void read_label_options();

  std::string constraint(const term& c);
  std::string expr(const term& e);
  std::string global_arg(const term& a);
  std::optional<std::string> ext_list(const term& a);
  std::string list_arg(const term& a);
  bool matches(const term& name, const term& pattern, long long n) const;
  std::string global_name(const term& c) const;

  void write_fd(std::ostream& out) const;
  void write_linear(std::ostream& out) const;
  std::string var_list() const;
  std::string name_list() const;
};

void translator::read_domain() {
  for (const auto& f : facts_)
    if (f.is_callable("cspdomain", 1)) {
      const term& d = f.args[0];
      // Only the first cspdomain fact counts. Any value other than fd, q or r aborts without a
      // message.
      if (d.kind != term::atom || (d.name != "fd" && d.name != "q" && d.name != "r")) fail("");
      domain_ = d.name;
      return;
    }
}

void translator::read_variables() {
  for (const auto& f : facts_)
    if (f.is_callable("cspvar", 3)) {
      names_.push_back(f.args[0]);
      bounds_.emplace_back(f.args[1], f.args[2]);
    }
  mapping_.resize(names_.size());
  for (size_t i = 0; i < mapping_.size(); ++i) mapping_[i] = i;
  // Example: cspvar facts b, a, a give names_ [b,a,a], mapping_ [1,2,0] and by_name_ {a:1, b:0},
  // since emplace keeps the first index it sees for a name.
  std::stable_sort(mapping_.begin(), mapping_.end(),
                   [&](size_t a, size_t b) { return names_[a] < names_[b]; });
  for (size_t i : mapping_) by_name_.emplace(names_[i], i);
}

void translator::read_constraints() {
  // Constraints keep fact order, and the first untranslatable one aborts the whole translation.
  for (const auto& f : facts_)
    if (f.is_callable("required", 1)) constraints_.push_back(constraint(f.args[0]));
}

std::string translator::constraint(const term& c) {
  const local_relation* local = find_local(c);
  // A local relation of another arity falls through to the global check and then fails. Example:
  // zivor__lt(x,3), with x the first variable, in fd becomes the quoted #< applied to V1 and 3.
  if (local && (c.arity() == 1 || c.arity() == 2)) {
    std::string out = quoted_atom(domain_ == "fd" ? local->fd : local->linear) + "(";
    for (size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + expr(c.args[i]);
    return out + ")";
  }
  if (is_global(c)) {
    std::string out = quoted_atom(global_name(c)) + "(";
    for (size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + global_arg(c.args[i]);
    return out + ")";
  }
  fail("***unhandled constraint: " + to_text(c, false));
}

// cumulative/4 and disjoint2/4 reach the execution program's wrappers for
// the system in use.
std::string translator::global_name(const term& c) const {
  // Only cumulative on sicstus3, and disjoint2 outside bprolog, keep their own names. Every other
  // renaming targets a wrapper of the system in use.
  if (c.name == "zivor__sum") return "sum";
  if (c.name == "cumulative") {
    if (kind_ == prolog_kind::sicstus4) return "sics4_cumulative";
    if (kind_ == prolog_kind::bprolog) return "bp_cumulative";
  }
  if (c.name == "disjoint2" && kind_ == prolog_kind::bprolog) return "bp_disjoint2";
  return c.name;
}

// A comparison inside an expression is a reified constraint: always the
// finite-domain relation.
std::string translator::expr(const term& e) {
  // A term naming a variable is taken as that variable before any function reading. Atoms that are
  // not variable names reach fail.
  if (auto v = find_var(e)) return var(*v);
  if (e.kind == term::integer) return to_text(e);
  if (e.kind == term::compound) {
    const char* f = find_function(e.name);
    if (!f) {
      // Relation names are only tried after function names fail, and they always use the fd
      // spelling, even in the q and r domains.
      if (const local_relation* r = find_local(e)) f = r->fd;
    }
    if (f) {
      std::string out = quoted_atom(f) + "(";
      for (size_t i = 0; i < e.args.size(); ++i) out += (i ? "," : "") + expr(e.args[i]);
      return out + ")";
    }
  }
  fail("***unhandled expression " + to_text(e, false));
}

std::string translator::global_arg(const term& a) {
  // When ext_list finds no matching fact, the argument falls through to expr like any other term.
  if (a.is_callable("list", 2)) return list_arg(a);
  if (a.kind == term::compound && a.name == "extlist")
    if (auto items = ext_list(a)) return *items;
  if (a.kind == term::atom)
    if (const local_relation* r = find_local(a)) return "(" + quoted_atom(r->fd) + ")";
  return expr(a);
}

// A name matches F/N when it is f applied to N arguments whose first ones
// equal the arguments of F.
bool translator::matches(const term& name, const term& pattern, long long n) const {
  // n counts every argument of the name, and the pattern fixes only the leading ones. Example:
  // x(1,2) matches pattern x(1) with n = 2, but not with n = 3.
  if (name.kind != term::compound || static_cast<long long>(name.args.size()) != n) return false;
  if (name.name != pattern.name) return false;
  for (size_t i = 0; i < pattern.arity(); ++i)
    if (name.args[i] != pattern.args[i]) return false;
  return true;
}

// list(F, N): the variables whose names match F/N, or else the last
// arguments of the facts that match it.
std::string translator::list_arg(const term& a) {
  const term& pattern = a.args[0];
  const term& n = a.args[1];
  std::vector<std::string> items;
  // A bad count, an integer pattern or a pattern longer than n gives "[]" instead of failing.
  bool valid = n.kind == term::integer && pattern.kind != term::integer &&
               static_cast<long long>(pattern.arity()) <= n.value;
  if (valid) {
    // Variables come in name order through mapping_.
    for (size_t i : mapping_)
      if (matches(names_[i], pattern, n.value)) items.push_back(var(i));
    if (items.empty()) {
      std::vector<const term*> found;
      for (const auto& f : facts_)
        if (matches(f, pattern, n.value)) found.push_back(&f);
      // Sorting then removing adjacent duplicates lists each matching fact once, in term order,
      // whatever their order in the fact file.
      std::sort(found.begin(), found.end(), [](const term* x, const term* y) { return *x < *y; });
      found.erase(std::unique(found.begin(), found.end(),
                              [](const term* x, const term* y) { return *x == *y; }),
                  found.end());
      for (const term* f : found) items.push_back(to_text(f->args.back()));
    }
  }
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

// extlist(I1, ..., Im): variable names give their variables, other atomic
// items themselves, compound items the last argument of the fact equal to
// them; nothing when such a fact is missing.
std::optional<std::string> translator::ext_list(const term& a) {
  std::string out = "[";
  for (size_t i = 0; i < a.args.size(); ++i) {
    const term& item = a.args[i];
    std::string text;
    if (auto v = find_var(item)) {
      text = var(*v);
    } else if (item.kind != term::compound) {
      text = to_text(item);
    } else {
      // Compares whole terms, so the item must equal a fact exactly, including its last argument.
      auto f = std::find(facts_.begin(), facts_.end(), item);
      if (f == facts_.end()) return std::nullopt;
      text = to_text(item.args.back());
    }
    out += (i ? "," : "") + text;
  }
  return out + "]";
}

// Labeling order: the variables named by label_order/2 by their numbers
// (equal numbers keep fact order), then the others by name; each variable
// once.
void translator::read_label_order() {
  std::vector<std::pair<term, size_t>> placed;
  std::vector<size_t> rest = mapping_;
  for (const auto& f : facts_) {
    if (!f.is_callable("label_order", 2)) continue;
    auto v = find_var(f.args[0]);
    // A label_order entry for something that is not a variable aborts without a message.
    if (!v) fail("");
    placed.emplace_back(f.args[1], *v);
    // Removes one entry of that name from rest, so the variable is not labeled again among the
    // others.
    for (auto it = rest.begin(); it != rest.end(); ++it)
      if (names_[*it] == f.args[0]) {
        rest.erase(it);
        break;
      }
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<bool> seen(names_.size(), false);
  auto add = [&](size_t i) {
    // seen drops a variable that several label_order facts name.
    if (!seen[i]) order_.push_back(i);
    seen[i] = true;
  };
  for (const auto& p : placed) add(p.second);
  for (size_t i : rest) add(i);
}

// min and max come encoded as functions; the other options as written.
void translator::read_label_options() {
  for (const auto& f : facts_) {
    if (!f.is_callable("label_option", 1)) continue;
    const term& o = f.args[0];
    if (o.kind == term::atom) {
      const char* mapped = find_function(o.name);
      // zivor__min maps to "min" and is then accepted. Other function names map to symbols that
      // are not in the option list.
      std::string name = mapped ? mapped : o.name;
      if (std::any_of(std::begin(LABELING_OPTIONS), std::end(LABELING_OPTIONS),
                      [&](const char* l) { return name == l; })) {
        options_.push_back(name);
        continue;
      }
    }
    if (o.is_callable("discrepancy", 1) && o.args[0].kind == term::integer &&
        o.args[0].value >= 0) {
      options_.push_back(to_text(o));
      continue;
    }
    // An objective to minimize or maximize is an expression over the variables.
    if (o.is_callable("minimize", 1) || o.is_callable("maximize", 1)) {
      // The objective goes through expr, so it may only use variables, integers and encoded
      // functions.
      options_.push_back(o.name + "(" + expr(o.args[0]) + ")");
      continue;
    }
    fail("***unknown labeling option " + to_text(o, false));
  }
}

std::string translator::var_list() const {
  std::string out = "[";
  // var_list and name_list both follow order_, so their entries pair up by position. form_result
  // relies on this pairing.
  for (size_t i = 0; i < order_.size(); ++i) out += (i ? "," : "") + var(order_[i]);
  return out + "]";
}

std::string translator::name_list() const {
  std::string out = "[";
  for (size_t i = 0; i < order_.size(); ++i) out += (i ? "," : "") + to_text(names_[order_[i]]);
  return out + "]";
}

void translator::write_fd(std::ostream& out) const {
  out << ":- use_module(library(clpfd)).\n\n:- use_module(library(lists)).\n\n";
  out << "solve(R) :-\n    L = " << var_list() << ",\n";
  // Every variable gets its domain from its cspvar bounds, in fact order and not labeling order.
  for (size_t i = 0; i < names_.size(); ++i)
    out << "    domain([" << var(i) << "]," << to_text(bounds_[i].first) << ","
        << to_text(bounds_[i].second) << "),\n";
  for (const auto& c : constraints_) out << "    " << c << ",\n";
  out << "    labeling([";
  for (size_t i = 0; i < options_.size(); ++i) out << (i ? "," : "") << options_[i];
  // R pairs each name with its variable, in labeling order.
  out << "],L),\n    R = [";
  for (size_t i = 0; i < order_.size(); ++i)
    out << (i ? "," : "") << "(" << to_text(names_[order_[i]]) << "," << var(order_[i]) << ")";
  out << "].\n\n";
}

// Rationals and reals: no labeling; the variables that have a value, then
// the constraints left on the others in terms of their names.
void translator::write_linear(std::ostream& out) const {
  // domain_ is "q" or "r" here, so the library loaded is clpq or clpr.
  out << ":- use_module(library(clp" << domain_ << ")).\n\n:- use_module(library(lists)).\n\n";
  out << "solve(R) :-\n    L = " << var_list() << ",\n";
  for (size_t i = 0; i < names_.size(); ++i)
    out << "    {" << var(i) << " >= " << to_text(bounds_[i].first) << ", " << var(i)
        << " =< " << to_text(bounds_[i].second) << "},\n";
  for (const auto& c : constraints_) out << "    {" << c << "},\n";
  // valued_pairs splits L into variables that already have values, paired with their names, and
  // free ones. dump expresses the constraints left on the free variables in terms of their names.
  out << "    form_result(L," << name_list() << ",R).\n\n"
      << "form_result(L, Names, R) :-\n"
         "    valued_pairs(L, Names, Pairs, Free, FreeNames),\n"
         "    dump(Free, FreeNames, Residual),\n"
         "    append(Pairs, Residual, R).\n\n"
         "valued_pairs([], [], [], [], []).\n\n"
         "valued_pairs([V|VT], [N|NT], [(N,V)|PT], F, FN) :-\n"
         "    nonvar(V), !,\n"
         "    valued_pairs(VT, NT, PT, F, FN).\n\n"
         "valued_pairs([V|VT], [N|NT], PT, [V|F], [N|FN]) :-\n"
         "    valued_pairs(VT, NT, PT, F, FN).\n\n";
}

void translator::write(std::ostream& out) {
  // All reading comes before any writing, so a failure leaves out untouched. read_variables must
  // precede the constraint and labeling readers, which look up by_name_.
  read_domain();
  read_variables();
  read_constraints();
  read_label_order();
  read_label_options();
  if (domain_ == "fd")
    write_fd(out);
  else
    write_linear(out);
}

}  // namespace

void write_program(const std::vector<term>& facts, prolog_kind kind, std::ostream& out,
                   std::ostream& msgs) {
  // translation_failure from any reader propagates to the caller.
  translator(facts, kind, msgs).write(out);
}

}  // namespace pelvane
