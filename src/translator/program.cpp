#include "translator/program.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <utility>

#include "translator/asp_text.h"

namespace pelvane {

namespace {

struct local_relation {
  const char* encoded;
  const char* fd;
  const char* linear;  // rationals and reals; nullptr: finite domains only
};

// The linear solvers know only =\= for disequality, and no connectives.
const local_relation LOCAL_RELATIONS[] = {
    {"zivor__lt", "#<", "<"},          {"zivor__gt", "#>", ">"},
    {"zivor__leq", "#=<", "=<"},       {"zivor__geq", "#>=", ">="},
    {"zivor__eq", "#=", "="},          {"zivor__neq", "#\\=", "=\\="},
    {"zivor__impl_r", "#=>", nullptr}, {"zivor__impl_l", "#<=", nullptr},
    {"zivor__or", "#\\/", nullptr},    {"zivor__and", "#/\\", nullptr},
    {"zivor__xor", "#\\", nullptr},    {"zivor__diff", "#<=>", nullptr},
    {"zivor__not", "#\\", nullptr},
};

// Domains as bits.
enum : unsigned { FD = 1, Q = 2, R = 4, ALL = FD | Q | R };

struct function {
  const char* encoded;
  size_t arity;
  const char* prolog;
  unsigned domains;
};

// Over the rationals a value must stay rational: no sine, cosine or
// tangent, and powers only with integer exponents. exp(A, B) is A to the
// power B, as in the linear solvers.
const function FUNCTIONS[] = {
    {"zivor__pl", 2, "+", ALL},     {"zivor__mn", 2, "-", ALL},     {"zivor__mn", 1, "-", ALL},
    {"zivor__neg", 1, "-", ALL},    {"zivor__tm", 2, "*", ALL},     {"zivor__dv", 2, "/", ALL},
    {"zivor__mod", 2, "mod", FD},   {"zivor__rem", 2, "rem", FD},   {"zivor__max", 2, "max", ALL},
    {"zivor__min", 2, "min", ALL},  {"zivor__abs", 1, "abs", ALL},  {"zivor__pow", 2, "pow", ALL},
    {"zivor__exp", 2, "exp", Q | R}, {"zivor__sin", 1, "sin", R},   {"zivor__cos", 1, "cos", R},
    {"zivor__tan", 1, "tan", R},
};

// Global constraints: name and number of arguments.
const std::pair<const char*, size_t> GLOBALS[] = {
    {"zivor__sum", 3},     {"minimum", 2},    {"maximum", 2},       {"scalar_product", 4},
    {"serialized", 2},     {"cumulative", 4}, {"disjoint2", 4},     {"all_different", 1},
    {"all_distinct", 1},   {"count", 4},      {"element", 3},       {"assignment", 2},
    {"circuit", 1},        {"circuit", 2},
};

const char* const LABELING_OPTIONS[] = {"leftmost", "min", "max",    "ff", "ffc", "step",
                                        "enum",     "bisect", "up", "down", "all"};

const local_relation* find_local(const term& t) {
  if (t.kind == term::integer) return nullptr;
  for (const auto& r : LOCAL_RELATIONS)
    if (t.name == r.encoded) return &r;
  return nullptr;
}

// The function of that name: of that arity when there is one, else any.
const function* find_function(const std::string& name, size_t arity) {
  const function* any = nullptr;
  for (const auto& f : FUNCTIONS)
    if (name == f.encoded) {
      if (f.arity == arity) return &f;
      any = &f;
    }
  return any;
}

bool is_global(const term& t) {
  if (t.kind == term::integer) return false;
  for (const auto& g : GLOBALS)
    if (t.name == g.first && t.arity() == g.second) return true;
  return false;
}

bool is_decimal(const term& t) { return t.is_callable("zivor__dec", 2); }

std::string list_text(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}

class translator {
 public:
  translator(const std::vector<term>& facts, prolog_kind kind, std::ostream& msgs)
      : facts_(facts), kind_(kind), msgs_(msgs) {}

  void write(std::ostream& out);

 private:
  const std::vector<term>& facts_;
  prolog_kind kind_;
  std::ostream& msgs_;

  std::string domain_ = "fd";
  unsigned domain_bit_ = FD;
  std::vector<term> names_;                    // one per variable, sorted
  std::map<term, size_t> by_name_;
  std::vector<std::string> domains_;           // one domain goal per cspvar fact
  std::vector<std::string> constraints_;       // posting goals
  std::vector<size_t> order_;                  // labeling order
  std::vector<std::string> options_;           // finite domains: labeling options
  std::vector<std::string> objectives_;        // rationals and reals: Objective-Atom

