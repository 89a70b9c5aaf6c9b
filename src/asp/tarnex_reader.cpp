// Reader of answer-set solver output. Lines are read into one fixed buffer in
// pieces; an atom cut by the end of a piece is moved to the front of the
// buffer and completed from the next piece, so answer sets of any length are
// streamed with constant memory and atoms are never split.
#include "asp/tarnex_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool has_prefix(const char* l, const char* prefix) {
  return std::strncmp(l, prefix, std::strlen(prefix)) == 0;
}

constexpr int BUF_SIZE = 10241;
// How much of the line that an answer set was cut in is kept for a message.
constexpr size_t SHOWN_CUT = 60;
constexpr int READ_SIZE = 10240;  // fgets size: at most 10239 characters per read

enum model_form { NO_FORM = 0, SMODELS_FORM = 1, DLV_FORM = 2, CMODELS_FORM = 3, BARE_FORM = 4 };

int form_of(const char* l, bool prev_line_was_answer_num) {
  if (is_smodels_model(l)) return SMODELS_FORM;
  if (is_dlv_model(l)) return DLV_FORM;
  if (is_cmodels_model(l)) return CMODELS_FORM;
  if (prev_line_was_answer_num) return BARE_FORM;
  return NO_FORM;
}

// Ends the piece just read into piece at its line end: true when the line
// ended there (with a line feed). Line feeds and carriage returns at its end
// are removed only then, or at the end of the input: a carriage return at
// the end of a piece that the line goes on after belongs to the line.
bool take_line_end(FILE* fpi, char* piece) {
  size_t n = std::strlen(piece);
  bool ended = n > 0 && piece[n - 1] == '\n';
  if (ended || std::feof(fpi)) trimNewLines(piece);
  return ended;
}

// Where the atom list of an answer-set line of the given form begins in its
// first piece, read from buf. In the DLV form it begins after the line's
// first "{", which may lie in a later piece of a long line: the pieces before
// it are passed over (*read_more tells whether the line goes on after the
// piece in buf). Without "{" the line has no atoms: the end of the piece.
char* atom_list_start(FILE* fpi, char* buf, int form, bool* read_more) {
  if (form == BARE_FORM) return buf;
  if (form == DLV_FORM) {
    for (;;) {
      if (char* brace = std::strchr(buf, '{')) return brace + 1;
      if (!*read_more) return buf + std::strlen(buf);
      if (!std::fgets(buf, READ_SIZE, fpi)) {
        *read_more = false;
        buf[0] = '\0';
        return buf;
      }
      *read_more = !take_line_end(fpi, buf);
    }
  }
  char* colon = std::strchr(buf, ':');  // present: the prefix test found it
  if (colon[1] == '\0') return colon + 1;
  return colon + 2;
}

// Where the scan of an atom stands: inside a double-quoted string, and
// right after a backslash that escapes the next character of the string.
struct quote_state {
  bool in_quotes = false;
  bool escaped = false;
};

// Position of the character that ends the atom starting at p (a blank or "}"
// outside double quotes), or end when the atom runs to the end of the text;
// *st holds the state at p on entry and at the result on return. Inside
// quotes a backslash escapes the next character, so an escaped quote in a
// string does not end the string.
char* atom_end(char* p, char* end, quote_state* st) {
  for (; p < end; ++p) {
    char c = *p;
    if (st->escaped) {
      st->escaped = false;
    } else if (c == '"') {
      st->in_quotes = !st->in_quotes;
    } else if (st->in_quotes) {
      st->escaped = c == '\\';
    } else if (c == ' ' || c == '}') {
      break;
    }
  }
  return p;
}

// Prints the atoms of one answer set (or nothing when out is null); when
// kept is given, it holds the atoms of the last answer set begun.
class atom_printer {
 public:
  atom_printer(FILE* out, bool one_per_line, bool A_prolog_like,
               std::vector<std::string>* kept = nullptr)
      : out_(out), one_per_line_(one_per_line), A_prolog_like_(A_prolog_like), kept_(kept) {}

  void atom(const char* text, size_t len, bool at_end_of_file) const {
    if (kept_) {
      kept_->push_back(long_atom_start_.append(text, len));
      long_atom_start_.clear();
    }
    if (!out_) return;
    std::fwrite(text, 1, len, out_);
    if (A_prolog_like_) std::fputc('.', out_);
    std::fputc(at_end_of_file || one_per_line_ ? '\n' : ' ', out_);
  }
  // The beginning of an atom too long for the buffer, printed as it comes.
  void fragment(const char* text, size_t len) const {
    if (kept_) long_atom_start_.append(text, len);
    if (out_) std::fwrite(text, 1, len, out_);
  }
  void header(int model_num) const {
    if (kept_) kept_->clear();
    if (out_ && !one_per_line_) std::fprintf(out_, "Answer: %d\nStable Model: ", model_num);
  }

 private:
  FILE* out_;
  bool one_per_line_;
  bool A_prolog_like_;
  std::vector<std::string>* kept_;
  mutable std::string long_atom_start_;
};

