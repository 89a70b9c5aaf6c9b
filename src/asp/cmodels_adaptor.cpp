#include "asp/cmodels_adaptor.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "asp/asp_solver.h"
#include "asp/atom_names.h"
#include "asp/constraint_part.h"
#include "asp/ctable.h"
#include "asp/tarnex_command.h"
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
  run_tarnex("-a", ASP_MOD, INPUT);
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
  if (!ctable.addDenial(lits.data(), static_cast<int>(lits.size())))
    program_is_already_inconsistent = true;
}