  // Writes the message as a "***" line and gives up the translation.
  [[noreturn]] void refuse(const std::string& message) {
    msgs_ << "***" << message << "\n";
    throw translation_failure(message);
  }
  // Names the atom that a failure came from, so that it can be traced back.
  void in_constraint(const term& atom) { msgs_ << "***in constraint: " << asp_text(atom) << "\n"; }

  static std::string var(size_t i) { return "V" + std::to_string(i + 1); }
  std::optional<size_t> find_var(const term& name) const {
    auto it = by_name_.find(name);
    if (it == by_name_.end()) return std::nullopt;
    return it->second;
  }
  bool fd() const { return domain_bit_ == FD; }

  void read_domain();
  void read_variables();
  void read_constraints();
  void read_label_order();
  void read_label_options();

  std::optional<std::string> number(const term& t);
  std::string value_in_domain(const term& t);
  std::string constraint(const term& c);
  std::string linear_sum(const term& c);
  std::string expr(const term& e);
  void append_expr(const term& e, std::string& out);
  std::string global_arg(const term& a);
  std::optional<std::vector<std::string>> ext_items(const term& a);
  std::vector<std::string> list_items(const term& a);
  bool matches(const term& name, const term& pattern, long long n) const;
  std::string global_name(const term& c) const;

