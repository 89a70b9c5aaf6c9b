// Feeds arbitrary bytes to the reader of choices files: the first byte
// chooses the single or the merged form, the rest is the file's text. The
// names of an accepted chain must read back as the same terms when written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "csp/csp_choices.h"
#include "util/prolog_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  bool merged = data[0] & 1;
  std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  csp_choices c;
  try {
    c = read_csp_choices(text, merged);
  } catch (const std::runtime_error&) {
    return 0;
  }
  for (size_t name : c.names) {
    std::string written = terms::write_term_text(c.tree, name, terms::term_style::prolog);
    terms::term_tree back;
    terms::prolog_reader reader(written);
    size_t again = reader.read_term(back, 1200);
    if (!reader.at_end() || !terms::equal_terms(c.tree, name, back, again)) std::abort();
    terms::write_term_text(c.tree, name, terms::term_style::answer_set);
  }
  return 0;
}
