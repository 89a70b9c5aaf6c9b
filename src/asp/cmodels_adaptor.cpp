#include "asp/cmodels_adaptor.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "asp/atom_names.h"
#include "asp/constraint_part.h"
#include "asp/ctable.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// The loaded program and the answer set of the last step live until the
// program is dropped.
std::optional<Ctable> loaded;
std::vector<int> answerset_lits;
int num_atoms = 0;
bool program_is_already_inconsistent = false;
int search_threads = 1;

// Reads INPUT into ctable and makes its symbol table the name table.
void read_program(Ctable& ctable, const std::string& INPUT) {
  FILE* in = std::fopen(INPUT.c_str(), "r");
  if (!in) open_err(INPUT);
  bool ok = ctable.read(in);
  std::fclose(in);
  // The ground program comes from the grounder, or was checked with the
  // user's file names (pre-grounded input): INPUT, a work file, is not named.
  if (!ok)
    throw std::runtime_error("***The linked answer-set solver cannot read the ground program: " +
                             ctable.error() + ". Aborting.");
  use_symbol_table(ctable.take_symbol_table());
}

void load_program(const std::string& INPUT) {
  Ctable& ctable = loaded.emplace();
  ctable.use_threads(search_threads);
  read_program(ctable, INPUT);
  ctable.setSolver(MINISAT);
  answerset_lits.assign(ctable.getNumberGroundedAtoms(), 0);
  ctable.Initialize(answerset_lits.data(), num_atoms);
}

// Adds the clause of a denial (literal 2a: atom a true, 2a + 1: false); a
// program that it makes inconsistent has no answer set left.
void add_clause(std::vector<int>& lits) {
  if (!loaded->addDenial(lits.data(), static_cast<int>(lits.size())))
    program_is_already_inconsistent = true;
}

}  // namespace

bool call_cmodels(std::string INPUT, std::vector<std::string>& atoms) {
  bool decided = false;
  if (!loaded) {
    load_program(INPUT);
    decided = num_atoms >= 0;
  }
  if (program_is_already_inconsistent)
    num_atoms = -1;
  else if (!decided)
    loaded->Solve(answerset_lits.data(), num_atoms);

  atoms.clear();
  if (num_atoms < 0) return false;
  for (int i = 0; i < num_atoms; ++i) {
    std::string name = retrieve_name(INPUT, answerset_lits[i]);
    if (!name.empty()) atoms.push_back(name);
  }
  return true;
}

std::vector<long long> cmodels_costs() {
  return loaded && num_atoms >= 0 ? loaded->costs() : std::vector<long long>();
}

void set_cmodels_threads(int threads) { search_threads = threads; }

bool cmodels_repeats_no_answer_set() { return loaded && loaded->repeats_no_answer_set(); }

void enumerate_cmodels_with_costs(
    const std::string& INPUT,
    const std::function<void(std::vector<std::string>&, std::vector<long long>)>& sink) {
  Ctable ctable;
  ctable.enumerate_with_costs();
  ctable.use_threads(search_threads);
  read_program(ctable, INPUT);
  std::vector<int> lits(ctable.getNumberGroundedAtoms());
  std::vector<std::string> atoms;
  int num = 0;
  for (ctable.Initialize(lits.data(), num); num >= 0; ctable.Solve(lits.data(), num)) {
    atoms.clear();
    for (int i = 0; i < num; ++i) {
      std::string name = retrieve_name(INPUT, lits[i]);
      if (!name.empty()) atoms.push_back(std::move(name));
    }
    sink(atoms, ctable.costs());
  }
}

void reload_cmodels() {
  loaded.reset();
  program_is_already_inconsistent = false;
}

void append_denial_cmodels(std::string PARSED, bool full_model) {
  ensure_names_loaded(PARSED);
  std::vector<int> lits;
  std::unordered_set<int> taken;
  std::vector<std::string> names;
  for (int i = 0; i < num_atoms; ++i) names.push_back(retrieve_name(PARSED, answerset_lits[i]));
  std::optional<constraint_part> part;
  if (!full_model) part.emplace(names);
  for (int i = 0; i < num_atoms; ++i) {
    int a = answerset_lits[i];
    if (!part || part->contains(names[i])) {
      lits.push_back(2 * a);
      taken.insert(a);
    }
  }
  for (int a : named_atom_numbers()) {
    if (taken.count(a)) continue;
    std::string name = retrieve_name(PARSED, a);
    if (part ? part->contains(name) : !name.empty()) lits.push_back(2 * a + 1);
  }
  add_clause(lits);
}

void add_denial_cmodels(const denial_body& d) {
  std::vector<int> lits;
  for (int a : d.pos) lits.push_back(2 * a);
  for (int a : d.neg) lits.push_back(2 * a + 1);
  add_clause(lits);
}
