// The quick translator as a library: the facts of an answer set in, the
// constraint program out, with the messages that say why a problem cannot
// be translated.
#pragma once

#include <string>

#include "program.h"

namespace pelvane {

struct translation {
  // 0 the program was written; 1 the facts describe no problem that can be
  // translated (messages holds the "***" lines that say why); 2 the
  // translation could not be run.
  int status = 2;
  std::string program;
  std::string messages;
};

// Translates the facts of facts_text (one per line); source names them in
// the message about a fact that cannot be read. Runs on a thread of its own
// whose stack holds the deepest terms that the reader accepts.
translation translate_facts(const std::string& facts_text, prolog_kind kind,
                            const std::string& source);

}  // namespace pelvane
