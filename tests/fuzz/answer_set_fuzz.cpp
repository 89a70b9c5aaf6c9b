// Feeds arbitrary bytes to the answer-set reader as the output of a solver,
// in the four output styles. Besides what the sanitizers find, the atoms it
// prints must equal those of a plain reference reader that holds whole lines
// in strings, so that the pieces the reader reads lines in never show: no
// atom cut, lost or joined where a piece ends. The bytes 0x01 and 0x02 stand
// for runs of 5000 and 2000 letters, so that short inputs reach the size of
// a piece.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "answer_set_reference.h"
#include "asp/tarnex_reader.h"

using fuzz_reference::expanded;
using fuzz_reference::reference_reader;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = expanded(data, size);
  bool comparable = text.find('\0') == std::string::npos;
  for (bool one_per_line : {true, false}) {
    for (bool A_prolog_like : {false, true}) {
      FILE* in = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
      if (!in) return 0;  // no stream for an empty text
      char* printed = nullptr;
      size_t printed_size = 0;
      FILE* out = open_memstream(&printed, &printed_size);
      bool found = tarnex_to(in, out, one_per_line, A_prolog_like, 1);
      fclose(out);
      fclose(in);
      std::string got(printed, printed_size);
      free(printed);
      reference_reader ref(one_per_line, A_prolog_like);
      if (!comparable || !ref.read(text)) continue;
      if (got != ref.out() || found != ref.found()) {
        fprintf(stderr, "reader and reference differ (one_per_line %d, facts %d):\n%s\n---\n%s\n",
                one_per_line, A_prolog_like, got.c_str(), ref.out().c_str());
        abort();
      }
    }
  }
  return 0;
}
