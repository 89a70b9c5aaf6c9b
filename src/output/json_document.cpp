// The JSON document of --outf=2. Everything that writes the document's end
// uses only async-signal-safe calls (write, pread, times, clock_gettime), so
// that the termination handler and the budget alarm can close it too; the
// one writer below serves both the normal and the signal path.
#include "output/json_document.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/times.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "util/phpemu.h"
#include "util/run_error.h"

namespace json_document {

namespace {

int doc_fd = -1;       // standard output, while the document is open
int messages_fd = -1;  // the messages so far, in a private unlinked file
volatile sig_atomic_t closed = 0;
volatile sig_atomic_t witnesses = 0;  // written so far
volatile sig_atomic_t call_begun = 0;  // the search for answer sets has begun
volatile sig_atomic_t verdict_set = 0;
volatile sig_atomic_t verdict_limit_reached = 0;
volatile sig_atomic_t verdict_models = 0;
volatile sig_atomic_t write_error = 0;
// The optimum (set_optimum): the number of optimal solutions and the costs.
volatile sig_atomic_t optimal_solutions = 0;
const std::string* volatile optimum_costs = nullptr;
const std::string* volatile stats_text = nullptr;  // set_stats  // errno of a failed write of the document
// The document's beginning up to the witnesses; replaced (never changed in
// place) when the inputs are known, so a handler always reads a whole text.
const std::string* volatile head = nullptr;
long clock_ticks = 100;
struct timespec started {};

// Signals whose handlers write the document; held back while the main flow
// writes to it, so that the document is never cut inside a witness.
sigset_t writer_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGHUP, SIGTERM, SIGALRM}) sigaddset(&set, sig);
  return set;
}

// Bytes on their way to the document (fd set) or to a string (text set).
class sink {
 public:
  explicit sink(int fd) : fd_(fd) {}
  explicit sink(std::string* text) : text_(text) {}
  ~sink() { flush(); }

