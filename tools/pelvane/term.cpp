/*
 * Builds ground terms, compares and prints them, and reads them from the text of answer-set facts.
 * fact_reader moves one cursor, pos_, through a single string. next records where the fact begins
 * in start_, then read_term and read_primary descend through the term recursively. skip_layout
 * runs before each token, so blanks and comments may stand between tokens. line and fact_text look
 * back at start_, so they describe the fact of the latest next call, even after that call has
 * thrown.
 */
#include "term.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace pelvane {

// Each factory sets only the members its kind uses; the others keep their defaults: value 0, an
// empty name and no args.
term term::make_int(long long v) {
  term t;
  t.kind = integer;
  t.value = v;
  return t;
}

term term::make_atom(std::string n) {
  term t;
  t.kind = atom;
  t.name = std::move(n);
  return t;
}

term term::make_compound(std::string n, std::vector<term> a) {
  term t;
  t.kind = compound;
  t.name = std::move(n);
  t.args = std::move(a);
  return t;
}

// Integers are excluded whatever n is, and an atom counts as arity 0, so is_callable("a", 0) holds
// for the atom a.
bool term::is_callable(const char* n, size_t arity) const {
  return name == n && kind != integer && this->arity() == arity;
}

bool operator==(const term& a, const term& b) { return compare(a, b) == 0; }

// Orders first by kind in enum order, so 5 < foo < f(a). Compounds are then ordered by arity, then
// by name, then by arguments from left to right: g(z) < f(a,b) because 1 < 2, and f(a,b) < f(a,c).
// The result is always -1, 0 or 1.
int compare(const term& a, const term& b) {
  if (a.kind != b.kind) return a.kind < b.kind ? -1 : 1;
  switch (a.kind) {
    case term::integer:
      return a.value < b.value ? -1 : a.value > b.value ? 1 : 0;
    case term::atom:
      // std::string ordering is by character code, so "Zed" comes before "abc".
      return a.name.compare(b.name) < 0 ? -1 : a.name == b.name ? 0 : 1;
    case term::compound:
      break;
  }
  if (a.args.size() != b.args.size()) return a.args.size() < b.args.size() ? -1 : 1;
  if (a.name != b.name) return a.name < b.name ? -1 : 1;
  for (size_t i = 0; i < a.args.size(); ++i)
    if (int c = compare(a.args[i], b.args[i])) return c;
  return 0;
}

namespace {

// The cast to unsigned char keeps std::isalnum defined for bytes above 127.
bool is_alnum_(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "foo_1" is plain; "Foo", "a-b" and "" are not.
bool plain_atom(const std::string& s) {
  if (s.empty() || !std::islower(static_cast<unsigned char>(s[0]))) return false;
  return std::all_of(s.begin(), s.end(), is_alnum_);
}

}  // namespace

// An atom that is not plain is written quoted, with escapes that read_quoted turns back: it's
// becomes 'it\'s'.
std::string quoted_atom(const std::string& name) {
  if (plain_atom(name)) return name;
  std::string out = "'";
  for (char c : name) {
    switch (c) {
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      default: out += c;
    }
  }
  return out + "'";
}

// quoted chooses writeq or write style. For the name "B c", f(a,'B c') is printed quoted and f(a,B
// c) unquoted, with no blank after the commas.
std::string to_text(const term& t, bool quoted) {
  switch (t.kind) {
    case term::integer:
      return std::to_string(t.value);
    case term::atom:
      return quoted ? quoted_atom(t.name) : t.name;
    case term::compound:
      break;
  }
  std::string out = (quoted ? quoted_atom(t.name) : t.name) + "(";
  for (size_t i = 0; i < t.args.size(); ++i) {
    if (i) out += ",";
    out += to_text(t.args[i], quoted);
  }
  return out + ")";
}

// ---- reading ----------------------------------------------------------------

int fact_reader::line() const {
  // Counts the newlines before start_, so a fact that begins on the first line gives 1.
  return 1 + static_cast<int>(std::count(text_.begin(), text_.begin() + start_, '\n'));
}

void fact_reader::fail(const std::string& what) { throw syntax_error(what); }

void fact_reader::skip_layout() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++pos_;
    } else if (c == '%') {
      while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
    } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '*') {
      size_t end = text_.find("*/", pos_ + 2);
      pos_ = end == std::string::npos ? text_.size() : end + 2;
    } else {
      break;
    }
  }
}

