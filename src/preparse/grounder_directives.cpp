/*
 * Recognises, by their leading word, the grounder directives that the solver's input cannot carry,
 * and turns #project into two marker #show statements. unsupported_directive returns a refusal
 * message or empty text. projection_markers strips comments, then either reads a signature or
 * splits the body at its top-level colon, and builds the result with markers. Both take one whole
 * statement as text.
 */
#include "preparse/grounder_directives.h"

#include <algorithm>
#include <regex>

#include "util/phpemu.h"
#include "util/show_markers.h"

namespace {

bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '\'';
}

// Leading whitespace is skipped, and the word must be followed by the end of the text or a
// non-word character, so '#projection' is not '#project'.
bool starts_with_word(const std::string& text, const std::string& word) {
  size_t at = text.find_first_not_of(" \t\r\n\v\f");
  return at != std::string::npos && text.compare(at, word.size(), word) == 0 &&
         (at + word.size() == text.size() || !is_word_char(text[at + word.size()]));
}

// The text with its comments ("%" to the line end, "%* ... *%", "/* ... */")
// blanked, strings kept as they are.
std::string without_comments(const std::string& text) {
  std::string out = text;
  for (size_t i = 0; i < out.size();) {
    if (out[i] == '"') {
      // A string ends at its closing quote or at a line end.
      for (++i; i < out.size() && out[i] != '"' && out[i] != '\n'; ++i)
        if (out[i] == '\\') ++i;
      ++i;
    } else if (out.compare(i, 2, "%*") == 0 || out.compare(i, 2, "/*") == 0) {
      size_t close = out.find(out[i] == '%' ? "*%" : "*/", i + 2);
      size_t end = close == std::string::npos ? out.size() : close + 2;
      // Line ends inside a block comment are kept, so the line count does not change; an unclosed
      // block blanks the rest of the text.
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (out[i] == '%') {
      for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// Position of the first ":" outside brackets and strings, or npos.
size_t condition_colon(const std::string& text) {
  // Colons inside brackets belong to nested terms, conditions or aggregates and are passed over.
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (c == ':' && depth == 0) {
      return i;
    }
  }
  return std::string::npos;
}

// "#show zivor__project(t) : condition. #show zivor__holds(t) : t."
std::string markers(const std::string& atom, const std::string& condition) {
  using namespace show_markers;
  return std::string("#show ") + projected + "(" + atom + ")" +
         (condition.empty() ? "" : " : " + condition) + ". #show " + holds + "(" + atom + ") : " +
         atom + ".";
}

}  // namespace

std::string unsupported_directive(const std::string& statement) {
  if (starts_with_word(statement, "#edge"))
    return "#edge is not supported: the ground program that zivor solves (lparse/smodels format) "
           "cannot hold the graph, and its acyclicity would be lost";
  if (starts_with_word(statement, "#theory"))
    return "#theory is not supported: the ground program that zivor solves (lparse/smodels "
           "format) cannot hold theory atoms";
  // A main function takes over grounding and solving, step by step; the
  // grounder then writes a program of several steps, which zivor's search
  // cannot follow.
  static const std::regex main_function(R"((def|function)\s+main\s*\()");
  // The search runs over the whole statement, comments included.
  if (starts_with_word(statement, "#script") && std::regex_search(statement, main_function))
    return "a #script with a main function is not supported: zivor grounds and solves the "
           "program itself, in one step";
  return "";
}

std::optional<std::string> projection_markers(const std::string& statement) {
  if (!starts_with_word(statement, "#project")) return std::nullopt;
  std::string text = without_comments(statement);
  // 8 skips the directive word, which starts_with_word has just found at the first non-blank.
  text = text.substr(text.find("#project") + 8);
  size_t dot = text.find_last_of('.');
  // Without a final dot, or with text after the last dot, the statement is handed back unchanged.
  if (dot == std::string::npos || !phpemu::trim(text.substr(dot + 1)).empty()) return statement;
  text.erase(dot);
  // "#project p/n." and "#project -p/n.": every atom of the signature.
  static const std::regex signature(R"(\s*(-?)\s*(_*[a-z][A-Za-z0-9_']*)\s*/\s*([0-9]+)\s*)");
  std::smatch m;
  std::string atom, condition;
  // '#project -p/2.' gives atom '-p(V1,V2)' with the atom itself as condition; arity 0 gives the
  // bare name.
  if (std::regex_match(text, m, signature)) {
    atom = m[1].str() + m[2].str();
    int arity = std::stoi(m[3].str());
    for (int k = 1; k <= arity; ++k) atom += (k == 1 ? "(V" : ",V") + std::to_string(k);
    if (arity > 0) atom += ")";
    condition = atom;
  } else {
    // '#project q(X) : r(X).' gives atom 'q(X)' and condition 'r(X)'. With no colon, the whole
    // body is the atom and markers writes no condition.
    size_t colon = condition_colon(text);
    atom = phpemu::trim(text.substr(0, colon));
    if (colon != std::string::npos) condition = phpemu::trim(text.substr(colon + 1));
    // Line ends become spaces so the markers fit on one line.
    std::replace(atom.begin(), atom.end(), '\n', ' ');
    std::replace(condition.begin(), condition.end(), '\n', ' ');
  }
  if (atom.empty()) return statement;
  return markers(atom, condition) +
         std::string(static_cast<size_t>(std::count(statement.begin(), statement.end(), '\n')), '\n');
}
