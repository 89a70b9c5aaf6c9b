// Feeds arbitrary bytes to the rule parser as a program file, then runs the
// later stages of the pre-parser on the tree: domain atoms, constraint
// encoding and printing. The printed program must parse again into a program
// that prints the same, blanks aside: the printer keeps what was parsed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Statements of inputs up to this size stay within the statement limit when
// printed with the printer's blanks, so that their printed form can be parsed.
constexpr size_t MAX_ROUND_TRIP_INPUT = 4000;

// Parses text, encodes its constraints and prints it; with_domains adds the
// domain atoms of the signatures read.
std::string preparsed(std::string text, bool with_domains) {
  FILE* in = fmemopen(text.data(), text.size(), "r");
  if (!in) return "";  // no stream for an empty text
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, fclose);
  reset_signatures();
  std::unique_ptr<node> program = parse_stream(in, "<fuzz input>");
  if (with_domains) add_domains_to_program(program.get());
  bool is_crprolog = false;
  for (node* n = program->next.get(); n; n = n->next.get())
    process_constraints_in_rule(n->data.get(), &is_crprolog);
  char* out = nullptr;
  size_t out_size = 0;
  FILE* fp = open_memstream(&out, &out_size);
  output_program_to_file(program.get(), fp);
  fclose(fp);
  std::string printed(out, out_size);
  free(out);
  return printed;
}

// A directive that is exactly "#sig" (it ended the input, so no blank
// followed it) is kept as an ordinary directive; printed, it gains a line end
// and reads back as a signature directive. Such programs are left out of the
// round trip.
bool has_bare_sig_directive(const std::string& printed) {
  size_t at = 0;
  while ((at = printed.find("#sig", at)) != std::string::npos) {
    bool line_start = at == 0 || printed[at - 1] == '\n';
    bool line_end = at + 4 == printed.size() || printed[at + 4] == '\n';
    if (line_start && line_end) return true;
    at += 4;
  }
  return false;
}

std::string without_blanks(const std::string& s) {
  std::string t;
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') t += c;
  return t;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The parser's messages go nowhere.
  if (!freopen("/dev/null", "w", stdout)) return 1;
  set_parser_exit_handler(stop_input);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    preparsed(text, true);
  } catch (const parser_stopped&) {
    return 0;
  }
  if (size > MAX_ROUND_TRIP_INPUT) return 0;
  std::string once;
  try {
    once = preparsed(text, false);
  } catch (const parser_stopped&) {
    return 0;
  }
  if (has_bare_sig_directive(once)) return 0;
  std::string twice;
  try {
    twice = preparsed(once, false);
  } catch (const parser_stopped&) {
    fprintf(stderr, "printed program does not parse:\n%s\n", once.c_str());
    abort();
  }
  if (without_blanks(twice) != without_blanks(once)) {
    fprintf(stderr, "printed program parses differently:\n%s\n---\n%s\n", once.c_str(), twice.c_str());
    abort();
  }
  return 0;
}
