#include "csp/result_lines.h"

#include <stdexcept>

#include "util/phpemu.h"
#include "util/prolog_syntax.h"

namespace {

// Name=Value as the execution program writes it: the name (a term below the
// priority of "="), "=" and the value (any term) written right after it.
bool read_value_line(const std::string& text, result_element& e) {
  terms::prolog_reader name_reader(text);
  e.name = name_reader.read_term(e.tree, 699);
  size_t at = name_reader.position();
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || text[at] != '=') return false;
  terms::prolog_reader value_reader(text.substr(at + 1));
  e.value = value_reader.read_term(e.tree, 1200);
  return value_reader.at_end();
}

}  // namespace

bool read_result_line(const std::string& line, result_element& e) {
  std::string text = phpemu::trim(line);
  // A bare "++" carries no element.
  if (text.compare(0, 2, "++") != 0 || text.size() == 2) return false;
  text = text.substr(2);
  try {
    e.tree.clear();
    e.is_value = false;
    try {
      e.is_value = read_value_line(text, e);
    } catch (const terms::syntax_error&) {
    }
    if (!e.is_value) {
      e.tree.clear();
      terms::prolog_reader reader(text);
      e.term = reader.read_term(e.tree, 1200);
      if (!reader.at_end()) throw terms::syntax_error("text after the term");
    }
  } catch (const terms::syntax_error& err) {
    throw std::runtime_error("***Cannot read the result line \"" + line +
                             "\" of the constraint solver (" + err.what() + ")");
  }
  return true;
}
