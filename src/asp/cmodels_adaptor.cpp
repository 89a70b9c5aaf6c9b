#include "asp/cmodels_adaptor.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "asp/asp_solver.h"
#include "asp/atom_names.h"
#include "asp/ctable.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// The loaded program and the answer set of the last step live for the run.
Ctable ctable;
bool program_loaded = false;
std::vector<int> answerset_lits;
int num_atoms = 0;
bool program_is_already_inconsistent = false;

void load_program(const std::string& INPUT) {
  FILE* in = std::fopen(INPUT.c_str(), "r");
  if (!in) open_err(INPUT);
  bool ok = ctable.read(in);
  std::fclose(in);
  if (!ok)
    throw std::runtime_error("***Unable to load the ground program " + INPUT + ": " +
                             ctable.error() + ". Aborting.");
  ctable.setSolver(MINISAT);
  answerset_lits.assign(ctable.getNumberGroundedAtoms(), 0);
  ctable.Initialize(answerset_lits.data(), num_atoms);
  program_loaded = true;
}

// Leaves the answer set's atoms as facts in INPUT, as the external path does.
void atoms_as_facts(const std::string& ASP_MOD, const std::string& INPUT) {
  phpemu::timed_cppsystem("tarnex -a < \"" + ASP_MOD + "\" > \"" + INPUT + "\"");
}

}  // namespace

bool call_cmodels(std::string INPUT, std::string ASP_MOD, bool* pure_asp, bool forced_pure_asp,
                  int MODEL_NUM) {
  bool decided = false;
  if (!program_loaded) {
    load_program(INPUT);
    decided = num_atoms >= 0;
  }
  if (program_is_already_inconsistent)
    num_atoms = -1;
  else if (!decided)
    ctable.Solve(answerset_lits.data(), num_atoms);

  *pure_asp = true;
  if (num_atoms < 0) {
    rewrite_file(ASP_MOD, "False\n");
    if (!forced_pure_asp) atoms_as_facts(ASP_MOD, INPUT);
    return false;
  }
  std::string text = "Answer: " + std::to_string(MODEL_NUM) + "\nStable Model: ";
  for (int i = 0; i < num_atoms; ++i) {
    std::string name = retrieve_name(INPUT, answerset_lits[i]);
    if (!forced_pure_asp && poses_constraint_problem(name)) *pure_asp = false;
    if (!name.empty()) text += name + " ";
  }
  rewrite_file(ASP_MOD, text + "\n");
  if (!forced_pure_asp) atoms_as_facts(ASP_MOD, INPUT);
  return true;
}

void append_denial_cmodels(std::string PARSED, bool full_model) {
  ensure_names_loaded(PARSED);
  int N = names_table_size();
  std::vector<int> lits;
  std::vector<bool> taken(std::max(N, ctable.getNumberGroundedAtoms()) + 1, false);
  for (int i = 0; i < num_atoms; ++i) {
    int a = answerset_lits[i];
    if (full_model || is_relevant_atom(retrieve_name(PARSED, a))) {
      lits.push_back(2 * a);
      taken[a] = true;
    }
  }
  for (int a = 1; a <= N; ++a) {
    if (taken[a]) continue;
    std::string name = retrieve_name(PARSED, a);
    if (full_model ? !name.empty() : is_relevant_atom(name)) lits.push_back(2 * a + 1);
  }
  if (!ctable.addDenial(lits.data(), static_cast<int>(lits.size())))
    program_is_already_inconsistent = true;
}
