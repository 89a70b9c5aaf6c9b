#include "asp/ctable.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "asp/lparse_program.h"
#include "util/phpemu.h"

namespace {

std::string library_message(const char* what) {
  const char* msg = clingo_error_message();
  return std::string(what) + ": " + (msg ? msg : clingo_error_string(clingo_error_code()));
}

// Feeds the rules of a program through the library's backend, every lparse
// atom mapped to an atom of the library (atom_of[i] for prog.atoms[i]).
class loader {
 public:
  loader(clingo_backend* backend, const std::vector<int>& atoms,
         std::vector<clingo_atom_t>& atom_of)
      : backend_(backend), atoms_(atoms), atom_of_(atom_of) {}

  // False on the first call the library refuses. Enumeration tells answer
  // sets apart by the atoms of projected only, when given.
  bool load(const lparse_program& prog, const std::vector<int>* projected) {
    if (!clingo_backend_begin(backend_)) return false;
    atom_of_.assign(atoms_.size(), 0);
    for (clingo_atom_t& a : atom_of_)
      if (!clingo_backend_add_atom(backend_, nullptr, &a)) return false;
    // The library's program makes atoms of its own (for disjunctions) after
    // the highest atom it has seen in a rule it kept. An atom of ours above
    // that one (say, the head of a rule with a body that never holds) would
    // then share its number with such an atom, and its answer-set value and
    // denials would be another atom's. Declaring our highest atom an input
    // that is false keeps every number of ours apart: it changes no answer
    // set, since a rule for the atom takes precedence and an atom without
    // one is false, and a later #external line for it overrides this one.
    if (!atom_of_.empty() &&
        !clingo_backend_external(backend_, atom_of_.back(), clingo_const::external_false))
      return false;
    int priority = 0;  // a later minimize statement takes precedence
    for (const lparse_rule& r : prog.rules)
      if (!add(r, r.type == lparse_rule_type::minimize ? priority++ : 0)) return false;
    for (int a : prog.must_be_true)
      if (!deny({literal(a, false)})) return false;
    for (int a : prog.must_be_false)
      if (!deny({literal(a, true)})) return false;
    if (projected) {
      std::vector<clingo_atom_t> p;
      for (int a : *projected) p.push_back(library_atom(a));
      if (!clingo_backend_project(backend_, p.data(), p.size())) return false;
    }
    return clingo_backend_end(backend_);
  }

 private:
  // Every atom of the program is in atoms_.
  clingo_atom_t library_atom(int atom) const {
    return atom_of_[std::lower_bound(atoms_.begin(), atoms_.end(), atom) - atoms_.begin()];
  }

  clingo_literal_t literal(int atom, bool positive) const {
    auto l = static_cast<clingo_literal_t>(library_atom(atom));
    return positive ? l : -l;
  }

  std::vector<clingo_atom_t> head(const lparse_rule& r) const {
    std::vector<clingo_atom_t> h;
    for (int a : r.heads) h.push_back(library_atom(a));
    return h;
  }

  std::vector<clingo_literal_t> body(const lparse_rule& r) const {
    std::vector<clingo_literal_t> b;
    for (int a : r.neg) b.push_back(literal(a, false));
    for (int a : r.pos) b.push_back(literal(a, true));
    return b;
  }

  // The body with the rule's weights, or weight 1 each for a constraint rule.
  std::vector<clingo_weighted_literal_t> weighted_body(const lparse_rule& r) const {
    std::vector<clingo_weighted_literal_t> wb;
    std::vector<clingo_literal_t> b = body(r);
    for (size_t i = 0; i < b.size(); ++i)
      wb.push_back({b[i], r.weights.empty() ? 1 : r.weights[i]});
    return wb;
  }

  static int external_type(external_value v) {
    switch (v) {
      case external_value::assigned_true:
        return clingo_const::external_true;
      case external_value::free:
        return clingo_const::external_free;
      case external_value::assigned_false:
        break;
    }
    return clingo_const::external_false;
  }

  bool deny(const std::vector<clingo_literal_t>& b) {
    return clingo_backend_rule(backend_, false, nullptr, 0, b.data(), b.size());
  }