// Reads and drops the rest of a line whose start is already consumed; false
// when the input ends before the line's line feed.
bool skip_rest_of_line(FILE* fpi, char* buf) {
  while (std::fgets(buf, READ_SIZE, fpi))
    if (take_line_end(fpi, buf)) return true;
  return false;
}

// Parentheses and strings of an answer-set line, followed over its atoms as
// they are printed: a line that ends with one of them open was cut inside an
// atom. Parentheses that a blank splits over two atoms still pair up.
class line_nesting {
 public:
  void feed(const char* text, size_t len) {
    for (size_t i = 0; i < len; ++i) {
      char c = text[i];
      if (q_.escaped)
        q_.escaped = false;
      else if (c == '"')
        q_.in_quotes = !q_.in_quotes;
      else if (q_.in_quotes)
        q_.escaped = c == '\\';
      else if (c == '(')
        ++depth_;
      else if (c == ')')
        --depth_;
    }
    atom_.append(text, len);
    if (atom_.size() > 2 * SHOWN_CUT) atom_.erase(0, atom_.size() - SHOWN_CUT);
  }
  void end_atom() {
    last_atom_.swap(atom_);
    atom_.clear();
  }
  bool open() const { return depth_ > 0 || q_.in_quotes; }
  // The end of the last atom, for a message.
  std::string last_atom() const {
    return last_atom_.size() > SHOWN_CUT ? last_atom_.substr(last_atom_.size() - SHOWN_CUT)
                                         : last_atom_;
  }

 private:
  long depth_ = 0;
  quote_state q_;
  std::string atom_, last_atom_;
};

// Prints the atoms of an answer-set line whose first piece is in buf, the
// list beginning at p; reads further pieces from fpi while the line goes on.
// Returns false when the line was cut short (solver_output_summary), with
// the end of its last atom in *cut_at.
bool scan_answer_set(FILE* fpi, char* buf, char* p, bool read_more, int form,
                     const atom_printer& printer, std::string* cut_at) {
  line_nesting nesting;
  auto fragment = [&](const char* text, size_t len) {
    nesting.feed(text, len);
    printer.fragment(text, len);
  };
  auto atom = [&](const char* text, size_t len, bool at_end_of_file) {
    nesting.feed(text, len);
    nesting.end_atom();
    printer.atom(text, len, at_end_of_file);
  };
  bool closed = form != DLV_FORM;  // a DLV-form list ends with its "}"
  auto whole = [&](bool line_ended) {
    *cut_at = nesting.last_atom();
    return line_ended && closed && !nesting.open();
  };
  char* end = p + std::strlen(p);
  bool long_atom = false;  // an atom longer than the buffer is being printed
  quote_state long_atom_state;  // where its printed part ended
  for (;;) {
    size_t carried = 0;
    quote_state carried_state;
    while (p < end) {
      if (*p == '}' && !long_atom) {
        // A "}" where an atom would start ends the atom list.
        closed = true;
        return whole(!read_more || skip_rest_of_line(fpi, buf));
      }
      quote_state st = long_atom ? long_atom_state : quote_state();
      char* e = atom_end(p, end, &st);
      if (e == end && read_more) {
        carried = static_cast<size_t>(end - p);
        std::memmove(buf, p, carried);
        carried_state = st;
        break;
      }
      if (e < end && *e == '}') closed = true;
      // In the DLV form atoms are separated by ", ".
      char* cut = (form == DLV_FORM && e < end && *e == ' ' && e > p && e[-1] == ',') ? e - 1 : e;
      atom(p, static_cast<size_t>(cut - p), false);
      long_atom = false;
      p = (e == end) ? end : e + 1;
    }
    if (!read_more) {
      // A long atom whose last piece ended with the line still gets its end.
      if (long_atom) atom(buf, 0, false);
      return whole(true);
    }
    if (carried >= static_cast<size_t>(READ_SIZE - 1)) {
      // One atom fills the buffer: print its start and go on with the rest.
      // A comma outside quotes at its end may be the DLV separator, so it is
      // kept for the next piece, where a blank may follow it.
      bool keep_comma = form == DLV_FORM && buf[carried - 1] == ',' &&
                        !carried_state.in_quotes && !carried_state.escaped;
      size_t printed = keep_comma ? carried - 1 : carried;
      fragment(buf, printed);
      std::memmove(buf, buf + printed, carried - printed);
      carried -= printed;
      long_atom_state = carried_state;
      long_atom = true;
    }
    if (!std::fgets(buf + carried, READ_SIZE - static_cast<int>(carried), fpi)) {
      // The input ends inside the line, before its line feed.
      if (carried || long_atom) atom(buf, carried, true);
      return whole(false);
    }
    read_more = !take_line_end(fpi, buf + carried);
    p = buf;
    end = buf + std::strlen(buf);
  }
}

