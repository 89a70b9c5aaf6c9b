// tarnex: reads the output of an answer-set solver on standard input and
// prints the atoms of its answer sets on standard output, one per line.
#include <cstdio>
#include <cstring>

#include "asp/tarnex_reader.h"

namespace {

void usage(FILE* to) {
  std::fputs(
      "Usage: tarnex [-a] [-n] < solver-output\n"
      "Prints the atoms of every answer set in the output of an answer-set solver,\n"
      "one atom per line.\n"
      "  -a  print every atom as a fact, ending in \".\"\n"
      "  -n  print nothing but the atoms (no line when there is no answer set)\n"
      "  -h  print this text\n",
      to);
}

}  // namespace

int main(int argc, char** argv) {
  bool facts = false;
  bool atoms_only = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-a") == 0) {
      facts = true;
    } else if (std::strcmp(argv[i], "-n") == 0) {
      atoms_only = true;
    } else if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
      usage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "tarnex: unknown option \"%s\"\n", argv[i]);
      usage(stderr);
      return 1;
    }
  }
  bool found = tarnex_to(stdin, stdout, true, facts, 1);
  if (!found && !atoms_only) std::puts(facts ? "%*** no models found." : "*** no models found.");
  // An atom list cut short by a failed write must not pass for a whole one.
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}