  bool add(const lparse_rule& r, int priority) {
    std::vector<clingo_atom_t> h = head(r);
    switch (r.type) {
      case lparse_rule_type::basic:
      case lparse_rule_type::disjunctive:
      case lparse_rule_type::choice: {
        std::vector<clingo_literal_t> b = body(r);
        return clingo_backend_rule(backend_, r.type == lparse_rule_type::choice, h.data(), h.size(),
                                   b.data(), b.size());
      }
      case lparse_rule_type::constraint:
      case lparse_rule_type::weight: {
        std::vector<clingo_weighted_literal_t> wb = weighted_body(r);
        return clingo_backend_weight_rule(backend_, false, h.data(), h.size(), r.bound, wb.data(),
                                          wb.size());
      }
      case lparse_rule_type::minimize: {
        std::vector<clingo_weighted_literal_t> wb = weighted_body(r);
        return clingo_backend_minimize(backend_, priority, wb.data(), wb.size());
      }
      // An input atom: the library's program builder gives it the meaning
      // clasp gives the same line (a rule for the atom takes precedence, a
      // release is final).
      case lparse_rule_type::clasp_assign_external:
        return clingo_backend_external(backend_, h[0], external_type(r.value));
      case lparse_rule_type::clasp_release_external:
        return clingo_backend_external(backend_, h[0], clingo_const::external_release);
      case lparse_rule_type::clasp_increment:  // refused by the reader
        break;
    }
    return false;
  }

  clingo_backend* backend_;
  const std::vector<int>& atoms_;
  std::vector<clingo_atom_t>& atom_of_;
};

}  // namespace

Ctable::~Ctable() {
  close_search();
  if (control_) clingo_control_free(control_);
}

bool Ctable::read(FILE* in) {
  if (phase_ != phase::empty) {
    error_ = "a program is loaded already";
    return false;
  }
  lparse_program prog;
  try {
    prog = read_lparse_program(in);
  } catch (const lparse_error& e) {
    error_ = e.what();
    return false;
  }
  optimizing_ = std::any_of(prog.rules.begin(), prog.rules.end(), [](const lparse_rule& r) {
    return r.type == lparse_rule_type::minimize;
  });
  // Enumerate every answer set in one solve. Without equivalence
  // preprocessing every atom keeps a variable of its own: a denial clause
  // over two atoms merged into one variable would repeat that variable,
  // which the library does not expect and which loses answer sets.
  // Answer sets are told apart by their named atoms, as they are shown:
  // the search never returns two that differ in unnamed atoms only. A
  // program that optimizes is searched anew at every step, each step's best
  // answer set then standing for all with its named atoms (by a denial).
  std::vector<const char*> args = {"--models=0", "--eq=0"};
  std::vector<int> named;
  // Every answer set, whatever its cost: a bound no cost reaches keeps the
  // library from warning that an enumeration without one ignores the costs.
  if (optimizing_ && with_costs_) args.push_back("--opt-mode=enum,4611686018427387903");
  std::string parallel = "--parallel-mode=" + std::to_string(threads_);
  if (threads_ > 1) args.push_back(parallel.c_str());
  if (!optimizing_) {
    args.push_back("--project=project");
    for (const auto& [number, name] : prog.names)
      if (!phpemu::trim(name).empty()) named.push_back(number);
  }
  clingo_backend* backend = nullptr;
  if (!clingo_control_new(args.data(), args.size(), nullptr, nullptr, 20, &control_)) {
    error_ = library_message("cannot start the solver");
    control_ = nullptr;
    return false;
  }
  atoms_ = prog.atoms;
  if (!clingo_control_backend(control_, &backend) ||
      !loader(backend, atoms_, atom_of_).load(prog, optimizing_ ? nullptr : &named)) {
    error_ = library_message("the solver refused the program");
    clingo_control_free(control_);
    control_ = nullptr;
    atoms_.clear();
    atom_of_.clear();
    return false;
  }
  names_ = std::move(prog.names);
  phase_ = phase::loaded;
  return true;
}

void Ctable::setSolver(SolverType type) {
  solver_ = (type == ZCHAFF || type == MINISAT || type == MINISAT1) ? type : MINISAT;
}

// The first answer set is decided by the same search as every later one.
void Ctable::Initialize(int* lits, int& num) { next_answer_set(lits, num); }

void Ctable::Solve(int* lits, int& num) { next_answer_set(lits, num); }

void Ctable::next_answer_set(int* lits, int& num) {
  num = -1;
  if (phase_ == phase::empty || phase_ == phase::finished) return;
  if (optimizing_ && !with_costs_) return best_answer_set(lits, num);
  if (phase_ == phase::loaded) {
    check(clingo_control_solve(control_, clingo_const::solve_mode_yield, nullptr, 0, nullptr,
                               nullptr, &handle_),
          "cannot start the search");
    phase_ = phase::searching;
  } else {
    check(clingo_solve_handle_resume(handle_), "cannot resume the search");
  }
  check(clingo_solve_handle_model(handle_, &model_), "search failed");
  if (!model_) {
    clingo_solve_result_bitset_t result = 0;
    check(clingo_solve_handle_get(handle_, &result), "search failed");
    close_search();
    phase_ = phase::finished;
    if (!(result & clingo_const::result_exhausted)) num = -2;
    return;
  }
  num = read_model(lits);
}

