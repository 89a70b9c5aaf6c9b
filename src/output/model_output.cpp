/*
 * Reads an answer set from the solver's output file, with the constraint solution when there is
 * one. It hands the set to the sink as solution MODELS + 1, so MODELS counts the solutions already
 * given. Only output_pure_aset looks at what read_answer_set_file returns.
 */
#include "output/model_output.h"

#include <string>
#include <vector>

#include "asp/answer_set_files.h"
#include "output/csp_output.h"

void output_aset(output_sink& out, const std::string& ASP_MOD, int MODELS) {
  std::vector<std::string> atoms;
  read_answer_set_file(ASP_MOD, atoms);
  // A null values tells the sink that no constraint part was solved, so no Assignment or
  // Constraints are written.
  out.solution(MODELS + 1, atoms, nullptr);
}

void output_extended_aset(output_sink& out, const std::string& ASP_MOD,
                          const std::string& CSP_MOD, int MODELS) {
  std::vector<std::string> atoms;
  read_answer_set_file(ASP_MOD, atoms);
  std::vector<result_element> values = read_csp_solution(CSP_MOD);
  // The sink gets a pointer to this local vector, valid only for the length of the call.
  out.solution(MODELS + 1, atoms, &values);
}

bool output_pure_aset(output_sink& out, const std::string& ASP_MOD, int MODELS) {
  std::vector<std::string> atoms;
  // On a false return nothing reaches the sink, and no solution number is used.
  if (!read_answer_set_file(ASP_MOD, atoms)) return false;
  out.solution(MODELS + 1, atoms, nullptr);
  return true;
}
