// Feeds arbitrary bytes to the linked solver's road as --pre-grounded
// --cmodels takes it: the adaptor loads the text (reader, library, names),
// gives a few answer sets and adds their denials. The adaptor must refuse
// exactly the texts the reader refuses. A small program it takes is then
// solved by brute force from what the reader read (the stable models of its
// rules, external atoms and compute statement), and the linked solver must
// give the same answer sets (on the named atoms, as it enumerates a program
// that does not optimize): what the reader read is what the library solves.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "asp/atom_names.h"
#include "asp/cmodels_adaptor.h"
#include "asp/ctable.h"
#include "asp/lparse_program.h"

namespace {

std::string work_dir;
std::string work_file;

void remove_work_dir() {
  unlink(work_file.c_str());
  rmdir(work_dir.c_str());
}

[[noreturn]] void broken(const char* what, const std::string& text) {
  fprintf(stderr, "%s\n--- input:\n%s\n", what, text.c_str());
  abort();
}

// The adaptor's road; false when it refuses the program.
bool adaptor_takes(const std::string& text) {
  reload_cmodels();
  clear_names_table();
  try {
    std::vector<std::string> atoms;
    for (int step = 0; step < 3 && call_cmodels(work_file, atoms); ++step)
      append_denial_cmodels(work_file, step % 2 == 0);
  } catch (const std::runtime_error& e) {
    if (std::string(e.what()).find("cannot read the ground program") != std::string::npos)
      return false;
    broken("the linked solver failed on a program it read", text + "\n--- error: " + e.what());
  }
  return true;
}

// Whether zivor's name table takes the symbol table: a line that is not
// "number name" (which the library passes over, leaving the atom unnamed)
// ends zivor's run with a message before any answer set, so such a program
// has no answer sets to judge.
bool names_table_takes() {
  clear_names_table();
  try {
    ensure_names_loaded(work_file);
  } catch (const std::runtime_error&) {
    clear_names_table();
    return false;
  }
  clear_names_table();
  return true;
}

using model = std::set<int>;  // true atoms, by atom number

// Stable models of the program by trying every set of atoms: a model of the
// rules and the compute statement that no proper subset of it satisfies in
// the reduct. Weight and cardinality bodies count their negative literals in
// the candidate and their positive ones in the subset. Sets of atoms are bit
// masks over the program's atoms.
class brute_force {
 public:
  explicit brute_force(const lparse_program& p) : p_(p) {
    for (const lparse_rule& r : p.rules) {
      if (r.type == lparse_rule_type::clasp_assign_external && !released_.count(r.heads[0]))
        external_[r.heads[0]] = r.value;
      if (r.type == lparse_rule_type::clasp_release_external) {
        released_.insert(r.heads[0]);
        external_.erase(r.heads[0]);
      }
    }
  }

  std::set<model> stable_models() const {
    std::set<model> found;
    const uint32_t all = (1u << p_.atoms.size()) - 1;
    for (uint32_t m = 0; m <= all; ++m) {
      if (!satisfies(m, m)) continue;
      bool minimal = true;
      // The proper subsets of m, from the largest down to the empty one.
      for (uint32_t s = (m - 1) & m; minimal && s != m; s = (s - 1) & m) {
        minimal = !satisfies(m, s);
        if (s == 0) break;
      }
      if (minimal) found.insert(atoms_of(m));
    }
    return found;
  }

 private:
  uint32_t bit(int atom) const {
    return 1u << (std::lower_bound(p_.atoms.begin(), p_.atoms.end(), atom) - p_.atoms.begin());
  }

  model atoms_of(uint32_t bits) const {
    model m;
    for (size_t i = 0; i < p_.atoms.size(); ++i)
      if (bits & (1u << i)) m.insert(p_.atoms[i]);
    return m;
  }

  // The body's weight (each literal 1 unless weighted): negative literals
  // judged in the candidate m, positive ones in s (s == m: the rule itself;
  // s a subset: the reduct).
  long weight(const lparse_rule& r, uint32_t m, uint32_t s, bool weighted) const {
    long w = 0;
    size_t i = 0;
    for (int a : r.neg) {
      long wi = weighted ? r.weights[i] : 1;
      ++i;
      if (!(m & bit(a))) w += wi;
    }
    for (int a : r.pos) {
      long wi = weighted ? r.weights[i] : 1;
      ++i;
      if (s & bit(a)) w += wi;
    }
    return w;
  }

  bool body_holds(const lparse_rule& r, uint32_t m, uint32_t s) const {
    return weight(r, m, s, false) == static_cast<long>(r.neg.size() + r.pos.size());
  }