int Ctable::read_model(int* lits) {
  int num = 0;
  for (size_t i = 0; i < atoms_.size(); ++i) {
    bool is_true = false;
    check(clingo_model_is_true(model_, static_cast<clingo_literal_t>(atom_of_[i]), &is_true),
          "cannot read the answer set");
    if (is_true) lits[num++] = atoms_[i];
  }
  return num;
}

std::vector<long long> Ctable::costs() {
  size_t n = 0;
  if (!model_) return best_costs_;
  check(clingo_model_cost_size(model_, &n), "cannot read the costs");
  std::vector<int64_t> c(n);
  check(clingo_model_cost(model_, c.data(), n), "cannot read the costs");
  return std::vector<long long>(c.begin(), c.end());
}

int Ctable::index_of(int atom) const {
  auto it = std::lower_bound(atoms_.begin(), atoms_.end(), atom);
  return it != atoms_.end() && *it == atom ? static_cast<int>(it - atoms_.begin()) : -1;
}

// A program with optimization statements: every step is a search of its own
// over the program and the denials so far, whose answer sets improve until
// the last one is optimal; that one is the step's answer set, as an external
// solver that optimizes gives it. Denials are rules added between searches.
void Ctable::best_answer_set(int* lits, int& num) {
  check(clingo_control_solve(control_, clingo_const::solve_mode_yield, nullptr, 0, nullptr,
                             nullptr, &handle_),
        "cannot start the search");
  std::vector<int> best;
  best_costs_.clear();
  for (;;) {
    check(clingo_solve_handle_model(handle_, &model_), "search failed");
    if (!model_) break;
    best.resize(atoms_.size());
    best.resize(read_model(best.data()));
    num = static_cast<int>(best.size());
    best_costs_ = costs();
    check(clingo_solve_handle_resume(handle_), "cannot resume the search");
  }
  close_search();
  if (num < 0) {
    phase_ = phase::finished;
    return;
  }
  std::copy(best.begin(), best.end(), lits);
}

bool Ctable::addDenial(int* lits, int n) {
  if (phase_ == phase::empty || phase_ == phase::finished) return false;
  std::vector<clingo_literal_t> body;
  for (int i = 0; i < n; ++i) {
    int a = lits[i] / 2;
    bool positive = lits[i] % 2 == 0;
    int at = lits[i] < 0 ? -1 : index_of(a);
    if (at < 0) {
      // An atom the program does not have is false: "not a" always holds and
      // is left out; "a" never holds, so the denial excludes nothing.
      if (positive) return true;
      continue;
    }
    auto l = static_cast<clingo_literal_t>(atom_of_[at]);
    body.push_back(positive ? l : -l);
  }
  // The library's clauses must not repeat a literal; a body with both a and
  // "not a" never holds.
  std::sort(body.begin(), body.end());
  body.erase(std::unique(body.begin(), body.end()), body.end());
  for (clingo_literal_t l : body)
    if (l > 0 && std::binary_search(body.begin(), body.end(), -l)) return true;
  if (body.empty()) {  // a denial whose body always holds
    close_search();
    phase_ = phase::finished;
    return false;
  }
  if (phase_ == phase::loaded) {  // before the search, or between searches
    add_denial_rule(body);
    return true;
  }
  // During the search: the clause "not l1 or ... or not ln" holds for every
  // later answer set.
  for (clingo_literal_t& l : body) l = -l;
  clingo_solve_control* sc = nullptr;
  check(clingo_model_context(model_, &sc), "cannot add a denial");
  check(clingo_solve_control_add_clause(sc, body.data(), body.size()), "cannot add a denial");
  return true;
}

void Ctable::add_denial_rule(const std::vector<clingo_literal_t>& body) {
  clingo_backend* backend = nullptr;
  check(clingo_control_backend(control_, &backend) && clingo_backend_begin(backend) &&
            clingo_backend_rule(backend, false, nullptr, 0, body.data(), body.size()) &&
            clingo_backend_end(backend),
        "cannot add a denial");
}

void Ctable::close_search() {
  if (handle_) clingo_solve_handle_close(handle_);
  handle_ = nullptr;
  model_ = nullptr;
}

void Ctable::check(bool ok, const char* what) {
  if (!ok)
    throw std::runtime_error("***Linked answer-set solver: " + library_message(what) + ". Aborting.");
}
