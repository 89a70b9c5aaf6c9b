// Feeds arbitrary bytes to the reader of answer-set terms, as one term. A
// term that is read is written as a Prolog term, canonically and with
// operators; either text must read back, with the Prolog reader, as the
// same term.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "util/answer_set_terms.h"
#include "util/prolog_syntax.h"

namespace {

void must_read_back(const terms::term_tree& tree, size_t root, terms::term_style style) {
  std::string text = terms::write_term_text(tree, root, style);
  terms::term_tree back;
  terms::prolog_reader reader(text);
  size_t again = reader.read_term(back, 1200);  // raises on a text that does not read
  if (!reader.at_end() || !terms::equal_terms(tree, root, back, again)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  terms::term_tree tree;
  size_t pos = 0, root;
  try {
    root = read_answer_set_term(text, pos, tree);
  } catch (const terms::syntax_error&) {
    return 0;
  }
  must_read_back(tree, root, terms::term_style::canonical);
  must_read_back(tree, root, terms::term_style::prolog);
  terms::write_term_text(tree, root, terms::term_style::answer_set);
  return 0;
}
