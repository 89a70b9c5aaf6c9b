/*
 * Makes the compute statement of the ground program in PARSED list the false atom under B-, so
 * that denials take effect: the program is read, left alone when B- already has atom 1, refused
 * when it uses atom 1 otherwise, and else rewritten with atom 1 put in front of B-.
 */
#include "asp/false_atom.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "asp/lparse_program.h"
#include "util/files.h"

namespace {

// One atom number per line and the closing 0: {2, 5} gives "2\n5\n0\n".
std::string atom_list(const std::vector<int>& atoms) {
  std::string text;
  for (int a : atoms) text += std::to_string(a) + "\n";
  return text + "0\n";
}

}  // namespace

void ensure_false_atom(const std::string& PARSED) {
  std::string text;
  if (!read_whole_file(PARSED, text)) open_err(PARSED);
  lparse_program prog = read_lparse_program(text);
  const std::vector<int>& b_minus = prog.must_be_false;
  if (std::find(b_minus.begin(), b_minus.end(), FALSE_ATOM) != b_minus.end()) return;
  // prog.atoms is sorted and holds each number once, as binary_search needs.
  if (std::binary_search(prog.atoms.begin(), prog.atoms.end(), FALSE_ATOM))
    throw std::runtime_error(
        "***The ground program uses atom 1 as an atom of its own, but zivor excludes the answer "
        "sets it has found with rules whose head is atom 1, the false atom of the format, listed "
        "under B-. Number the program's atoms from 2 on. Aborting.");
  std::vector<int> false_atoms{FALSE_ATOM};
  false_atoms.insert(false_atoms.end(), b_minus.begin(), b_minus.end());
  // The rules and symbol table before compute_offset are kept as they were; only the compute
  // statement is written anew.
  rewrite_file(PARSED, text.substr(0, prog.compute_offset) + "B+\n" +
                           atom_list(prog.must_be_true) + "B-\n" + atom_list(false_atoms) + "1\n");
}
