// Denials: lparse/smodels rules with head atom 1 (the integrity-constraint
// head of the format) that exclude an answer set already dealt with, either
// whole or by its constraint part, or every answer set holding a set of atoms.
#include "asp/denials.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "asp/atom_names.h"
#include "asp/constraint_part.h"
#include "asp/false_atom.h"
#include "asp/lparse_program.h"
#include "asp/projection.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// Which atoms a denial speaks of, by name; every named one when null.
using atom_filter = std::function<bool(const std::string&)>;

// Atom numbers of the atoms the denial holds true, in answer-set order;
// taken receives each of them.
std::vector<int> positive_literals(const std::string& PARSED, const std::vector<std::string>& atoms,
                                   const atom_filter& speaks_of, std::unordered_set<int>& taken) {
  std::vector<int> bodyPos;
  for (const auto& atom : atoms) {
    if (atom.empty() || (speaks_of && !speaks_of(atom))) continue;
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

denial_body answer_set_denial(const std::string& PARSED, const std::vector<std::string>& atoms,
                              bool full_model, bool pure) {
  ensure_names_loaded(PARSED);
  // Without a solution, every answer set with the same constraint problem
  // is excluded: the same atoms of its constraint part, true and false.
  // Under a projection, an answer set dealt with stands for every one with
  // the same projected atoms, and (unless the constraint part plays no role)
  // the same constraint problem, whose solutions are the same.
  std::optional<constraint_part> part;
  if (!full_model || (program_projects(PARSED) && !pure)) part.emplace(atoms);
  atom_filter speaks_of;
  if (full_model && program_projects(PARSED))
    speaks_of = [&](const std::string& name) {
      return is_projected_atom(PARSED, name) || (part && part->contains(name));
    };
  else if (part)
    speaks_of = [&](const std::string& name) { return part->contains(name); };
  std::unordered_set<int> taken;
  denial_body d;
  d.pos = positive_literals(PARSED, atoms, speaks_of, taken);
  // Only named atoms enter as false: the solver shows no unnamed atom, so an
  // unnamed atom may well be true in this answer set, and a denial that
  // required it false would not exclude the answer set.
  for (int a : named_atom_numbers()) {
    if (taken.count(a)) continue;
    std::string name = retrieve_name(PARSED, a);
    if (speaks_of ? speaks_of(name) : !name.empty()) d.neg.push_back(a);
  }
  return d;
}

denial_body core_denial(const std::string& PARSED, const atom_literals& core) {
  ensure_names_loaded(PARSED);
  std::unordered_set<int> taken;
  denial_body d;
  d.pos = positive_literals(PARSED, core.true_atoms, atom_filter(), taken);
  for (const auto& atom : core.false_atoms) {
    int id = retrieve_id(PARSED, atom);
    if (id > 0 && !taken.count(id)) d.neg.push_back(id);
  }
  std::sort(d.neg.begin(), d.neg.end());
  d.neg.erase(std::unique(d.neg.begin(), d.neg.end()), d.neg.end());
  return d;
}

bool denial_body::holds_in(const std::unordered_set<int>& answer_set) const {
  for (int a : pos)
    if (!answer_set.count(a)) return false;
  for (int a : neg)
    if (answer_set.count(a)) return false;
  return true;
}

bool excluded_by(const std::vector<denial_body>& denials, const std::string& PARSED,
                 const std::vector<std::string>& atoms) {
  if (denials.empty()) return false;
  std::unordered_set<int> ids;
  for (const auto& atom : atoms) ids.insert(retrieve_id(PARSED, atom));
  for (const auto& d : denials)
    if (d.holds_in(ids)) return true;
  return false;
}

// A basic rule whose head is the false atom.
std::string denial_line(const denial_body& d) {
  std::string line = std::to_string(static_cast<int>(lparse_rule_type::basic)) + " " +
                     std::to_string(FALSE_ATOM) + " " +
                     std::to_string(d.pos.size() + d.neg.size()) + " " +
                     std::to_string(d.neg.size());
  for (int a : d.neg) line += " " + std::to_string(a);
  for (int a : d.pos) line += " " + std::to_string(a);
  return line + "\n";
}

void append_denial(const std::vector<std::string>& atoms, std::string PARSED, std::string DEST,
                   bool full_model, bool pure) {
  output_file out(DEST, output_file::append);
  out.put(denial_line(answer_set_denial(PARSED, atoms, full_model, pure)));
  out.close();
}

held_denials::held_denials(std::string DEST) : DEST_(std::move(DEST)) {}

void held_denials::add(const denial_body& d) {
  held_ += denial_line(d);
  // A long run does not hold all its lines in memory.
  if (held_.size() > (1u << 20)) write();
}

void held_denials::write() {
  if (held_.empty()) return;
  output_file out(DEST_, output_file::append);
  out.put(held_);
  out.close();
  held_.clear();
}
