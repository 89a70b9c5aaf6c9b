#include "csp/result_lines.h"

#include <cstring>
#include <stdexcept>

#include "util/phpemu.h"
#include "util/prolog_syntax.h"

namespace {

bool is_symbol_char(char c) { return c != '\0' && std::strchr("#$&*+-./:<=>?@^~\\", c) != nullptr; }

// Name=Value as the execution program writes it: the name (a term below the
// priority of "="), "=" and the value (any term) written after it. The "="
// is the whole operator, not the start of another one (=<, =\=, =:=);
// "=-" followed by no other symbol character is "=" and a negative value,
// as a line written without a blank there (x=-4) has it.
bool read_value_line(const std::string& text, result_element& e) {
  terms::prolog_reader name_reader(text);
  e.name = name_reader.read_term(e.tree, 699);
  size_t at = name_reader.position();
  while (at < text.size() && text[at] == ' ') ++at;
  if (at >= text.size() || text[at] != '=') return false;
  size_t end = at + 1;
  while (end < text.size() && is_symbol_char(text[end])) ++end;
  if (end - at > 1 && text.compare(at, end - at, "=-") != 0) return false;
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

std::vector<result_element> result_elements(const std::string& output) {
  std::vector<result_element> elements;
  result_element e;
  for (size_t at = 0; at < output.size();) {
    size_t nl = output.find('\n', at);
    if (nl == std::string::npos) nl = output.size();
    if (read_result_line(output.substr(at, nl - at), e)) elements.push_back(e);
    at = nl + 1;
  }
  return elements;
}

std::string recorded_entry(const result_element& e) {
  auto text = [&](size_t node, int priority) {
    return terms::write_term_text(e.tree, node, terms::term_style::prolog, priority);
  };
  if (e.is_value) return text(e.name, 999) + ", " + text(e.value, 999);
  if (e.tree.is(e.term, "=", 2))
    return text(e.tree[e.term].args[0], 999) + ", " + text(e.tree[e.term].args[1], 999);
  return text(e.term, 1200);
}
