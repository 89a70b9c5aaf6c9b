#include "util/ground_terms.h"

namespace {

// Position of the ")" that closes the "(" at open, or npos; commas at the
// first level inside go to commas. Strings may hold any of these characters.
size_t closing_paren(const std::string& text, size_t open, std::vector<size_t>& commas) {
  int depth = 0;
  bool in_string = false;
  for (size_t i = open; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) return i;
    } else if (c == ',' && depth == 1) {
      commas.push_back(i);
    }
  }
  return std::string::npos;
}

}  // namespace

term_parts split_term(const std::string& text) {
  size_t open = text.find('(');
  if (text.empty() || text[0] == '"' || open == std::string::npos) return {text, {}};
  std::vector<size_t> commas;
  if (closing_paren(text, open, commas) != text.size() - 1) return {text, {}};
  term_parts parts{text.substr(0, open), {}};
  size_t from = open + 1;
  commas.push_back(text.size() - 1);
  for (size_t to : commas) {
    parts.args.push_back(text.substr(from, to - from));
    from = to + 1;
  }
  // A one-element tuple is printed with a comma behind its element; "()" is
  // the empty tuple.
  if (parts.args.back().empty() && (parts.args.size() > 1 || parts.name.empty()))
    parts.args.pop_back();
  return parts;
}

std::string signature_of(const term_parts& atom) {
  return atom.name + "/" + std::to_string(atom.args.size());
}