std::string fact_reader::fact_text() const {
  size_t end = text_.find('\n', start_);
  return text_.substr(start_, end == std::string::npos ? std::string::npos : end - start_);
}

void fact_reader::skip_rest_of_line() {
  while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
}

bool fact_reader::next(term& t) {
  skip_layout();
  if (pos_ >= text_.size()) return false;
  start_ = pos_;
  try {
    t = read_term();
    skip_layout();
    // A fact must end in "." followed by layout, "%" or the end of the text, so "p(1).q(2)." fails
    // here.
    if (pos_ >= text_.size() || text_[pos_] != '.') fail("end of fact expected");
    ++pos_;
    if (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) &&
        text_[pos_] != '%')
      fail("end of fact expected");
  } catch (const syntax_error&) {
    // Moving to the end of the line before rethrowing lets the next call start on the following
    // line.
    skip_rest_of_line();
    throw;
  }
  return true;
}

std::string fact_reader::read_quoted() {
  std::string out;
  // The opening quote, ' or ", is also the only closing one, so the other kind stands for itself
  // inside: "it's" reads as it's.
  const char quote = text_[pos_++];
  while (true) {
    if (pos_ >= text_.size()) fail("unterminated quoted atom");
    char c = text_[pos_++];
    if (c == quote) {
      // A doubled quote stands for one: 'it''s' reads as it's.
      if (pos_ < text_.size() && text_[pos_] == quote) {
        out += quote;
        ++pos_;
        continue;
      }
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos_ >= text_.size()) fail("unterminated quoted atom");
    char e = text_[pos_++];
    switch (e) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\n': break;  // line continuation
      default: out += e;   // \\ \' \" and other characters stand for themselves
    }
  }
}

term fact_reader::read_term() {
  skip_layout();
  // Classical negation and negative numbers.
  if (pos_ < text_.size() && text_[pos_] == '-') {
    ++pos_;
    if (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) {
      term t = read_primary();
      t.value = -t.value;
      return t;
    }
    return term::make_compound("-", {read_primary()});
  }
  return read_primary();
}

term fact_reader::read_primary() {
  skip_layout();
  if (pos_ >= text_.size()) fail("term expected");
  char c = text_[pos_];
  // Only unsigned digits are read here; strtoll stops where this loop stopped.
  if (std::isdigit(static_cast<unsigned char>(c))) {
    size_t start = pos_;
    while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    // errno is cleared first so that only an ERANGE from this strtoll call fails the fact.
    errno = 0;
    long long v = std::strtoll(text_.c_str() + start, nullptr, 10);
    if (errno) fail("number out of range");
    return term::make_int(v);
  }
  // "(a)" yields a itself, and "(a,b,c)" yields ','(a,','(b,c)).
  if (c == '(') {  // a tuple of the answer-set language
    ++pos_;
    std::vector<term> items{read_term()};
    skip_layout();
    while (pos_ < text_.size() && text_[pos_] == ',') {
      ++pos_;
      items.push_back(read_term());
      skip_layout();
    }
    if (pos_ >= text_.size() || text_[pos_] != ')') fail("')' expected");
    ++pos_;
    term t = items.back();
    // i runs from size-2 down to 0, wrapping each earlier item around the tail built so far.
    for (size_t i = items.size() - 1; i-- > 0;) t = term::make_compound(",", {items[i], t});
    return t;
  }
  std::string name;
  if (c == '\'' || c == '"') {  // strings of the answer set count as quoted atoms
    name = read_quoted();
  } else if (std::islower(static_cast<unsigned char>(c))) {
    while (pos_ < text_.size() && is_alnum_(text_[pos_])) name += text_[pos_++];
  } else {
    // A capital letter, which would start a variable, or any other character fails here, so only
    // ground terms are read.
    fail(std::string("unexpected character '") + c + "'");
  }
  // The "(" must follow the name directly: in "f (a)" the name f becomes an atom, and next then
  // fails at the "(".
  if (pos_ >= text_.size() || text_[pos_] != '(') return term::make_atom(name);
  ++pos_;
  // At least one argument is read, so "f()" fails at the ")".
  std::vector<term> args{read_term()};
  skip_layout();
  while (pos_ < text_.size() && text_[pos_] == ',') {
    ++pos_;
    args.push_back(read_term());
    skip_layout();
  }
  if (pos_ >= text_.size() || text_[pos_] != ')') fail("')' expected");
  ++pos_;
  return term::make_compound(name, std::move(args));
}

}  // namespace pelvane