  void write_fd(std::ostream& out) const;
  void write_linear(std::ostream& out) const;
  std::string var_list() const;
  std::string name_list() const;
};

// One domain per answer set, fd when none is given.
void translator::read_domain() {
  std::vector<term> found;
  for (const auto& f : facts_)
    if (f.is_callable("cspdomain", 1) && std::find(found.begin(), found.end(), f) == found.end())
      found.push_back(f);
  if (found.empty()) return;
  if (found.size() > 1) {
    std::sort(found.begin(), found.end());
    msgs_ << "***more than one constraint domain in the answer set\n";
    for (const auto& f : found) in_constraint(f);
    throw translation_failure("domains");
  }
  const term& d = found[0].args[0];
  if (d.kind == term::atom && (d.name == "fd" || d.name == "q" || d.name == "r")) {
    domain_ = d.name;
    domain_bit_ = d.name == "fd" ? FD : d.name == "q" ? Q : R;
    return;
  }
  msgs_ << "***unknown constraint domain " << asp_text(d) << ": cspdomain/1 takes fd, q or r\n";
  in_constraint(found[0]);
  throw translation_failure("domain");
}

// The value of a number of the answer set in the problem's domain: integers
// are exact at any size; a decimal M / 10^E stays that exact fraction over
// the rationals, becomes the nearest float over the reals, and is refused
// by finite domains. Nothing for terms that are no numbers.
std::optional<std::string> translator::number(const term& t) {
  if (t.kind == term::integer) return to_text(t);
  if (!is_decimal(t) || t.args[0].kind != term::integer || t.args[1].kind != term::integer ||
      t.args[1].value < 0)
    return std::nullopt;
  long long e = t.args[1].value;
  if (fd())
    refuse("the decimal " + asp_text(t) + " cannot be used in cspdomain(fd), whose values are "
           "integers");
  if (domain_bit_ == Q) return "(" + to_text(t.args[0]) + "/1" + std::string(e, '0') + ")";
  double v = std::strtod(decimal_text(t.args[0], e).c_str(), nullptr);
  if (!std::isfinite(v)) refuse("the decimal " + asp_text(t) + " is beyond the range of the reals");
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  std::string s = buf;
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  size_t exp = s.find('e');
  if (exp != std::string::npos && s.find('.') == std::string::npos) s.insert(exp, ".0");
  return s;
}

// A value taken from a fact: a number of the domain where it is a number.
std::string translator::value_in_domain(const term& t) {
  if (auto n = number(t)) return *n;
  return to_text(t);
}

// One variable per name; each cspvar fact bounds it, so that two facts for
// the same name give the intersection of their domains.
void translator::read_variables() {
  for (const auto& f : facts_)
    if (f.is_callable("cspvar", 3)) names_.push_back(f.args[0]);
  std::sort(names_.begin(), names_.end());
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  for (size_t i = 0; i < names_.size(); ++i) by_name_.emplace(names_[i], i);
  for (const auto& f : facts_) {
    if (!f.is_callable("cspvar", 3)) continue;
    std::string v = var(*find_var(f.args[0]));
    try {
      auto min = number(f.args[1]);
      auto max = number(f.args[2]);
      if (!min || !max) refuse("the bounds of a constraint variable must be numbers");
      domains_.push_back(fd() ? "domain([" + v + "]," + *min + "," + *max + ")"
                              : "{" + v + " >= " + *min + ", " + v + " =< " + *max + "}");
    } catch (const translation_failure&) {
      in_constraint(f);
      throw;
    }
  }
}

// Each constraint is posted with its atom as the answer set shows it, the
// text that an error while posting it names.
void translator::read_constraints() {
  for (const auto& f : facts_) {
    if (!f.is_callable("required", 1)) continue;
    std::string c;
    try {
      c = constraint(f.args[0]);
    } catch (const translation_failure&) {
      in_constraint(f);
      throw;
    }
    if (!fd()) c = "{" + c + "}";
    constraints_.push_back("post_constraint(" + c + "," + quoted_atom(asp_text(f)) + ")");
  }
}

std::string translator::constraint(const term& c) {
  const local_relation* local = find_local(c);
  if (local && (c.arity() == 1 || c.arity() == 2)) {
    if (!fd() && !local->linear)
      refuse(std::string("the connective ") + local->fd +
             " is available in cspdomain(fd) only, not in cspdomain(" + domain_ + ")");
    std::string out = quoted_atom(fd() ? local->fd : local->linear) + "(";
    for (size_t i = 0; i < c.args.size(); ++i) {
      if (i) out += ",";
      append_expr(c.args[i], out);
    }
    return out + ")";
  }
  if (!fd() && c.is_callable("zivor__sum", 3)) return linear_sum(c);
  if (is_global(c)) {
    if (!fd()) refuse("the global constraint " + c.name + " is available in cspdomain(fd) only");
    std::string out = quoted_atom(global_name(c)) + "(";
    for (size_t i = 0; i < c.args.size(); ++i) out += (i ? "," : "") + global_arg(c.args[i]);
    return out + ")";
  }
  refuse("unhandled constraint: " + asp_text(c));
}

// sum over the rationals and reals: the relation between the sum of the
// list and the value.
std::string translator::linear_sum(const term& c) {
  auto items = c.args[0].is_callable("list", 2) ? list_items(c.args[0]) : ext_items(c.args[0]);
  if (!items) refuse("unhandled expression " + asp_text(c.args[0]) + ": not a list");
  const local_relation* rel = c.args[1].kind == term::atom ? find_local(c.args[1]) : nullptr;
  if (!rel || !rel->linear) refuse("unhandled relation " + asp_text(c.args[1]) + " in sum");
  std::string sum;
  for (size_t i = 0; i < items->size(); ++i) sum += (i ? "+" : "") + (*items)[i];
  if (sum.empty()) sum = "0";
  return quoted_atom(rel->linear) + "(" + sum + "," + expr(c.args[2]) + ")";
}

// cumulative/4 and disjoint2/4 reach the execution program's wrappers for
// the system in use.
std::string translator::global_name(const term& c) const {
  if (c.name == "zivor__sum") return "sum";
  if (c.name == "cumulative") {
    if (kind_ == prolog_kind::sicstus4) return "sics4_cumulative";
    if (kind_ == prolog_kind::bprolog) return "bp_cumulative";
  }
  if (c.name == "disjoint2" && kind_ == prolog_kind::bprolog) return "bp_disjoint2";
  return c.name;
}

std::string translator::expr(const term& e) {
  std::string out;
  append_expr(e, out);
  return out;
}

// A variable name gives its variable, a number its value, a function its
// Prolog function over the mapped arguments. A comparison inside an
// expression is a reified constraint, which only finite domains have. The
// text is appended, so that deep nesting costs no more than wide.
void translator::append_expr(const term& e, std::string& out) {
  if (auto v = find_var(e)) {
    out += var(*v);
    return;
  }
  if (auto n = number(e)) {
    out += *n;
    return;
  }
  if (e.kind == term::compound && !is_decimal(e)) {
    const char* name = nullptr;
    if (const function* f = find_function(e.name, e.arity())) {
      if (f->arity != e.arity())
        refuse("unhandled expression " + asp_text(e) + ": " + f->prolog + " does not take " +
               std::to_string(e.arity()) + " argument(s)");
      if (!(f->domains & domain_bit_))
        refuse(std::string("the function ") + f->prolog + " is not available in cspdomain(" +
               domain_ + ")");
      if (domain_bit_ == Q && (f->prolog == std::string("pow") || f->prolog == std::string("exp")) &&
          e.args[1].kind != term::integer)
        refuse("the power " + asp_text(e) + " needs an integer exponent in cspdomain(q), where "
               "values are exact fractions");
      name = f->prolog;
    } else if (const local_relation* r = find_local(e)) {
      if (!fd())
        refuse(std::string("a comparison inside an expression (") + r->fd +
               ") is available in cspdomain(fd) only");
      name = r->fd;
    }
    if (name) {
      out += quoted_atom(name) + "(";
      for (size_t i = 0; i < e.args.size(); ++i) {
        if (i) out += ",";
        append_expr(e.args[i], out);
      }
      out += ")";
      return;
    }
  }
  if (e.kind == term::atom || e.is_callable("zivor__str", 1))
    refuse("undeclared constraint variable " + asp_text(e) +
           ": no cspvar/3 atom of the answer set declares it");
  refuse("unhandled expression " + asp_text(e) +
         ": neither a declared constraint variable nor a function");
}

std::string translator::global_arg(const term& a) {
  if (a.is_callable("list", 2)) return list_text(list_items(a));
  if (auto items = ext_items(a)) return list_text(*items);
  if (a.kind == term::atom)
    if (const local_relation* r = find_local(a)) return "(" + quoted_atom(r->fd) + ")";
  return expr(a);
}

// A name matches F/N when it is f applied to N arguments whose first ones
// equal the arguments of F.
bool translator::matches(const term& name, const term& pattern, long long n) const {
  if (name.kind != term::compound || static_cast<long long>(name.args.size()) != n) return false;
  if (name.name != pattern.name) return false;
  for (size_t i = 0; i < pattern.arity(); ++i)
    if (name.args[i] != pattern.args[i]) return false;
  return true;
}

// list(F, N): the variables whose names match F/N, or else the last
// arguments of the facts that match it.
std::vector<std::string> translator::list_items(const term& a) {
  const term& pattern = a.args[0];
  const term& n = a.args[1];
  std::vector<std::string> items;
  bool valid = n.kind == term::integer && pattern.kind != term::integer &&
               static_cast<long long>(pattern.arity()) <= n.value;
  if (!valid) return items;
  for (size_t i = 0; i < names_.size(); ++i)
    if (matches(names_[i], pattern, n.value)) items.push_back(var(i));
  if (!items.empty()) return items;
  std::vector<const term*> found;
  for (const auto& f : facts_)
    if (matches(f, pattern, n.value)) found.push_back(&f);
  std::sort(found.begin(), found.end(), [](const term* x, const term* y) { return *x < *y; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const term* x, const term* y) { return *x == *y; }),
              found.end());
  for (const term* f : found) items.push_back(value_in_domain(f->args.back()));
  return items;
}

// extlist(I1, ..., Im): variable names give their variables, numbers their
// values, other atomic items themselves, compound items the last argument
// of the fact equal to them; nothing when such a fact is missing.
std::optional<std::vector<std::string>> translator::ext_items(const term& a) {
  if (a.kind != term::compound || a.name != "extlist") return std::nullopt;
  std::vector<std::string> items;
  for (const term& item : a.args) {
    if (auto v = find_var(item)) {
      items.push_back(var(*v));
    } else if (auto n = number(item)) {
      items.push_back(*n);
    } else if (item.kind != term::compound) {
      items.push_back(to_text(item));
    } else {
      auto f = std::find(facts_.begin(), facts_.end(), item);
      if (f == facts_.end()) return std::nullopt;
      items.push_back(value_in_domain(item.args.back()));
    }
  }
  return items;
}

// Labeling order: the variables named by label_order/2 by their numbers
// (equal numbers keep fact order), then the others by name; each variable
// once.
void translator::read_label_order() {
  std::vector<std::pair<term, size_t>> placed;
  for (const auto& f : facts_) {
    if (!f.is_callable("label_order", 2)) continue;
    auto v = find_var(f.args[0]);
    if (!v) {
      msgs_ << "***label_order names no declared constraint variable: " << asp_text(f.args[0])
            << "\n";
      in_constraint(f);
      throw translation_failure("label_order");
    }
    placed.emplace_back(f.args[1], *v);
  }
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<bool> seen(names_.size(), false);
  auto add = [&](size_t i) {
    if (!seen[i]) order_.push_back(i);
    seen[i] = true;
  };
  for (const auto& p : placed) add(p.second);
  for (size_t i = 0; i < names_.size(); ++i) add(i);
}

// min and max come encoded as functions; the other options as written. An
// objective to minimize or maximize is an expression over the variables:
// finite domains label with it, the rationals and reals optimise it with
// the solver itself; their other options have no meaning and are left out.
void translator::read_label_options() {
  for (const auto& f : facts_) {
    if (!f.is_callable("label_option", 1)) continue;
    const term& o = f.args[0];
    if (o.kind == term::atom) {
      std::string name = o.name == "zivor__min" ? "min" : o.name == "zivor__max" ? "max" : o.name;
      if (std::any_of(std::begin(LABELING_OPTIONS), std::end(LABELING_OPTIONS),
                      [&](const char* l) { return name == l; })) {
        if (fd()) options_.push_back(name);
        continue;
      }
    }
    if (o.is_callable("discrepancy", 1) && o.args[0].kind == term::integer &&
        o.args[0].value >= 0) {
      if (fd()) options_.push_back(to_text(o));
      continue;
    }
    if (o.is_callable("minimize", 1) || o.is_callable("maximize", 1)) {
      std::string objective;
      try {
        objective = o.name + "(" + expr(o.args[0]) + ")";
      } catch (const translation_failure&) {
        in_constraint(f);
        throw;
      }
      if (fd())
        options_.push_back(objective);
      else
        objectives_.push_back(objective + "-" + quoted_atom(asp_text(f)));
      continue;
    }
    msgs_ << "***unknown labeling option " << asp_text(o) << "\n";
    in_constraint(f);
    throw translation_failure("label_option");
  }
}

std::string translator::var_list() const {
  std::vector<std::string> items;
  for (size_t i : order_) items.push_back(var(i));
  return list_text(items);
}

std::string translator::name_list() const {
  std::vector<std::string> items;
  for (size_t i : order_) items.push_back(to_text(names_[i]));
  return list_text(items);
}

void translator::write_fd(std::ostream& out) const {
  out << ":- use_module(library(clpfd)).\n\n:- use_module(library(lists)).\n\n";
  out << "solve(R) :-\n    L = " << var_list() << ",\n";
  for (const auto& d : domains_) out << "    " << d << ",\n";
  for (const auto& c : constraints_) out << "    " << c << ",\n";
  out << "    labeling(" << list_text(options_) << ",L),\n    R = [";
  for (size_t i = 0; i < order_.size(); ++i)
    out << (i ? "," : "") << "(" << to_text(names_[order_[i]]) << "," << var(order_[i]) << ")";
  out << "].\n\n";
}

// Rationals and reals: no labeling; the objectives optimised (over the
// reals the values of a point of the optimum, in the order of the names,
// are then P), then the variables that have a value, then the constraints
// left on the others in terms of their names.
void translator::write_linear(std::ostream& out) const {
  out << ":- use_module(library(clp" << domain_ << ")).\n\n:- use_module(library(lists)).\n\n";
  out << "solve(R) :-\n    L = " << var_list() << ",\n";
  for (const auto& d : domains_) out << "    " << d << ",\n";
  for (const auto& c : constraints_) out << "    " << c << ",\n";
  std::string result = "L", names = name_list();
  if (!objectives_.empty()) {
    // All the variables in the order of their names: a labeling order
    // means nothing here.
    std::vector<std::string> vars, sorted_names;
    for (size_t i = 0; i < names_.size(); ++i) {
      vars.push_back(var(i));
      sorted_names.push_back(to_text(names_[i]));
    }
    out << "    optimise_objectives(" << domain_ << "," << list_text(objectives_) << ","
        << list_text(vars) << ",P),\n";
    result = "P";
    names = list_text(sorted_names);
  }
  out << "    form_result(" << result << "," << names << ",R).\n\n"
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
  read_domain();
  read_variables();
  read_constraints();
  read_label_order();
  read_label_options();
  if (fd())
    write_fd(out);
  else
    write_linear(out);
}

}  // namespace

void write_program(const std::vector<term>& facts, prolog_kind kind, std::ostream& out,
                   std::ostream& msgs) {
  translator(facts, kind, msgs).write(out);
}

}  // namespace pelvane
