// pelvane: the quick translator. Reads the facts of an answer set and writes
// the constraint program for the chosen Prolog system on standard output.
//   pelvane -4|-3|-bp FACT-FILE
// Exit status: 0 program written, 1 the facts describe no problem that can
// be translated (reasons as "***" lines on standard output), 2 usage or
// unreadable fact file.
#include <pthread.h>

#include <cerrno>
#include <cstring>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "program.h"
#include "term.h"
#include "util/files.h"

namespace {

int usage() {
  std::cerr << "usage: pelvane -4|-3|-bp FACT-FILE\n";
  return 2;
}

// Facts of the constraint relations must be readable; other atoms of the
// answer set only matter as data and are skipped when they are not.
bool relevant(const std::string& fact) {
  for (const char* p : {"cspdomain(", "cspvar(", "required(", "label_order(", "label_option("})
    if (fact.compare(0, std::strlen(p), p) == 0) return true;
  return false;
}

int run(int argc, char** argv) {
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

  std::vector<pelvane::term> facts;
  pelvane::fact_reader reader(text);
  while (true) {
    try {
      pelvane::term t;
      if (!reader.next(t)) break;
      facts.push_back(std::move(t));
    } catch (const pelvane::syntax_error& e) {
      if (relevant(reader.fact_text())) {
        std::cout << "***cannot read the fact on line " << reader.line() << " of " << argv[2]
                  << ": " << e.what() << "\n";
        return 1;
      }
    }
  }

  std::ostringstream program;
  try {
    pelvane::write_program(facts, kind, program, std::cout);
  } catch (const pelvane::translation_failure&) {
    return 1;
  }
  std::cout << program.str();
  // A program cut short by a failed write must not pass for a translation.
  std::cout.flush();
  return std::cout.good() ? 0 : 2;
}

struct main_args {
  int argc;
  char** argv;
  int status;
};

void* run_thread(void* p) {
  auto* a = static_cast<main_args*>(p);
  a->status = run(a->argc, a->argv);
  return nullptr;
}

}  // namespace

// The translation recurses over the nesting of terms, so it runs on a thread
// whose stack holds the deepest terms that the reader accepts.
int main(int argc, char** argv) {
  main_args a{argc, argv, 2};
  pthread_attr_t attr;
  pthread_t thread;
  if (pthread_attr_init(&attr) != 0 || pthread_attr_setstacksize(&attr, size_t(256) << 20) != 0 ||
      pthread_create(&thread, &attr, run_thread, &a) != 0 || pthread_join(thread, nullptr) != 0) {
    std::cerr << "pelvane: cannot start the translation\n";
    return 2;
  }
  return a.status;
}