  // Whether s satisfies the program's reduct with respect to m (s == m: the
  // program itself).
  bool satisfies(uint32_t m, uint32_t s) const {
    for (int a : p_.must_be_true)
      if (!(m & bit(a))) return false;
    for (int a : p_.must_be_false)
      if (m & bit(a)) return false;
    for (const lparse_rule& r : p_.rules) {
      bool fires = false;
      switch (r.type) {
        case lparse_rule_type::basic:
        case lparse_rule_type::disjunctive:
          fires = body_holds(r, m, s);
          break;
        case lparse_rule_type::constraint:
          fires = weight(r, m, s, false) >= r.bound;
          break;
        case lparse_rule_type::weight:
          fires = weight(r, m, s, true) >= r.bound;
          break;
        case lparse_rule_type::choice:
          // Only the heads true in m are derived: they must be supported.
          if (body_holds(r, m, s))
            for (int h : r.heads)
              if ((m & bit(h)) && !(s & bit(h))) return false;
          break;
        default:
          break;
      }
      if (fires && std::none_of(r.heads.begin(), r.heads.end(), [&](int h) { return (s & bit(h)) != 0; }))
        return false;
    }
    // An input atom: true as assigned, or free (as in a choice rule).
    for (const auto& [a, v] : external_) {
      if (v == external_value::assigned_true && !(s & bit(a))) return false;
      if (v == external_value::free && (m & bit(a)) && !(s & bit(a))) return false;
    }
    return true;
  }

  const lparse_program& p_;
  std::map<int, external_value> external_;
  std::set<int> released_;
};

// Whether an input atom also has a rule: its meaning then rests on what
// clasp simplifies first, which brute force does not follow.
bool external_with_rules(const lparse_program& p) {
  std::set<int> inputs, heads;
  for (const lparse_rule& r : p.rules) {
    bool input = r.type == lparse_rule_type::clasp_assign_external ||
                 r.type == lparse_rule_type::clasp_release_external;
    (input ? inputs : heads).insert(r.heads.begin(), r.heads.end());
  }
  return std::any_of(inputs.begin(), inputs.end(), [&](int a) { return heads.count(a) > 0; });
}

// Every answer set of the linked solver, each excluded over all atoms.
std::set<model> linked_answer_sets(const std::string& text, const lparse_program& p) {
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  Ctable t;
  bool loaded = t.read(in);
  fclose(in);
  if (!loaded) broken("the library refused a program the reader took", text + "\n" + t.error());
  std::set<model> found;
  std::vector<int> lits(t.getNumberGroundedAtoms());
  int num = 0;
  t.Initialize(lits.data(), num);
  while (num >= 0) {
    model m(lits.begin(), lits.begin() + num);
    if (!found.insert(m).second) broken("an answer set came twice", text);
    std::vector<int> denial;
    for (int a : p.atoms) denial.push_back(m.count(a) ? 2 * a : 2 * a + 1);
    if (!t.addDenial(denial.data(), static_cast<int>(denial.size()))) break;
    t.Solve(lits.data(), num);
  }
  return found;
}

// Whether the program optimizes: the linked solver then searches anew at
// every step, and its answer sets come whole. Any other program it
// enumerates projected on the named atoms, each projection once.
bool optimizes(const lparse_program& p) {
  return std::any_of(p.rules.begin(), p.rules.end(),
                     [](const lparse_rule& r) { return r.type == lparse_rule_type::minimize; });
}

// The models on the atoms of the symbol table.
std::set<model> on_named_atoms(const std::set<model>& models, const lparse_program& p) {
  std::set<int> named;
  for (const auto& entry : p.names) named.insert(entry.first);
  std::set<model> out;
  for (const model& m : models) {
    model kept;
    for (int a : m)
      if (named.count(a)) kept.insert(a);
    out.insert(kept);
  }
  return out;
}

std::string shown(const std::set<model>& models) {
  std::string text;
  for (const model& m : models) {
    for (int a : m) text += std::to_string(a) + " ";
    text += "\n";
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/linked-fuzz-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  work_dir = dir;
  work_file = work_dir + "/program.sm";
  atexit(remove_work_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(work_file, std::ios::binary | std::ios::trunc) << text;
  lparse_program prog;
  bool read = true;
  try {
    prog = read_lparse_program(text);
  } catch (const lparse_error&) {
    read = false;
  }
  if (adaptor_takes(text) != read) broken("the adaptor and the reader disagree", text);
  if (!read || prog.atoms.size() > 10 || prog.rules.size() > 20 || external_with_rules(prog)) return 0;
  if (!names_table_takes()) return 0;
  std::set<model> linked = linked_answer_sets(text, prog);
  std::set<model> stable = brute_force(prog).stable_models();
  if (!optimizes(prog)) {
    if (on_named_atoms(linked, prog).size() != linked.size())
      broken("two answer sets of the linked solver have the same named atoms",
             text + "--- linked solver:\n" + shown(linked));
    linked = on_named_atoms(linked, prog);
    stable = on_named_atoms(stable, prog);
  }
  if (linked != stable)
    broken("the linked solver's answer sets are not the program's stable models",
           text + "--- linked solver:\n" + shown(linked) + "--- stable models:\n" + shown(stable));
  return 0;
}
