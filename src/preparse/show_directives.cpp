#include "preparse/show_directives.h"

#include <regex>

#include "util/phpemu.h"
#include "util/show_markers.h"

namespace {

// Scans the text of a directive line outside strings and comments, tracking
// the nesting of brackets.
struct scanner {
  const std::string& text;
  size_t i = 0;
  int depth = 0;

  // Moves to the next character that is code at the current depth and
  // returns its position, or npos at the end. The rest of a line comment
  // counts as the end.
  size_t next_code() {
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c == '"') {
        for (++i; i < text.size() && text[i] != '"'; ++i)
          if (text[i] == '\\') ++i;
      } else if (c == '%') {
        return i = std::string::npos;
      } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
        size_t close = text.find("*/", i + 2);
        if (close == std::string::npos) return i = std::string::npos;
        i = close + 1;
      } else {
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        return i++;
      }
    }
    return std::string::npos;
  }
};

// The statements of a directive line, each with its full stop; the last
// piece holds what follows the last statement (blanks, a comment).
std::vector<std::string> statements_of(const std::string& text) {
  std::vector<std::string> pieces;
  scanner s{text};
  size_t start = 0;
  for (size_t at = s.next_code(); at != std::string::npos; at = s.next_code()) {
    bool full_stop = text[at] == '.' && s.depth == 0 && (at == 0 || text[at - 1] != '.') &&
                     (at + 1 == text.size() || text[at + 1] != '.');
    if (!full_stop) continue;
    pieces.push_back(text.substr(start, at + 1 - start));
    start = at + 1;
  }
  pieces.push_back(text.substr(start));
  return pieces;
}

// Position of the ":" that separates the shown term from its body, or npos.
size_t body_colon(const std::string& show) {
  scanner s{show};
  for (size_t at = s.next_code(); at != std::string::npos; at = s.next_code())
    if (show[at] == ':' && s.depth == 0) return at;
  return std::string::npos;
}

// "#show t : body." as "#show zivor__term(t) : body."; statement holds the
// text after "#show". A statement that goes on in the next lines ("#show t :"
// at the end of a line) gets its term wrapped all the same. Anything else
// stays as written, for the grounder to report.
std::string wrapped_term_show(const std::string& statement) {
  bool complete = statement.back() == '.';
  std::string show = complete ? statement.substr(0, statement.size() - 1) : statement;
  size_t colon = body_colon(show);
  std::string term = phpemu::trim(show.substr(0, colon));
  if (term.empty() || (!complete && colon == std::string::npos)) return "#show" + statement;
  std::string body = colon == std::string::npos ? "" : " " + show.substr(colon);
  return std::string("#show ") + show_markers::term + "(" + term + ")" + body + (complete ? "." : "");
}

}  // namespace

std::string rewrite_show_directives(const std::string& directive, show_choice& choice) {
  static const std::regex hide_all(R"(\s*\.\s*)");
  static const std::regex signature(R"(\s*(-?)\s*(_*[a-z][A-Za-z0-9_']*)\s*/\s*([0-9]+)\s*\.\s*)");
  std::string out;
  for (const auto& piece : statements_of(directive)) {
    size_t start = piece.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || piece.compare(start, 5, "#show") != 0) {
      out += piece;
      continue;
    }
    std::string rest = piece.substr(start + 5);
    std::smatch m;
    if (std::regex_match(rest, hide_all)) {
      choice.hides = true;
    } else if (std::regex_match(rest, m, signature)) {
      choice.hides = true;
      choice.signatures.push_back(m[1].str() + m[2].str() + ", " + m[3].str());
    } else {
      out += piece.substr(0, start) + wrapped_term_show(rest);
    }
  }
  return out;
}

std::string show_marker_facts(const show_choice& choice) {
  if (!choice.hides) return "";
  std::string facts = std::string(show_markers::hides) + ".\n";
  for (const auto& s : choice.signatures)
    facts += std::string(show_markers::shows) + "(" + s + ").\n";
  return facts + "\n";
}
