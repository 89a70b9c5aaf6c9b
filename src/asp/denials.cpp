// Denials: lparse/smodels rules with head atom 1 (the integrity-constraint
// head of the format) that exclude an answer set already dealt with, either
// whole or by its constraint part.
#include "asp/denials.h"

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "asp/atom_names.h"
#include "asp/cmodels_adaptor.h"
#include "asp/constraint_part.h"
#include "asp/tarnex_command.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// "1 1 <total> <negative count> <negative atoms> <positive atoms>"
std::string denial_line(const std::vector<int>& bodyPos, const std::vector<int>& bodyNeg) {
  std::string line = "1 1 " + std::to_string(bodyPos.size() + bodyNeg.size()) + " " +
                     std::to_string(bodyNeg.size());
  for (int a : bodyNeg) line += " " + std::to_string(a);
  for (int a : bodyPos) line += " " + std::to_string(a);
  return line + "\n";
}

// The atoms of the answer set, listed one per line in TFILE1, in file order.
std::vector<std::string> answer_set_atoms(const std::string& TFILE1) {
  FILE* fp = std::fopen(TFILE1.c_str(), "rb");
  if (!fp) open_err(TFILE1);
  std::vector<std::string> atoms;
  std::string line;
  while (read_line(fp, line)) {
    std::string atom = phpemu::trim(line);
    if (!atom.empty()) atoms.push_back(atom);
  }
  std::fclose(fp);
  return atoms;
}

// Atom numbers of the atoms the denial holds true, in answer-set order;
// taken receives each of them.
std::vector<int> positive_literals(const std::string& PARSED, const std::vector<std::string>& atoms,
                                   const constraint_part* part, std::unordered_set<int>& taken) {
  std::vector<int> bodyPos;
  for (const auto& atom : atoms) {
    if (part && !part->contains(atom)) continue;
    int id = retrieve_id(PARSED, atom);
    if (id < 0) {
      // Without its number the answer set cannot be excluded; going on would
      // either lose answer sets or find this one again and again.
      throw std::runtime_error("***Atom " + atom +
                               " of the answer set is not in the symbol table of the ground "
                               "program. Aborting.");
    }
    bodyPos.push_back(id);
    taken.insert(id);
  }
  return bodyPos;
}

}  // namespace

void append_denial(cmdline_params p, std::string ASP_MOD, std::string PARSED,
                   std::string TFILE1, std::string DEST, bool full_model) {
  ensure_names_loaded(PARSED);
  if (p.use_cmodels) {
    append_denial_cmodels(PARSED, full_model);
    if (!p.save_search_state) return;
  }
  output_file out(DEST, output_file::append);
  run_tarnex("-n", ASP_MOD, TFILE1);
  std::vector<std::string> atoms = answer_set_atoms(TFILE1);
  // Without a solution, every answer set with the same constraint problem
  // is excluded: the same atoms of its constraint part, true and false.
  std::optional<constraint_part> part;
  if (!full_model) part.emplace(atoms);
  std::unordered_set<int> taken;
  std::vector<int> bodyPos = positive_literals(PARSED, atoms, part ? &*part : nullptr, taken);
  // Only named atoms enter as false: the solver shows no unnamed atom, so an
  // unnamed atom may well be true in this answer set, and a denial that
  // required it false would not exclude the answer set.
  std::vector<int> bodyNeg;
  for (int a : named_atom_numbers()) {
    if (taken.count(a)) continue;
    std::string name = retrieve_name(PARSED, a);
    if (part ? part->contains(name) : !name.empty()) bodyNeg.push_back(a);
  }
  out.put(denial_line(bodyPos, bodyNeg));
  out.close();
}
