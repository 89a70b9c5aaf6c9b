/*
 * Reads an answer set from a solver output file and writes one back in two forms. Reading opens
 * the file and hands the parsing to read_last_answer_set. Writing puts the smodels-style listing
 * in ASP_MOD and the atoms as facts in TFILE1.
 */
#include "asp/answer_set_files.h"

#include <algorithm>
#include <cstdio>

#include "asp/asp_solver.h"
#include "util/files.h"

bool has_constraint_problem(const std::vector<std::string>& atoms) {
  return std::any_of(atoms.begin(), atoms.end(), poses_constraint_problem);
}

bool read_answer_set_file(const std::string& ASP_MOD, std::vector<std::string>& atoms,
                          solver_output_summary* summary) {
  FILE* fp = std::fopen(ASP_MOD.c_str(), "rb");
  if (!fp) open_err(ASP_MOD);
  bool found = read_last_answer_set(fp, atoms, summary);
  std::fclose(fp);
  return found;
}

void write_answer_set_files(const std::vector<std::string>& atoms, int MODEL_NUM,
                            const std::string& ASP_MOD, const std::string& TFILE1) {
  // For example, MODEL_NUM 3 with atoms {a,b} gives "Answer: 3\nStable Model: a b \n" in ASP_MOD
  // and "a.\nb.\n" in TFILE1.
  std::string listing = "Answer: " + std::to_string(MODEL_NUM) + "\nStable Model: ";
  std::string facts;
  for (const auto& atom : atoms) {
    listing += atom + " ";
    facts += atom + ".\n";
  }
  rewrite_file(ASP_MOD, listing + "\n");
  rewrite_file(TFILE1, facts);
}
