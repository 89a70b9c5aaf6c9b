/*
 * Reads a CR-Prolog program text into statements in their original order. Comments are first
 * blanked, and the text is split at periods of nesting depth 0. Statements starting with "#" are
 * kept as directives. Every other statement gets a nesting table, which is used to find prefer/2
 * and the "+-" connective; a cr-rule is stored in cr_rules, and its statement only keeps its index
 * there. Flags on cr_program record what the caller must handle: show restrictions, the marker
 * fact and prefer.
 */
#include "sorvane/cr_program.h"

#include <cctype>
#include <regex>

#include "util/show_markers.h"

namespace sorvane {

namespace {

bool is_blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool ident_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '\'';
}

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && is_blank(s[b])) ++b;
  while (e > b && is_blank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// Replaces "%..." line comments and "%*...*%" block comments by blanks
// (newlines are kept), leaving strings alone.
std::string blank_comments(const std::string& text) {
  // The copy keeps the length and every newline. Strings, including backslash-escaped characters,
  // are skipped, so a "%" inside quotes survives.
  std::string out = text;
  size_t i = 0;
  while (i < out.size()) {
    char c = out[i];
    if (c == '"') {
      for (++i; i < out.size() && out[i] != '"'; ++i)
        if (out[i] == '\\') ++i;
      ++i;
    } else if (c == '%' && i + 1 < out.size() && out[i + 1] == '*') {
      // An unterminated "%*" blanks the rest of the text.
      size_t end = out.find("*%", i + 2);
      end = (end == std::string::npos) ? out.size() : end + 2;
      for (; i < end; ++i)
        if (out[i] != '\n') out[i] = ' ';
    } else if (c == '%') {
      for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
    } else {
      ++i;
    }
  }
  return out;
}

// Nesting of every character of a text: depth counts open (, [ and {;
// braces counts open { only; characters of strings get depth -1.
struct nesting {
  std::vector<int> depth;
  std::vector<int> braces;
};

// Each opening bracket is recorded at the outer depth before the increment, and each closer is
// decremented first, so in "p(a)." only the a is at depth 1. Unmatched closers never push depth
// below 0.
nesting nesting_of(const std::string& s) {
  nesting n{std::vector<int>(s.size()), std::vector<int>(s.size())};
  int depth = 0, braces = 0;
  bool in_string = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (in_string) {
      n.depth[i] = -1;
      n.braces[i] = braces;
      if (c == '\\' && i + 1 < s.size()) {
        n.depth[++i] = -1;
        n.braces[i] = braces;
      } else if (c == '"') {
        in_string = false;
      }
      continue;
    }
    if (c == '"') {
      in_string = true;
      n.depth[i] = -1;
      n.braces[i] = braces;
      continue;
    }
    if (c == ')' || c == ']' || c == '}') {
      if (depth > 0) --depth;
      if (c == '}' && braces > 0) --braces;
    }
    n.depth[i] = depth;
    n.braces[i] = braces;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == '{') ++braces;
  }
  return n;
}

// A "." at depth 0 ends a statement unless it belongs to ".." or to a number.
bool ends_statement(const std::string& s, size_t i) {
  // "1..3" and "2.5" do not end a statement, while "p. q." ends one at each period.
  char prev = i > 0 ? s[i - 1] : ' ';
  char next = i + 1 < s.size() ? s[i + 1] : ' ';
  if (prev == '.' || next == '.') return false;
  return !(std::isdigit(static_cast<unsigned char>(prev)) &&
           std::isdigit(static_cast<unsigned char>(next)));
}

std::vector<std::string> split_statements(const std::string& text) {
  std::vector<std::string> out;
  nesting n = nesting_of(text);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.' && n.depth[i] == 0 && ends_statement(text, i)) {
      std::string st = trim(text.substr(start, i + 1 - start));
      // A bare "." left after an earlier period forms no statement.
      if (st != ".") out.push_back(st);
      start = i + 1;
    }
  }
  std::string rest = trim(text.substr(start));
  if (!rest.empty()) out.push_back(rest);  // unterminated: the grounder reports it
  return out;
}

bool restricts_show(const std::string& directive) {
  // Matches the whole directive: "#show." and "#show p/2." (also -p/2) set the flag, while "#show
  // p(X) : q(X)." does not.
  static const std::regex show_signature(
      R"(#show\s*(-?[a-z_][A-Za-z0-9_']*\s*/\s*[0-9]+)?\s*\.)");
  return std::regex_match(directive, show_signature);
}

