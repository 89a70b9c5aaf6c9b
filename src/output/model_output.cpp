// Printing answer sets, alone or with the values of their constraint
// variables, in the numbered listing or one item per line.
#include "output/model_output.h"

#include <cstdio>
#include <string>

#include "asp/tarnex_command.h"
#include "asp/tarnex_reader.h"
#include "output/csp_output.h"
#include "util/files.h"
#include "util/phpemu.h"

void output_aset(cmdline_params p, std::string ASP_MOD, std::string TFILE1, int MODELS) {
  if (p.TARNEX) {
    // The command writes to our standard output; the process runner flushes
    // what we printed before, so the order on standard output holds.
    run_tarnex("-n " + p.AFLAG, ASP_MOD, "");
    return;
  }
  run_tarnex("-n", ASP_MOD, TFILE1);
  std::printf("Answer: %d\nStable Model: ", MODELS + 1);
  FILE* fp = std::fopen(TFILE1.c_str(), "rb");
  if (!fp) open_err(TFILE1);
  std::string line;
  while (read_line(fp, line)) std::printf("%s ", phpemu::trim(line).c_str());
  std::fclose(fp);
}

void output_extended_aset(cmdline_params p, std::string ASP_MOD, std::string CSP_MOD,
                          std::string TFILE1, int MODELS) {
  output_aset(p, ASP_MOD, TFILE1, MODELS);
  output_csp_solution(p, CSP_MOD);
  output_extended_aset_footer(p);
}

void output_extended_aset_footer(cmdline_params p) {
  if (!p.TARNEX)
    std::fputs("\n", stdout);
  else if (p.AFLAG.empty())
    std::fputs("::endmodel\n", stdout);
  else
    std::fputs("%%endmodel\n", stdout);
}

bool output_raw_aset(cmdline_params p, std::string ASP_MOD, int MODELS) {
  FILE* fp = std::fopen(ASP_MOD.c_str(), "rb");
  if (!fp) open_err(ASP_MOD);
  bool found = tarnex(fp, p.TARNEX, p.TARNEX && !p.AFLAG.empty(), MODELS + 1);
  std::fclose(fp);
  return found;
}

bool output_pure_aset(cmdline_params p, std::string ASP_MOD, std::string /*TFILE1*/,
                      int MODELS) {
  bool found = output_raw_aset(p, ASP_MOD, MODELS);
  if (found) output_extended_aset_footer(p);
  return found;
}