// The costs of an "Optimization:" line; false for a line that holds
// anything but integers after its label.
bool read_costs(const char* l, std::vector<long long>& costs) {
  costs.clear();
  const char* p = l + std::strlen("Optimization:");
  for (;;) {
    while (*p == ' ') ++p;
    if (!*p) return true;
    char* end = nullptr;
    errno = 0;
    long long c = std::strtoll(p, &end, 10);
    if (end == p || errno == ERANGE || (*end && *end != ' ')) return false;
    costs.push_back(c);
    p = end;
  }
}

// Notes a status line of the clasp family.
void note_status_line(const char* l, solver_output_summary& s) {
  if (has_prefix(l, "Optimization:")) {
    if (read_costs(l, s.costs)) s.costs_of = s.answer_sets;
  } else if (std::strcmp(l, "SATISFIABLE") == 0 || std::strcmp(l, "OPTIMUM FOUND") == 0)
    s.satisfiable = l;
  else if (std::strcmp(l, "UNSATISFIABLE") == 0)
    s.unsatisfiable = true;
  else if (std::strcmp(l, "UNKNOWN") == 0)
    s.unknown = true;
}

// Reads on to the next answer set of fpi and hands its atoms to printer
// (headed by model_num); false at the end of the input. buf is the reader's
// buffer of BUF_SIZE bytes.
bool read_next_answer_set(FILE* fpi, char* buf, answer_set_reader::state& st,
                          const atom_printer& printer, int model_num) {
  solver_output_summary& summary = st.summary;
  while (std::fgets(buf, READ_SIZE, fpi)) {
    bool line_complete = take_line_end(fpi, buf);
    if (is_answer_line(buf)) {
      st.prev_line_was_answer_num = true;
      st.answer_line.assign(buf, std::min<size_t>(std::strlen(buf), SHOWN_CUT));
      continue;
    }
    bool model = is_model(buf, st.prev_line_was_answer_num, &st.type);
    st.prev_line_was_answer_num = false;
    if (model) {
      printer.header(model_num);
      ++summary.answer_sets;
      bool read_more = !line_complete;
      char* list = atom_list_start(fpi, buf, st.type, &read_more);
      std::string cut_at;
      if (!scan_answer_set(fpi, buf, list, read_more, st.type, printer, &cut_at)) {
        summary.cut = true;
        summary.cut_at = cut_at;
      }
      return true;
    }
    note_status_line(buf, summary);
  }
  // An "Answer:" line whose answer set never came.
  if (st.prev_line_was_answer_num) {
    st.prev_line_was_answer_num = false;
    summary.cut = true;
    summary.cut_at = st.answer_line;
  }
  return false;
}

// The reader proper; out is null when nothing is to be printed, kept receives
// the atoms of the last answer set when given.
bool read_answer_sets(FILE* fpi, FILE* out, bool one_per_line, bool A_prolog_like,
                      int MODEL_NUM, std::vector<std::string>* kept = nullptr,
                      solver_output_summary* summary = nullptr) {
  char buf[BUF_SIZE] = {};
  atom_printer printer(out, one_per_line, A_prolog_like, kept);
  answer_set_reader::state st;
  int found = 0;
  while (read_next_answer_set(fpi, buf, st, printer, MODEL_NUM + found)) ++found;
  if (summary) *summary = st.summary;
  return found > 0;
}

}  // namespace

answer_set_reader::answer_set_reader(FILE* in) : in_(in), buf_(BUF_SIZE, '\0') {}

bool answer_set_reader::next(std::vector<std::string>& atoms) {
  atoms.clear();
  return read_next_answer_set(in_, buf_.data(), state_, atom_printer(nullptr, true, false, &atoms),
                              1);
}


bool tarnex_to(FILE* fpi, FILE* out, bool one_per_line, bool A_prolog_like, int MODEL_NUM) {
  return read_answer_sets(fpi, out, one_per_line, A_prolog_like, MODEL_NUM);
}

bool read_last_answer_set(FILE* fpi, std::vector<std::string>& atoms,
                          solver_output_summary* summary) {
  atoms.clear();
  return read_answer_sets(fpi, nullptr, true, false, 1, &atoms, summary);
}

bool is_answer_line(const char* l) { return has_prefix(l, "Answer:"); }
bool is_smodels_model(const char* l) { return has_prefix(l, "Stable Model:"); }
bool is_dlv_model(const char* l) { return has_prefix(l, "Best model:") || l[0] == '{'; }
bool is_cmodels_model(const char* l) { return has_prefix(l, " Answer set:"); }

bool is_model(const char* l, bool prev_line_was_answer_num, int* type) {
  int form = form_of(l, prev_line_was_answer_num);
  if (form == NO_FORM) return false;
  if (*type == NO_FORM) {
    *type = form;
    return true;
  }
  return form == *type;
}

bool trimNewLines(char* line) {
  size_t n = std::strlen(line);
  size_t len = n;
  while (len > 0 && (line[len - 1] == '\n' || line[len - 1] == '\r')) --len;
  line[len] = '\0';
  return len != n;
}
