// Printing answer sets, alone or with the values of their constraint
// variables, in the numbered listing or one item per line.
#include "output/model_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "asp/answer_set_files.h"
#include "output/csp_output.h"
#include "output/json_witness.h"
#include "output/shown_items.h"
#include "util/files.h"

namespace {

// The answer-set part of a solution: in the numbered listing the header and
// the items on the open "Stable Model: " line, otherwise one item per line
// (a fact with -a); in the JSON document the beginning of a witness.
void print_answer_set(const cmdline_params& p, const std::vector<std::string>& atoms,
                      int MODELS) {
  if (p.OUTF == 2) {
    pending_witness() = json_witness();
    pending_witness().value = printed_items(atoms);
    return;
  }
  if (!p.TARNEX) std::printf("Answer: %d\nStable Model: ", MODELS + 1);
  for (const auto& item : printed_items(atoms)) {
    if (!p.TARNEX)
      std::printf("%s ", item.c_str());
    else
      std::printf("%s%s\n", item.c_str(), p.AFLAG.empty() ? "" : ".");
  }
}

}  // namespace

void output_aset(cmdline_params p, std::string ASP_MOD, std::string /*TFILE1*/, int MODELS) {
  std::vector<std::string> atoms;
  read_answer_set_file(ASP_MOD, atoms);
  print_answer_set(p, atoms, MODELS);
}

void output_extended_aset(cmdline_params p, std::string ASP_MOD, std::string CSP_MOD,
                          std::string TFILE1, int MODELS) {
  output_aset(p, ASP_MOD, TFILE1, MODELS);
  output_csp_solution(p, CSP_MOD);
  output_extended_aset_footer(p);
}

void output_extended_aset_footer(cmdline_params p) {
  if (p.OUTF == 2)
    write_pending_witness();
  else if (!p.TARNEX)
    std::fputs("\n", stdout);
  else if (p.AFLAG.empty())
    std::fputs("::endmodel\n", stdout);
  else
    std::fputs("%%endmodel\n", stdout);
}

bool output_raw_aset(cmdline_params p, std::string ASP_MOD, int MODELS) {
  std::vector<std::string> atoms;
  if (!read_answer_set_file(ASP_MOD, atoms)) return false;
  print_answer_set(p, atoms, MODELS);
  return true;
}

bool output_pure_aset(cmdline_params p, std::string ASP_MOD, std::string /*TFILE1*/,
                      int MODELS) {
  bool found = output_raw_aset(p, ASP_MOD, MODELS);
  if (found) output_extended_aset_footer(p);
  return found;
}

void output_pure_atoms(const cmdline_params& p, const std::vector<std::string>& atoms,
                       int MODELS) {
  print_answer_set(p, atoms, MODELS);
  output_extended_aset_footer(p);
}
