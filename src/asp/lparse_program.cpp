#include "asp/lparse_program.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

std::string read_stream(FILE* in) {
  std::string text;
  char block[1 << 16];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, in)) > 0) text.append(block, got);
  return text;
}

// Walks the text by white-space separated tokens and by lines, counting lines
// for the error messages.
class cursor {
 public:
  explicit cursor(const std::string& text) : text_(text) {}

  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }

  // Next token, "" at the end of the text.
  std::string token() {
    skip_blanks();
    size_t start = pos_;
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  int number(const char* what, int min_value, int max_value = INT_MAX) {
    std::string t = token();
    if (t.empty()) fail(std::string("unexpected end of the program while reading ") + what);
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(t.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE || v > INT_MAX) fail("\"" + t + "\" is not a valid " + what);
    if (v < min_value || v > max_value) fail("invalid " + std::string(what) + " " + t);
    return static_cast<int>(v);
  }

  size_t position() const { return pos_; }

  // The rest of the current line; moves to the start of the next one.
  std::string rest_of_line() {
    size_t nl = text_.find('\n', pos_);
    size_t stop = nl == std::string::npos ? text_.size() : nl;
    std::string line = text_.substr(pos_, stop - pos_);
    pos_ = nl == std::string::npos ? text_.size() : nl + 1;
    if (nl != std::string::npos) ++line_;
    return line;
  }

  int line() const { return line_; }

  [[noreturn]] void fail(const std::string& why) const { fail_at(line_, why); }
  [[noreturn]] void fail_at(int line, const std::string& why) const {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
  }

 private:
  void skip_blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) {
      if (text_[pos_] == '\n') ++line_;
      ++pos_;
    }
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
  int atom(const char* what) {
    int a = in_.number(what, 1, LPARSE_MAX_ATOM);
    prog_.atoms.push_back(a);
    return a;
  }

  void heads(lparse_rule& r, int count) {
    for (int i = 0; i < count; ++i) r.heads.push_back(atom("head atom"));
  }

  // "n neg" then the neg negative and n - neg positive atoms.
  void body(lparse_rule& r, int n, int neg) {
    if (neg > n) in_.fail("more negative literals than literals in a body");
    for (int i = 0; i < neg; ++i) r.neg.push_back(atom("body atom"));
    for (int i = neg; i < n; ++i) r.pos.push_back(atom("body atom"));
  }

  void weights(lparse_rule& r, int n) {
    for (int i = 0; i < n; ++i) r.weights.push_back(in_.number("weight", 0));
  }

  void read_rules() {
    for (;;) {
      int type = in_.number("rule type", 0);
      if (type == 0) return;
      lparse_rule r;
      switch (type) {
        case 1: {
          heads(r, 1);
          int n = in_.number("literal count", 0);
          body(r, n, in_.number("negative literal count", 0));
          break;
        }
        case 2: {
          heads(r, 1);
          int n = in_.number("literal count", 0);
          int neg = in_.number("negative literal count", 0);
          r.bound = in_.number("bound", INT_MIN);
          body(r, n, neg);
          break;
        }
        case 3:
        case 8: {
          heads(r, in_.number("head count", type == 8 ? 1 : 0));
          int n = in_.number("literal count", 0);
          body(r, n, in_.number("negative literal count", 0));
          break;
        }
        case 5: {
          heads(r, 1);
          r.bound = in_.number("bound", INT_MIN);
          int n = in_.number("literal count", 0);
          body(r, n, in_.number("negative literal count", 0));
          weights(r, n);
          break;
        }
        case 6: {
          if (in_.number("minimize marker", 0) != 0) in_.fail("a minimize rule must begin with \"6 0\"");
          int n = in_.number("literal count", 0);
          body(r, n, in_.number("negative literal count", 0));
          weights(r, n);
          break;
        }
        default:
          in_.fail("unknown rule type " + std::to_string(type));
      }
      r.type = static_cast<lparse_rule_type>(type);
      prog_.rules.push_back(std::move(r));
    }
  }

  // Lines "number name" up to a line "0"; only the numbers matter here.
  void read_symbols() {
    in_.rest_of_line();  // the end of the rules section's "0" line
    while (!in_.at_end()) {
      int at = in_.line();
      std::string line = in_.rest_of_line();
      size_t first = line.find_first_not_of(" \t\r\v");
      if (first == std::string::npos) continue;
      size_t blank = line.find_first_of(" \t\r\v", first);
      std::string num = line.substr(first, blank == std::string::npos ? std::string::npos : blank - first);
      if (num == "0" && blank == std::string::npos) return;
      bool named = blank != std::string::npos &&
                   line.find_first_not_of(" \t\r\v", blank) != std::string::npos;
      char* end = nullptr;
      errno = 0;
      long a = std::strtol(num.c_str(), &end, 10);
      if (*end != '\0' || errno == ERANGE || a < 1 || a > LPARSE_MAX_ATOM || !named)
        in_.fail_at(at, "bad symbol table line \"" + line +
                 "\" (an atom number from 1 to " + std::to_string(LPARSE_MAX_ATOM) +
                 ", a blank and the atom's name are expected)");
      prog_.atoms.push_back(static_cast<int>(a));
    }
  }

  void read_compute() {
    if (in_.at_end()) return;
    prog_.has_compute = true;
    prog_.compute_offset = in_.position();
    expect("B+");
    for (int a; (a = in_.number("atom", 0, LPARSE_MAX_ATOM)) != 0;) note_compute(prog_.must_be_true, a);
    expect("B-");
    for (int a; (a = in_.number("atom", 0, LPARSE_MAX_ATOM)) != 0;) note_compute(prog_.must_be_false, a);
    // A last line with the number of models wanted may follow; it does not
    // change the program.
  }

  void note_compute(std::vector<int>& list, int a) {
    list.push_back(a);
    prog_.atoms.push_back(a);
  }

  void expect(const char* word) {
    std::string t = in_.token();
    if (t != word) in_.fail(std::string("expected \"") + word + "\" but found \"" + t + "\"");
  }

  cursor in_;
  lparse_program prog_;
};

}  // namespace

lparse_program read_lparse_program(FILE* in) { return read_lparse_program(read_stream(in)); }

lparse_program read_lparse_program(const std::string& text) { return reader(text).run(); }
