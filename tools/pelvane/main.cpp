// pelvane: the quick translator. Reads the facts of an answer set and writes
// the constraint program for the chosen Prolog system on standard output.
//   pelvane -4|-3|-bp FACT-FILE
// Exit status: 0 program written, 1 the facts describe no problem that can
// be translated (reasons as "***" lines on standard output), 2 usage or
// unreadable fact file.
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>

#include "translation.h"
#include "util/files.h"

namespace {

int usage() {
  std::cerr << "usage: pelvane -4|-3|-bp FACT-FILE\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return usage();
  std::string option = argv[1];
  pelvane::prolog_kind kind;
  if (option == "-4")
    kind = pelvane::prolog_kind::sicstus4;
  else if (option == "-3")
    kind = pelvane::prolog_kind::sicstus3;
  else if (option == "-bp")
    kind = pelvane::prolog_kind::bprolog;
  else
    return usage();

  std::string text;
  if (!read_whole_file(argv[2], text)) {
    std::cerr << "pelvane: cannot read fact file " << argv[2] << ": " << std::strerror(errno)
              << "\n";
    return 2;
  }
  pelvane::translation t = pelvane::translate_facts(text, kind, argv[2]);
  if (t.status == 2) {
    std::cerr << t.messages;
    return 2;
  }
  std::cout << t.messages << t.program;
  // A program cut short by a failed write must not pass for a translation.
  std::cout.flush();
  if (!std::cout.good()) return 2;
  return t.status;
}