  void put(char c) {
    if (n_ == sizeof buf_) flush();
    buf_[n_++] = c;
  }
  void put(const char* s) {
    while (*s) put(*s++);
  }
  void put(const char* s, size_t len) {
    for (size_t i = 0; i < len; ++i) put(s[i]);
  }
  void number(long long v) {
    char digits[24];
    int k = 0;
    unsigned long long u = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
      digits[k++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (v < 0) put('-');
    while (k) put(digits[--k]);
  }
  // thousandths as a decimal with three places ("1.250")
  void fixed3(long long thousandths) {
    number(thousandths / 1000);
    put('.');
    long long frac = thousandths % 1000;
    put(static_cast<char>('0' + frac / 100));
    put(static_cast<char>('0' + frac / 10 % 10));
    put(static_cast<char>('0' + frac % 10));
  }
  void flush() {
    if (text_) text_->append(buf_, n_);
    size_t done = 0;
    while (fd_ >= 0 && done < n_) {
      ssize_t w = write(fd_, buf_ + done, n_ - done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {  // a full disk, or a reader gone: nothing more can be shown
        if (fd_ == doc_fd && !write_error) write_error = w < 0 ? errno : ENOSPC;
        break;
      }
      done += static_cast<size_t>(w);
    }
    n_ = 0;
  }

 private:
  int fd_ = -1;
  std::string* text_ = nullptr;
  char buf_[4096];
  size_t n_ = 0;
};

// The inside of a JSON string, fed byte by byte: escapes what JSON requires
// and replaces bytes that are not well-formed UTF-8 by U+FFFD.
class string_body {
 public:
  explicit string_body(sink& out) : out_(out) {}
  ~string_body() { end_sequence(); }

  void put(unsigned char b) {
    if (need_ > 0) {
      if (b >= lo_ && b <= hi_) {
        seq_[len_++] = static_cast<char>(b);
        lo_ = 0x80;
        hi_ = 0xBF;
        if (--need_ == 0) {
          out_.put(seq_, len_);
          len_ = 0;
        }
        return;
      }
      end_sequence();
    }
    if (b < 0x80) return put_ascii(static_cast<char>(b));
    if (b >= 0xC2 && b <= 0xDF)
      begin(b, 1, 0x80, 0xBF);
    else if (b == 0xE0)
      begin(b, 2, 0xA0, 0xBF);
    else if (b == 0xED)
      begin(b, 2, 0x80, 0x9F);
    else if (b >= 0xE1 && b <= 0xEF)
      begin(b, 2, 0x80, 0xBF);
    else if (b == 0xF0)
      begin(b, 3, 0x90, 0xBF);
    else if (b >= 0xF1 && b <= 0xF3)
      begin(b, 3, 0x80, 0xBF);
    else if (b == 0xF4)
      begin(b, 3, 0x80, 0x8F);
    else
      out_.put("\\ufffd");
  }

  // A sequence cut short stands for one replacement character.
  void end_sequence() {
    if (need_ == 0) return;
    out_.put("\\ufffd");
    need_ = 0;
    len_ = 0;
  }

 private:
  void begin(unsigned char b, int need, unsigned char lo, unsigned char hi) {
    seq_[0] = static_cast<char>(b);
    len_ = 1;
    need_ = need;
    lo_ = lo;
    hi_ = hi;
  }
  void put_ascii(char c) {
    static const char hex[] = "0123456789abcdef";
    switch (c) {
      case '"': return out_.put("\\\"");
      case '\\': return out_.put("\\\\");
      case '\n': return out_.put("\\n");
      case '\r': return out_.put("\\r");
      case '\t': return out_.put("\\t");
      default:
        if (static_cast<unsigned char>(c) >= 0x20) return out_.put(c);
        out_.put("\\u00");
        out_.put(hex[(c >> 4) & 0xF]);
        out_.put(hex[c & 0xF]);
    }
  }

  sink& out_;
  char seq_[4];
  size_t len_ = 0;
  int need_ = 0;
  unsigned char lo_ = 0x80, hi_ = 0xBF;
};

void put_string(sink& out, const char* s, size_t len) {
  out.put('"');
  {
    string_body body(out);
    for (size_t i = 0; i < len; ++i) body.put(static_cast<unsigned char>(s[i]));
  }
  out.put('"');
}

// The messages, read back with pread so that the offset at which they are
// added stays where it is.
class messages_reader {
 public:
  // The next byte, or -1 at the end.
  int next() {
    if (pos_ == len_) {
      ssize_t r;
      do r = pread(messages_fd, buf_, sizeof buf_, offset_);
      while (r < 0 && errno == EINTR);
      if (r <= 0) return -1;
      offset_ += r;
      len_ = static_cast<size_t>(r);
      pos_ = 0;
    }
    return static_cast<unsigned char>(buf_[pos_++]);
  }

 private:
  char buf_[4096];
  size_t pos_ = 0, len_ = 0;
  off_t offset_ = 0;
};

bool blank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v'; }

// The first line of the messages that holds more than blanks, as a JSON
// string; false when there is none.
bool put_first_message_line(sink& out) {
  messages_reader in;
  int c = in.next();
  while (c == '\n' || blank(c)) c = in.next();
  if (c < 0) return false;
  out.put('"');
  {
    string_body body(out);
    for (; c >= 0 && c != '\n'; c = in.next()) body.put(static_cast<unsigned char>(c));
  }
  out.put('"');
  return true;
}

// "Messages": every line of the messages; nothing when there are none.
void put_messages(sink& out) {
  messages_reader in;
  int c = in.next();
  if (c < 0) return;
  out.put(",\n  \"Messages\": [\n    \"");
  {
    string_body body(out);
    while (c >= 0) {
      int next = in.next();
      if (c == '\n') {
        if (next < 0) break;
        body.end_sequence();
        out.put("\",\n    \"");
      } else {
        body.put(static_cast<unsigned char>(c));
      }
      c = next;
    }
  }
  out.put("\"\n  ]");
}

enum class ending { exit_status, interrupted, time_limit };

// The one call of a run, up to its witnesses.
constexpr char CALL_OPENING[] = "  \"Call\": [\n    {\n";

void put_models(sink& out, long long number, bool more, bool optimum = false) {
  out.put(",\n  \"Models\": {\n    \"Number\": ");
  out.number(number);
  out.put(",\n    \"More\": ");
  out.put(more ? "\"yes\"" : "\"no\"");
  if (optimum) {
    out.put(",\n    \"Optimum\": \"yes\",\n    \"Optimal\": ");
    out.number(optimal_solutions);
    out.put(",\n    \"Costs\": ");
    out.put(optimum_costs->data(), optimum_costs->size());
  }
  out.put("\n  }");
}

void put_time(sink& out) {
  struct timespec now {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long wall = (now.tv_sec - started.tv_sec) * 1000LL + (now.tv_nsec - started.tv_nsec) / 1000000;
  // The run's own CPU time and that of the commands it ran and waited for.
  struct tms t {};
  times(&t);
  long long ticks = t.tms_utime + t.tms_stime + t.tms_cutime + t.tms_cstime;
  out.put(",\n  \"Calls\": ");
  out.number(call_begun ? 1 : 0);
  out.put(",\n  \"Time\": {\n    \"Total\": ");
  out.fixed3(wall < 0 ? 0 : wall);
  out.put(",\n    \"CPU\": ");
  out.fixed3(ticks * 1000 / clock_ticks);
  out.put("\n  }");
}

// Writes the rest of the document. The result follows clasp's use of the
// words: SATISFIABLE once a solution is known, UNSATISFIABLE when the search
// was exhausted without one, UNKNOWN otherwise; a failed run is UNKNOWN with
// an "Error".
void write_close(ending e, int status) {
  if (closed || doc_fd < 0) return;
  closed = 1;
  sink out(doc_fd);
  if (witnesses > 0) {
    out.put("\n      ]\n    }\n  ],\n");
  } else {
    // A run that ended before its search began made no call: no empty one
    // stands for it.
    out.put(head->data(), head->size());
    if (call_begun) {
      out.put(CALL_OPENING);
      out.put("    }\n  ],\n");
    } else {
      out.put("  \"Call\": [],\n");
    }
  }
  out.put("  \"Result\": ");
  long long found = witnesses;
  if (e == ending::exit_status && status == 2) e = ending::time_limit;
  if (e == ending::exit_status && status == 0 && verdict_set) {
    found = verdict_models;
    bool optimum = found > 0 && optimum_costs;
    out.put(optimum     ? "\"OPTIMUM FOUND\""
            : found > 0 ? "\"SATISFIABLE\""
            : verdict_limit_reached ? "\"UNKNOWN\""
                                    : "\"UNSATISFIABLE\"");
    put_models(out, found, verdict_limit_reached, optimum);
  } else if (e == ending::exit_status && status != 0) {
    out.put("\"UNKNOWN\",\n  \"Error\": ");
    if (!put_first_message_line(out)) {
      out.put("\"zivor ended with exit status ");
      out.number(status);
      out.put("\"");
    }
    put_models(out, found, true);
  } else {
    out.put(found > 0 && e != ending::exit_status ? "\"SATISFIABLE\"" : "\"UNKNOWN\"");
    if (e == ending::interrupted) out.put(",\n  \"INTERRUPTED\": 1");
    if (e == ending::time_limit) out.put(",\n  \"TIME LIMIT\": 1");
    put_models(out, found, true);
  }
  put_time(out);
  if (stats_text) {
    out.put(",\n  \"Stats\": ");
    out.put(stats_text->data(), stats_text->size());
  }
  put_messages(out);
  out.put("\n}\n");
}

std::string head_text(const std::string& solver, const std::vector<std::string>& inputs) {
  std::string text = "{\n  \"Solver\": " + quoted(solver) + ",\n  \"Input\": [";
  for (size_t i = 0; i < inputs.size(); ++i)
    text += (i ? ",\n    " : "\n    ") + quoted(inputs[i]);
  text += inputs.empty() ? "],\n" : "\n  ],\n";
  return text;
}

std::string solver_name;

}  // namespace

void start(const std::string& solver) {
  if (doc_fd >= 0) return;
  char path[] = "/tmp/tzivor-out-XXXXXX";
  int fd = mkostemp(path, O_CLOEXEC);
  if (fd < 0)
    throw run_error(run_error_kind::system,
                    std::string("***Unable to set up the JSON output (") + std::strerror(errno) +
                        "). Aborting.",
                    1);
  unlink(path);
  messages_fd = fd;
  doc_fd = STDOUT_FILENO;
  clock_ticks = sysconf(_SC_CLK_TCK);
  clock_gettime(CLOCK_MONOTONIC, &started);
  solver_name = solver;
  head = new std::string(head_text(solver, {}));
}

int finish(int status) {
  if (!active()) return status;
  // No handler cuts the document's end short from here on.
  sigset_t block = writer_signals();
  sigprocmask(SIG_BLOCK, &block, nullptr);
  // Commands still running (the Prolog session) end and are waited for
  // first, so that the CPU time they used is counted.
  phpemu::end_lasting_commands();
  write_close(ending::exit_status, status);
  // A document that could not be written in full makes the run a failure,
  // whatever it found.
  if (write_error && status == 0) {
    std::fprintf(stderr, "***Unable to write the standard output (%s). Aborting.\n",
                 std::strerror(write_error));
    return 1;
  }
  return status;
}

bool active() { return doc_fd >= 0; }

void set_input(const std::vector<std::string>& files) {
  if (!active()) return;
  head = new std::string(head_text(solver_name, files.empty() ? std::vector<std::string>{"stdin"} : files));
}

void add_witness(const std::string& object_text) {
  sigset_t block = writer_signals(), old;
  sigprocmask(SIG_BLOCK, &block, &old);
  if (!closed) {
    sink out(doc_fd);
    if (witnesses == 0) {
      out.put(head->data(), head->size());
      out.put(CALL_OPENING);
      out.put("      \"Witnesses\": [\n");
    } else {
      out.put(",\n");
    }
    out.put(object_text.data(), object_text.size());
    witnesses = witnesses + 1;
    call_begun = 1;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

// The messages are kept in a file, written at once, so that a handler that
// closes the document finds them all; a message that cannot be kept makes
// the run a failure as a document cut short does.
void add_message(const std::string& text) {
  if (!active()) return;
  sigset_t block = writer_signals(), old;
  sigprocmask(SIG_BLOCK, &block, &old);
  size_t done = 0;
  while (done < text.size()) {
    ssize_t w = write(messages_fd, text.data() + done, text.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      if (!write_error) write_error = w < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<size_t>(w);
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void begin_call() { call_begun = 1; }

void set_verdict(bool limit_reached, int models) {
  verdict_limit_reached = limit_reached;
  verdict_models = models;
  verdict_set = 1;
}

void set_optimum(int optimal, const std::string& costs_text) {
  optimal_solutions = optimal;
  optimum_costs = new std::string(costs_text);
}

void set_stats(const std::string& object_text) { stats_text = new std::string(object_text); }

void close_interrupted() { write_close(ending::interrupted, 1); }
void close_time_limit() { write_close(ending::time_limit, 2); }

std::string quoted(const std::string& text) {
  std::string out;
  {
    sink s(&out);
    put_string(s, text.data(), text.size());
  }
  return out;
}

}  // namespace json_document
