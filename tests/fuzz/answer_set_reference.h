// What the fuzz targets of the answer-set reader share: the expansion of
// short inputs into long lines, and a plain reference reader that holds
// whole lines in strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_reference {

constexpr size_t PIECE = 10239;  // the reader's longest read
constexpr int MAX_RUNS = 8;  // enough to cross several piece ends

// The bytes 0x01 and 0x02 stand for runs of 5000 and 2000 letters, so that
// short inputs reach the size of a piece.
inline std::string expanded(const uint8_t* data, size_t size) {
  std::string text;
  int runs = 0;
  for (size_t i = 0; i < size; ++i) {
    if ((data[i] == 1 || data[i] == 2) && runs < MAX_RUNS) {
      text.append(data[i] == 1 ? 5000 : 2000, data[i] == 1 ? 'x' : 'y');
      ++runs;
    } else {
      text += static_cast<char>(data[i]);
    }
  }
  return text;
}

inline bool starts(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What the reference makes of a text besides its atoms.
struct reference_summary {
  int answer_sets = 0;
  std::string satisfiable;
  bool unsatisfiable = false, unknown = false, cut = false;
  std::string cut_at;
};

// The reference: the rules of the answer-set text forms, line by line.
class reference_reader {
 public:
  reference_reader(bool one_per_line, bool A_prolog_like)
      : one_per_line_(one_per_line), A_prolog_like_(A_prolog_like) {}

  // False when the text is one the comparison does not hold for: a line
  // longer than a piece that is not an answer set is read piece by piece,
  // each piece a line of its own, by design.
  bool read(const std::string& text) {
    size_t at = 0;
    while (at < text.size()) {
      size_t nl = text.find('\n', at);
      bool complete = nl != std::string::npos;
      std::string line = text.substr(at, complete ? nl - at : std::string::npos);
      at = complete ? nl + 1 : text.size();
      bool one_piece = line.size() + 1 < PIECE;
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      if (!take(line, complete, one_piece)) return false;
    }
    // An answer set announced at the end of the text never came.
    if (prev_answer_) cut(answer_line_);
    return true;
  }

  const std::string& out() const { return out_; }
  bool found() const { return found_ > 0; }
  const reference_summary& summary() const { return summary_; }

 private:
  int form(const std::string& l) const {
    if (starts(l, "Stable Model:")) return 1;
    if (starts(l, "Best model:") || starts(l, "{")) return 2;
    if (starts(l, " Answer set:")) return 3;
    return prev_answer_ ? 4 : 0;
  }

  // one_piece: the reader reads the line in one piece.
  bool take(const std::string& line, bool complete, bool one_piece) {
    if (starts(line, "Answer:")) {
      prev_answer_ = true;
      answer_line_ = line.substr(0, SHOWN);
      return one_piece;
    }
    int f = form(line);
    if (f == 0 || (type_ != 0 && f != type_)) {
      prev_answer_ = false;
      if (line == "SATISFIABLE" || line == "OPTIMUM FOUND") summary_.satisfiable = line;
      summary_.unsatisfiable |= line == "UNSATISFIABLE";
      summary_.unknown |= line == "UNKNOWN";
      return one_piece;
    }
    if (type_ == 0) type_ = f;
    if (!one_per_line_) out_ += "Answer: " + std::to_string(model_num_++) + "\nStable Model: ";
    ++found_;
    ++summary_.answer_sets;
    scan(line, list_start(line, f), f, complete);
    prev_answer_ = false;
    return true;
  }

  static size_t list_start(const std::string& l, int f) {
    if (f == 4) return 0;
    if (f == 2) {
      size_t brace = l.find('{');
      return brace == std::string::npos ? l.size() : brace + 1;
    }
    size_t colon = l.find(':');
    return colon + 1 == l.size() ? colon + 1 : colon + 2;
  }

  void cut(const std::string& at) {
    summary_.cut = true;
    summary_.cut_at = at;
  }

  // Prints the atoms of an answer-set line; notes whether the line was cut:
  // a parenthesis or a string open at its end (followed over the atoms), a
  // DLV list without its "}", or no line feed.
  void scan(const std::string& l, size_t p, int f, bool complete) {
    long depth = 0;
    bool string_open = false, escape = false;
    bool closed = f != 2;
    std::string last;
    while (p < l.size()) {
      if (l[p] == '}') {
        closed = true;
        break;
      }
      bool in_quotes = false, escaped = false;
      size_t e = p;
      for (; e < l.size(); ++e) {
        char c = l[e];
        if (escaped)
          escaped = false;
        else if (c == '"')
          in_quotes = !in_quotes;
        else if (in_quotes)
          escaped = c == '\\';
        else if (c == ' ' || c == '}')
          break;
      }
      size_t cut_at = (f == 2 && e < l.size() && l[e] == ' ' && e > p && l[e - 1] == ',') ? e - 1 : e;
      last = l.substr(p, cut_at - p);
      for (char c : last) {
        if (escape)
          escape = false;
        else if (c == '"')
          string_open = !string_open;
        else if (string_open)
          escape = c == '\\';
        else
          depth += c == '(' ? 1 : c == ')' ? -1 : 0;
      }
      closed |= e < l.size() && l[e] == '}';
      out_ += last;
      if (A_prolog_like_) out_ += '.';
      // The last atom of a final line without line feed ends its line.
      out_ += (one_per_line_ || (e == l.size() && !complete)) ? '\n' : ' ';
      p = e == l.size() ? e : e + 1;
    }
    if (!complete || depth > 0 || string_open || !closed)
      cut(last.size() > SHOWN ? last.substr(last.size() - SHOWN) : last);
  }

  static constexpr size_t SHOWN = 60;  // what is kept of the cut line

  bool one_per_line_;
  bool A_prolog_like_;
  bool prev_answer_ = false;
  int type_ = 0;
  int model_num_ = 1;
  int found_ = 0;
  std::string out_;
  std::string answer_line_;
  reference_summary summary_;
};

}  // namespace fuzz_reference
