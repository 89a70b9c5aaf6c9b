// Feeds arbitrary bytes to the rule parser as a program file, then runs the
// later stages of the pre-parser on the tree: domain atoms, constraint
// encoding and printing with the places of every printed part. A program
// read without errors must print into a program that parses again into one
// that prints the same, blanks aside: the printer keeps what was parsed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "preparse/constraint_origin.h"
#include "preparse/preparse.h"
#include "ruleparser/parser.h"
#include "util/run_error.h"

namespace {

// The parser ends the process after a fatal error; here the error ends the
// current input only.
// A round trip parses twice more: only inputs up to this size get one.
constexpr size_t MAX_ROUND_TRIP_INPUT = 4000;

// The printed places of a rule must follow its text in order and stay in it.
void check_anchors(const rule* r) {
  std::vector<print_anchor> anchors;
  const std::string text = rule_text(r, &anchors);
  size_t last = 0;
  for (const print_anchor& a : anchors) {
    if (a.at < last || a.at > text.size() || a.line < r->line || a.col < 1) {
      fprintf(stderr, "printed places out of order in:\n%s\n", text.c_str());
      abort();
    }
    last = a.at;
  }
}

// Parses text, encodes its constraints and prints it; with_domains adds the
// domain atoms of the signatures read. *clean tells whether no error was found.
std::string preparsed(std::string text, bool with_domains, bool* clean) {
  FILE* in = fmemopen(text.data(), text.size(), "r");
  if (!in) return "";  // no stream for an empty text
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, fclose);
  reset_signatures();
  forget_constraint_origins();
  std::unique_ptr<node> program = parse_stream(in, "<fuzz input>");
  if (with_domains) add_domains_to_program(program.get());
  bool is_crprolog = false;
  for (node* n = program->next.get(); n; n = n->next.get()) {
    process_constraints_in_rule(n->data.get(), &is_crprolog);
    check_anchors(n->data.get());
  }
  *clean = parse_errors() == 0;
  char* out = nullptr;
  size_t out_size = 0;
  FILE* fp = open_memstream(&out, &out_size);
  output_program_to_file(program.get(), fp);
  fclose(fp);
  std::string printed(out, out_size);
  free(out);
  return printed;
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
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // #include would read files of the machine (or /dev/zero for ever)
  if (text.find("#include") != std::string::npos) return 0;
  bool clean = false;
  try {
    preparsed(text, true, &clean);
  } catch (const run_error&) {
    return 0;
  }
  if (size > MAX_ROUND_TRIP_INPUT) return 0;
  std::string once;
  try {
    once = preparsed(text, false, &clean);
  } catch (const run_error&) {
    return 0;
  }
  if (!clean) return 0;
  std::string twice;
  bool clean_twice = false;
  try {
    twice = preparsed(once, false, &clean_twice);
  } catch (const run_error&) {
    fprintf(stderr, "printed program does not parse:\n%s\n", once.c_str());
    abort();
  }
  if (!clean_twice || without_blanks(twice) != without_blanks(once)) {
    fprintf(stderr, "printed program parses differently:\n%s\n---\n%s\n", once.c_str(), twice.c_str());
    abort();
  }
  return 0;
}
