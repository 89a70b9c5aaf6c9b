#include "asp/lparse_program.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

std::string read_stream(FILE* in) {
  std::string text;
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  return text;
}

constexpr int64_t MAX_UNSIGNED = UINT32_MAX;  // clasp's unsigned numbers have 32 bits

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Walks the text character by character, counting lines for the messages (a
// line ends with "\n", "\r\n" or a lone "\r", as clasp counts them).
class cursor {
 public:
  explicit cursor(const std::string& text) : text_(text) {}

  bool at_end() const { return pos_ >= text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  size_t position() const { return pos_; }
  std::string text(size_t from, size_t to) const { return text_.substr(from, to - from); }
  int line() const { return line_; }

  void advance() {
    char c = text_[pos_++];
    if (c == '\n' || (c == '\r' && peek() != '\n')) ++line_;
  }

  void skip_blanks() {
    while (!at_end() && is_blank(peek())) advance();
  }

  // A number after blanks: an optional sign and at least one digit, ending
  // at the first character that is not a digit. The value must lie in
  // [min_value, max_value]; otherwise "<what> expected" is raised.
  int64_t number(const char* what, int64_t min_value, int64_t max_value) {
    skip_blanks();
    const int line = line_;
    const size_t start = pos_;
    bool negative = false;
    if (peek() == '+' || peek() == '-') {
      negative = peek() == '-';
      advance();
    }
    if (!is_digit(peek())) fail_found(line, start, what);
    int64_t value = 0;
    while (is_digit(peek())) {
      // Past 2^32 the exact value no longer matters: it is out of every range.
      if (value <= MAX_UNSIGNED) value = value * 10 + (peek() - '0');
      advance();
    }
    if (negative) value = -value;
    if (value < min_value || value > max_value) fail_found(line, start, what);
    return value;
  }

  int atom(const char* what = "an atom number (1 to 268435455)") {
    return static_cast<int>(number(what, 1, LPARSE_MAX_ATOM));
  }
  // A count of items that follow; clasp takes any unsigned number there.
  int64_t count(const char* what) { return number(what, 0, MAX_UNSIGNED); }

  // The word after blanks, which must stand alone on the rest of its line.
  void keyword_line(const char* word, const char* what) {
    skip_blanks();
    const int line = line_;
    const size_t start = pos_;
    const std::string w(word);
    if (text_.compare(pos_, w.size(), w) != 0) fail_found(line, start, what);
    pos_ += w.size();
    if (peek() != '\n' && peek() != '\r') fail_found(line, start, what);
  }

  [[noreturn]] void fail(int line, const std::string& why) const { throw lparse_error(line, why); }

  // "<what> expected, found <the text at start>".
  [[noreturn]] void fail_found(int line, size_t start, const std::string& what) const {
    fail(line, what + " expected, found " + shown_at(start));
  }

 private:
  // The item at `at` as a message shows it: up to the next blank, at most 20
  // characters, bytes other than printable ASCII as \xNN.
  std::string shown_at(size_t at) const {
    if (at >= text_.size()) return "the end of the program";
    std::string shown = "\"";
    size_t k = at;
    for (; k < text_.size() && k < at + 20 && !is_blank(text_[k]); ++k) {
      unsigned char c = static_cast<unsigned char>(text_[k]);
      if (c >= 0x20 && c < 0x7f) {
        shown += static_cast<char>(c);
      } else {
        static const char hex[] = "0123456789abcdef";
        shown += "\\x";
        shown += hex[c >> 4];
        shown += hex[c & 15];
      }
    }
    if (k == at) return "a blank line end";
    if (k < text_.size() && !is_blank(text_[k])) shown += "...";
    return shown + "\"";
  }

  const std::string& text_;
  size_t pos_ = 0;
  int line_ = 1;
};

class reader {
 public:
  explicit reader(const std::string& text) : in_(text) {}

  lparse_program run() {
    read_rules();
    read_symbols();
    read_compute();
    std::sort(prog_.atoms.begin(), prog_.atoms.end());
    prog_.atoms.erase(std::unique(prog_.atoms.begin(), prog_.atoms.end()), prog_.atoms.end());
    return std::move(prog_);
  }

 private:
  int atom(const char* what = "an atom number (1 to 268435455)") {
    int a = in_.atom(what);
    prog_.atoms.push_back(a);
    return a;
  }

  void heads(lparse_rule& r, int64_t count) {
    for (int64_t i = 0; i < count; ++i) r.heads.push_back(atom("a head atom number (1 to 268435455)"));
  }

  int bound() { return static_cast<int>(in_.number("a bound (0 to 2147483647)", 0, INT_MAX)); }

  // n body atoms; as clasp reads it, the first min(neg, n) are negative.
  void body(lparse_rule& r, int64_t n, int64_t neg) {
    for (int64_t i = 0; i < n; ++i)
      (i < neg ? r.neg : r.pos).push_back(atom("a body atom number (1 to 268435455)"));
  }

  void weights(lparse_rule& r, int64_t n) {
    for (int64_t i = 0; i < n; ++i)
      r.weights.push_back(static_cast<int>(in_.number("a weight (0 to 2147483647)", 0, INT_MAX)));
  }

  // The type of the given number; an unknown one is refused.
  lparse_rule_type rule_type(int line, int64_t number) {
    for (lparse_rule_type t :
         {lparse_rule_type::basic, lparse_rule_type::constraint, lparse_rule_type::choice,
          lparse_rule_type::weight, lparse_rule_type::minimize, lparse_rule_type::disjunctive,
          lparse_rule_type::clasp_increment, lparse_rule_type::clasp_assign_external,
          lparse_rule_type::clasp_release_external})
      if (static_cast<int64_t>(t) == number) return t;
    in_.fail(line, "unknown rule type " + std::to_string(number) +
                       " (1, 2, 3, 5, 6, 8, 91 and 92 are known)");
  }

  // "n neg" and the body of n atoms.
  void counted_body(lparse_rule& r) {
    int64_t n = in_.count("the number of body literals");
    body(r, n, in_.count("the number of negative body literals"));
  }

  void read_rules() {
    in_.skip_blanks();
    // clasp takes a text for the lparse/smodels format only when it begins
    // with a digit (any other beginning is another format or none).
    if (!is_digit(in_.peek())) in_.fail_found(in_.line(), in_.position(), "a rule type");
    for (;;) {
      in_.skip_blanks();
      const int line = in_.line();
      const int64_t number = in_.number("a rule type", 0, MAX_UNSIGNED);
      if (number == 0) return;
      lparse_rule r;
      r.type = rule_type(line, number);
      switch (r.type) {
        case lparse_rule_type::basic:
          heads(r, 1);
          counted_body(r);
          break;
        case lparse_rule_type::constraint: {
          heads(r, 1);
          int64_t n = in_.count("the number of body literals");
          int64_t neg = in_.count("the number of negative body literals");
          r.bound = bound();
          body(r, n, neg);
          break;
        }
        case lparse_rule_type::choice:
        case lparse_rule_type::disjunctive:
          heads(r, in_.number("the number of head atoms (1 or more)", 1, MAX_UNSIGNED));
          counted_body(r);
          break;
        case lparse_rule_type::weight: {
          heads(r, 1);
          r.bound = bound();
          int64_t n = in_.count("the number of body literals");
          body(r, n, in_.count("the number of negative body literals"));
          weights(r, n);
          break;
        }
        case lparse_rule_type::minimize: {
          in_.count("the minimize statement's \"0\"");  // clasp takes any number there
          int64_t n = in_.count("the number of body literals");
          body(r, n, in_.count("the number of negative body literals"));
          weights(r, n);
          break;
        }
        case lparse_rule_type::clasp_assign_external:
          heads(r, 1);
          r.value = static_cast<external_value>(
              in_.number("an external atom's value (0 false, 1 true, 2 free)", 0, 2));
          break;
        case lparse_rule_type::clasp_release_external:
          heads(r, 1);
          break;
        case lparse_rule_type::clasp_increment:
          in_.fail(line, "rule type 90 marks an incremental program (gringo writes one for a "
                         "#script with a main function), which the linked solver cannot solve");
      }
      prog_.rules.push_back(std::move(r));
    }
  }

  // "number name" entries up to the number 0, as clasp reads them: the
  // character after the number is passed over, and the name is the rest of
  // the line (empty or not), which must end with a line end.
  void read_symbols() {
    for (;;) {
      int a = static_cast<int>(in_.number("a symbol table entry's atom number (1 to 268435455), or 0",
                                          0, LPARSE_MAX_ATOM));
      if (a == 0) return;
      prog_.atoms.push_back(a);
      const int line = in_.line();
      if (in_.at_end()) in_.fail(line, "the name of atom " + std::to_string(a) + " is missing");
      if (in_.peek() == '\0')
        in_.fail(line, "the name of atom " + std::to_string(a) + " holds a NUL byte");
      in_.advance();
      const size_t start = in_.position();
      while (!in_.at_end() && in_.peek() != '\n' && in_.peek() != '\r') {
        if (in_.peek() == '\0')
          in_.fail(line, "the name of atom " + std::to_string(a) + " holds a NUL byte");
        in_.advance();
      }
      if (in_.at_end())
        in_.fail(line, "the name of atom " + std::to_string(a) +
                           " does not end with a line end (the program is cut short)");
      prog_.names.emplace_back(a, in_.text(start, in_.position()));
    }
  }

  void read_compute() {
    in_.skip_blanks();
    prog_.compute_offset = in_.position();
    const char* compute = "the compute statement (\"B+\" alone on its line)";
    in_.keyword_line("B+", compute);
    while (int a = compute_atom()) note_compute(prog_.must_be_true, a);
    in_.keyword_line("B-", "the compute statement's \"B-\" alone on its line");
    while (int a = compute_atom()) note_compute(prog_.must_be_false, a);
    in_.number("the number of answer sets wanted (0 to 4294967295)", 0, MAX_UNSIGNED);
    in_.skip_blanks();
    if (!in_.at_end()) in_.fail_found(in_.line(), in_.position(), "the end of the program");
  }

  int compute_atom() {
    return static_cast<int>(in_.number("an atom number (1 to 268435455) or the list's closing 0", 0,
                                       LPARSE_MAX_ATOM));
  }

  void note_compute(std::vector<int>& list, int a) {
    list.push_back(a);
    prog_.atoms.push_back(a);
  }

  cursor in_;
  lparse_program prog_;
};

}  // namespace

lparse_error::lparse_error(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), line_(line), reason_(reason) {}

lparse_program read_lparse_program(FILE* in) { return read_lparse_program(read_stream(in)); }

lparse_program read_lparse_program(const std::string& text) { return reader(text).run(); }
