// Feeds arbitrary bytes to the rule parser as a program file, then runs the
// later stages of the pre-parser on the tree: domain atoms, constraint
// encoding and printing.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "preparse/preparse.h"
#include "ruleparser/parser.h"

namespace {

// The parser ends the process after a fatal error; here the error ends the
// current input only.
struct parser_stopped {
  int status;
};

void stop_input(int status) { throw parser_stopped{status}; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser's messages and the printed programs go nowhere.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  set_parser_exit_handler(stop_input);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  FILE* fp = fmemopen(text.data(), text.size(), "r");
  if (!fp) return 0;  // no stream for an empty input
  reset_signatures();
  try {
    std::unique_ptr<node> program = parse_stream(fp, "<fuzz input>");
    add_domains_to_program(program.get());
    bool is_crprolog = false;
    for (node* n = program->next.get(); n; n = n->next.get())
      process_constraints_in_rule(n->data.get(), &is_crprolog);
    output_program_to_file(program.get(), stdout);
  } catch (const parser_stopped&) {
  }
  fclose(fp);
  return 0;
}
