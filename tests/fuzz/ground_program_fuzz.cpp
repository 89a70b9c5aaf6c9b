// Feeds arbitrary bytes to the readers of ground programs in the
// lparse/smodels format: the program reader of the linked solver, the name
// table of the symbol table, and the step that makes atom 1 the false atom
// of denials; small programs are then loaded into the linked solver and
// searched, with a denial. Besides what the sanitizers find (and the
// fuzzer's memory limit: no atom number may make a reader allocate by its
// size), what the readers return must hold together.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asp/atom_names.h"
#include "asp/ctable.h"
#include "asp/false_atom.h"
#include "asp/lparse_program.h"
#include "util/files.h"

namespace {

std::string work_dir;   // made at the start, removed at the end
std::string work_file;  // where the input is written for the readers that read a file

void remove_work_dir() {
  unlink(work_file.c_str());
  rmdir(work_dir.c_str());
}

[[noreturn]] void broken(const char* what, const std::string& text) {
  fprintf(stderr, "%s\n--- input:\n%s\n", what, text.c_str());
  abort();
}

bool known(const lparse_program& p, int a) {
  return std::binary_search(p.atoms.begin(), p.atoms.end(), a);
}

// Every atom of the rules and the compute statement is in the atom list,
// which is increasing and within the allowed numbers.
void check_program(const lparse_program& p, const std::string& text) {
  for (size_t i = 0; i < p.atoms.size(); ++i)
    if (p.atoms[i] < 1 || p.atoms[i] > LPARSE_MAX_ATOM || (i > 0 && p.atoms[i - 1] >= p.atoms[i]))
      broken("atom list out of order or range", text);
  for (const lparse_rule& r : p.rules)
    for (const std::vector<int>* list : {&r.heads, &r.neg, &r.pos})
      for (int a : *list)
        if (!known(p, a)) broken("rule atom missing from the atom list", text);
  for (const std::vector<int>* list : {&p.must_be_true, &p.must_be_false})
    for (int a : *list)
      if (!known(p, a)) broken("compute atom missing from the atom list", text);
  if (p.compute_offset > text.size()) broken("compute statement beyond the text", text);
}

void check_names(const std::string& text) {
  clear_names_table();
  try {
    ensure_names_loaded(work_file);
  } catch (const std::runtime_error&) {
    return;
  }
  for (int a : named_atom_numbers()) {
    if (a < 1 || a > LPARSE_MAX_ATOM) broken("named atom out of range", text);
    std::string name = retrieve_name(work_file, a);
    if (name.empty() || retrieve_id(work_file, name) < 1) broken("name lookup fails", text);
  }
}

// A program read whole: after the false-atom step it still reads, with atom
// 1 under B-, unless the step refused it because atom 1 is its own.
void check_false_atom(const lparse_program& before, const std::string& text) {
  try {
    ensure_false_atom(work_file);
  } catch (const std::runtime_error&) {
    if (!known(before, 1)) broken("false atom refused for a program without atom 1", text);
    return;
  }
  std::string after_text;
  if (!read_whole_file(work_file, after_text)) broken("rewritten program unreadable", text);
  lparse_program after = read_lparse_program(after_text);
  const std::vector<int>& b_minus = after.must_be_false;
  if (std::find(b_minus.begin(), b_minus.end(), 1) == b_minus.end())
    broken("atom 1 not under B- after the false-atom step", text);
  if (after.rules.size() != before.rules.size()) broken("rules changed", text);
}

// Small programs go through the linked solver: a few answer sets, a denial.
void check_solver(const std::string& text) {
  FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
  if (!in) return;
  Ctable t;
  bool loaded = t.read(in);
  fclose(in);
  if (!loaded) return;
  std::vector<int> lits(t.getNumberGroundedAtoms() + 1);
  int num = 0;
  try {
    t.Initialize(lits.data(), num);
    for (int step = 0; step < 3 && num >= 0; ++step) {
      std::vector<int> denial;
      for (int i = 0; i < num; ++i) denial.push_back(2 * lits[i]);
      if (!t.addDenial(denial.data(), static_cast<int>(denial.size()))) break;
      t.Solve(lits.data(), num);
    }
  } catch (const std::runtime_error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/ground-fuzz-XXXXXX";
  if (!mkdtemp(dir)) return 1;
  work_dir = dir;
  work_file = work_dir + "/program.sm";
  atexit(remove_work_dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::ofstream(work_file, std::ios::binary | std::ios::trunc) << text;
  check_names(text);
  lparse_program prog;
  try {
    prog = read_lparse_program(text);
  } catch (const std::runtime_error&) {
    return 0;
  }
  check_program(prog, text);
  check_false_atom(prog, text);
  if (prog.atoms.size() <= 20 && prog.rules.size() <= 30) check_solver(text);
  return 0;
}
