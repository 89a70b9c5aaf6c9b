// The linked answer-set solver: a ground program in the lparse/smodels format
// loaded once into the clingo library, answer sets returned one per call, and
// denials added between calls.
//
// Enumeration runs in one open solve of the library, projected on the named
// atoms: it never returns an answer set twice, nor two that differ only in
// atoms without a name, so an answer set dealt with needs no denial. A denial
// that excludes more (every answer set with a given constraint part) is
// added as a clause to that solve, so the solver never starts over. A program
// with optimization statements is searched anew at every step instead, and
// the step's answer set is the optimal one among those left.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "asp/clingo_api.h"

// SAT back ends a caller may ask for; the library has one solving core, so
// the choice is recorded but changes nothing.
enum SolverType { RELSAT = 0, SIMO, ZCHAFF, ASSAT_ZCHAFF, BCIRCUIT, MINISAT, MINISAT1 };

class Ctable {
 public:
  Ctable() = default;
  ~Ctable();
  Ctable(const Ctable&) = delete;
  Ctable& operator=(const Ctable&) = delete;

  // Asked before read: a program that optimizes is enumerated in one search
  // like any other, every answer set with its costs (answer sets that differ
  // in unnamed atoms only told apart, as their costs may differ), instead of
  // the best answer set left at each step.
  void enumerate_with_costs() { with_costs_ = true; }
  // Asked before read: the search runs in this many threads.
  void use_threads(int threads) { threads_ = threads; }
  // The costs of the answer set returned last, highest priority first
  // (empty for a program that does not optimize).
  std::vector<long long> costs();

  // Loads the program read from in. False when the text is malformed or the
  // library refuses it; error() then says why and nothing is loaded.
  bool read(FILE* in);
  const std::string& error() const { return error_; }
  // The symbol table of the program loaded, handed over once (the entries
  // are moved out).
  std::vector<std::pair<int, std::string>> take_symbol_table() { return std::move(names_); }

  // ZCHAFF, MINISAT and MINISAT1 are kept, any other value becomes MINISAT.
  void setSolver(SolverType type);
  SolverType solver() const { return solver_; }

  // The number of atoms of the program: no answer set has more.
  int getNumberGroundedAtoms() const { return static_cast<int>(atoms_.size()); }

  // Starts the search and decides the first answer set: num is its number of
  // atoms (their numbers in lits[0..num-1], increasing), or -1 when the
  // program has none. Denials added before it hold as well.
  void Initialize(int* lits, int& num);
  // The next answer set of the program with every denial added so far, as
  // Initialize; -1 when none is left, -2 when the search stopped undecided.
  void Solve(int* lits, int& num);
  // Forbids every later answer set in which all literals hold (2a: atom a
  // true, 2a+1: atom a false). False when no answer set can be left.
  bool addDenial(int* lits, int n);
  // Whether the search never returns an answer set again, nor one with the
  // same named atoms: false for a program that optimizes.
  bool repeats_no_answer_set() const { return !optimizing_; }

 private:
  enum class phase { empty, loaded, searching, finished };

  void check(bool ok, const char* what);
  void next_answer_set(int* lits, int& num);
  void best_answer_set(int* lits, int& num);
  int read_model(int* lits);
  int index_of(int atom) const;  // the atom's place in atoms_, -1 when absent
  void close_search();
  void add_denial_rule(const std::vector<clingo_literal_t>& body);

  phase phase_ = phase::empty;
  SolverType solver_ = MINISAT;
  bool optimizing_ = false;  // the program has optimization statements
  bool with_costs_ = false;
  int threads_ = 1;
  // The costs of the best answer set of the last step that searched for one.
  std::vector<long long> best_costs_;
  std::vector<int> atoms_;  // the program's atom numbers, increasing
  std::vector<clingo_atom_t> atom_of_;  // the library atom of each of atoms_
  clingo_control* control_ = nullptr;
  clingo_solve_handle* handle_ = nullptr;
  const clingo_model* model_ = nullptr;  // the answer set returned last
  std::vector<std::pair<int, std::string>> names_;
  std::string error_;
};
