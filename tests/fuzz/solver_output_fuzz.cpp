// Feeds arbitrary bytes to the readers of a solver's text output as the
// solver's output, the first byte choosing its exit status. The reader that
// takes answer sets one at a time as the solver prints them (the streamed
// road), the one that keeps the last answer set of a file and the one that
// prints them must agree on the atoms and on what the output says besides
// them: its status lines and the answer sets cut short. That must be what a
// plain reference reader that holds whole lines in strings says, and the
// check of the output must refuse it exactly when it contradicts itself or
// the status, or holds a cut answer set. The bytes 0x01 and 0x02 stand for
// runs of letters, so that short inputs reach the size of a piece.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "answer_set_reference.h"
#include "asp/solver_output_check.h"
#include "asp/tarnex_reader.h"

namespace {

[[noreturn]] void differ(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s, on the text:\n%s\n", what, text.substr(0, 2000).c_str());
  std::abort();
}

bool same(const solver_output_summary& a, const solver_output_summary& b) {
  return a.answer_sets == b.answer_sets && a.satisfiable == b.satisfiable &&
         a.unsatisfiable == b.unsatisfiable && a.unknown == b.unknown && a.cut == b.cut &&
         a.cut_at == b.cut_at;
}

bool same(const solver_output_summary& a, const fuzz_reference::reference_summary& r) {
  return a.answer_sets == r.answer_sets && a.satisfiable == r.satisfiable &&
         a.unsatisfiable == r.unsatisfiable && a.unknown == r.unknown && a.cut == r.cut &&
         a.cut_at == r.cut_at;
}

FILE* text_stream(const std::string& text) {
  return fmemopen(const_cast<char*>(text.data()), text.size(), "r");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;  // no stream for an empty text
  static const int statuses[] = {0, 10, 20, 30, 11};
  const int status = statuses[data[0] % 5];
  const std::string text = fuzz_reference::expanded(data + 1, size - 1);

  // One answer set at a time.
  FILE* in = text_stream(text);
  if (!in) return 0;
  std::vector<std::vector<std::string>> sets;
  solver_output_summary streamed;
  {
    answer_set_reader reader(in);
    std::vector<std::string> atoms;
    while (reader.next(atoms)) sets.push_back(atoms);
    streamed = reader.summary();
  }
  std::fclose(in);

  // The last one of a file.
  in = text_stream(text);
  std::vector<std::string> last;
  solver_output_summary whole;
  bool found = read_last_answer_set(in, last, &whole);
  std::fclose(in);

  // All of them printed, one atom per line.
  in = text_stream(text);
  char* printed = nullptr;
  size_t printed_size = 0;
  FILE* out = open_memstream(&printed, &printed_size);
  tarnex_to(in, out, true, false, 1);
  std::fclose(out);
  std::fclose(in);
  std::string got(printed, printed_size);
  std::free(printed);

  std::string expected;
  for (const auto& set : sets)
    for (const auto& atom : set) expected += atom + "\n";
  if (got != expected) differ("printed atoms differ from those read one answer set at a time", text);
  if (found != !sets.empty() || (found && last != sets.back()))
    differ("the last answer set differs", text);
  if (!same(streamed, whole) || streamed.answer_sets != static_cast<int>(sets.size()))
    differ("the summaries differ", text);

  fuzz_reference::reference_reader ref(true, false);
  if (text.find('\0') == std::string::npos && ref.read(text) && !same(whole, ref.summary()))
    differ("the summary differs from the reference", text);

  const solver_output_summary& s = whole;
  bool none = s.answer_sets == 0;
  bool refuse = s.cut ||
                (none && (status == 10 || status == 30 || !s.satisfiable.empty() || s.unknown)) ||
                (!none && (status == 20 || s.unsatisfiable));
  bool refused = false;
  try {
    check_solver_output("the answer-set solver (s)", status, s);
  } catch (const std::runtime_error& e) {
    refused = true;
    std::string m = e.what();
    if (m.rfind("***Error while executing the answer-set solver (s): ", 0) != 0 ||
        m.size() < 11 || m.compare(m.size() - 11, 11, ". Aborting.") != 0)
      differ("a refusal without the solver's error", text);
  }
  if (refused != refuse) differ(refuse ? "not refused" : "refused", text);
  return 0;
}