// Position of the "+-" connective of a cr-rule, or npos when the statement
// is not one: it must stand at depth 0 before any other connective and be
// followed by a blank or the final ".".
size_t cr_connective(const std::string& s, const nesting& n) {
  // In "r: a +- b." this returns 5. A ":-" or ":~" found first makes the statement a regular rule,
  // so "a :- b +- c." is not a cr-rule.
  for (size_t i = 0; i + 1 < s.size(); ++i) {
    if (n.depth[i] != 0) continue;
    if (s[i] == ':' && (s[i + 1] == '-' || s[i + 1] == '~')) return std::string::npos;
    if (s[i] == '+' && s[i + 1] == '-') {
      char next = i + 2 < s.size() ? s[i + 2] : ' ';
      if (is_blank(next) || next == '.') return i;
    }
  }
  return std::string::npos;
}

// Whether the statement has a literal prefer(_, _) at its top level.
bool has_prefer(const std::string& s, const nesting& n) {
  static const std::string word = "prefer";
  // "prefer(r1,r2)" counts one comma. In "prefer(f(a,b),c)" the comma inside f is at depth 2 and
  // is not counted. "myprefer(a,b)" is skipped because of the letter before it. The argument loop
  // stops at the closing ")", which sits at depth 0.
  for (size_t i = s.find(word); i != std::string::npos; i = s.find(word, i + 1)) {
    if (n.depth[i] != 0 || (i > 0 && ident_char(s[i - 1]))) continue;
    size_t j = i + word.size();
    while (j < s.size() && is_blank(s[j])) ++j;
    if (j >= s.size() || s[j] != '(') continue;
    int commas = 0;
    for (++j; j < s.size() && n.depth[j] != 0; ++j)
      if (s[j] == ',' && n.depth[j] == 1) ++commas;
    if (commas == 1) return true;
  }
  return false;
}

void add_variables(const std::string& s, const nesting& n, size_t from, size_t to,
                   std::vector<std::string>& vars) {
  for (size_t i = from; i < to; ++i) {
    char c = s[i];
    // Text inside strings or braces is skipped, and a word directly after "#" is not taken as a
    // variable.
    if (n.depth[i] < 0 || n.braces[i] > 0) continue;
    if (!(std::isupper(static_cast<unsigned char>(c)) || c == '_')) continue;
    if (i > 0 && (ident_char(s[i - 1]) || s[i - 1] == '#')) continue;
    size_t j = i;
    while (j < to && ident_char(s[j])) ++j;
    std::string v = s.substr(i, j - i);
    // Setting i to j-1 lets the loop resume right after the word.
    i = j - 1;
    if (v == "_") continue;  // anonymous
    bool known = false;
    // A linear search drops duplicates and keeps first occurrence, so "p(X,Y) +- q(Y,X)." yields
    // X, Y.
    for (const auto& w : vars) known = known || w == v;
    if (!known) vars.push_back(v);
  }
}

cr_rule take_apart(const std::string& s, const nesting& n, size_t conn) {
  cr_rule r;
  size_t head_start = 0;
  for (size_t i = 0; i < conn; ++i) {
    // The label ends at the first depth-0 ":" before the connective that is not ":-" or ":~": "r1:
    // p(X) +- q(X)." gives name r1, head p(X) and body q(X).
    if (n.depth[i] == 0 && s[i] == ':' && s[i + 1] != '-' && s[i + 1] != '~') {
      r.name = trim(s.substr(0, i));
      head_start = i + 1;
      break;
    }
  }
  // The body starts after the two characters of "+-". The caller guarantees that s ends in ".", so
  // body_end drops exactly that period.
  size_t body_start = conn + 2, body_end = s.size() - 1;  // drop the final "."
  r.head = trim(s.substr(head_start, conn - head_start));
  r.body = trim(s.substr(body_start, body_end - body_start));
  add_variables(s, n, head_start, conn, r.variables);
  add_variables(s, n, body_start, body_end, r.variables);
  return r;
}

}  // namespace

cr_program read_cr_program(const std::string& text) {
  cr_program p;
  for (const std::string& s : split_statements(blank_comments(text))) {
    statement st;
    // Directives are kept verbatim and are searched neither for prefer nor for "+-".
    if (s[0] == '#') {
      p.restricts_show = p.restricts_show || restricts_show(s);
      st.text = s;
      p.statements.push_back(st);
      continue;
    }
    // Only an exact match of the whole statement sets the flag.
    p.selects_printed_atoms =
        p.selects_printed_atoms || s == std::string(show_markers::hides) + ".";
    nesting n = nesting_of(s);
    p.uses_prefer = p.uses_prefer || has_prefer(s, n);
    // Only a statement that ends in "." can be a cr-rule; an unterminated rest stays plain text.
    size_t conn = s.back() == '.' ? cr_connective(s, n) : std::string::npos;
    if (conn == std::string::npos) {
      st.text = s;
    } else {
      // A cr-rule's statement keeps empty text and points into cr_rules, so statements preserves
      // the original order.
      st.cr_index = static_cast<int>(p.cr_rules.size());
      p.cr_rules.push_back(take_apart(s, n, conn));
    }
    p.statements.push_back(st);
  }
  return p;
}

}  // namespace sorvane
