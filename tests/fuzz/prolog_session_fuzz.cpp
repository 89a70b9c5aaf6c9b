// Feeds arbitrary bytes to the reader of a Prolog session's lines as what
// the session writes: its standard error (the bytes before the first 0x03)
// and its standard output (the rest), the output cut into chunks of the
// sizes that the first byte chooses, as reads from a pipe come. The lines
// are handed to the reader of a run's lines as the solution runs hand them
// over: a solution ends at its end line, a run at the session's end-of-run
// line, after which the lines left wait for the next run. Whatever the
// chunks, the lines, the solutions, the ends of runs with their statuses
// and the cores must be those of a reference that splits the whole text at
// once and reads each line by plain string rules.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "csp/run_lines.h"
#include "util/line_reader.h"

namespace {

[[noreturn]] void differ(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s, on the text:\n%s\n", what, text.substr(0, 2000).c_str());
  std::abort();
}

// What the lines of a session come to.
struct reading {
  std::vector<std::string> lines;      // each line, with 'e' or 'o' in front
  std::vector<std::string> solutions;  // the output of each solution
  std::vector<std::string> runs;       // each run's end: status, output and core
  bool operator==(const reading& o) const {
    return lines == o.lines && solutions == o.solutions && runs == o.runs;
  }
};

// The reader under test: run_output and end_of_run_line, as the solution
// runs use them.
class session_reader {
 public:
  phpemu::exchange_reply take(const std::string& line, bool from_error) {
    r.lines.push_back((from_error ? "e" : "o") + line);
    phpemu::exchange_reply reply;
    int status = -1;
    if (!from_error && end_of_run_line(line, status)) {
      if (status < 0 || status > 255) differ("an end of run without an exit status", line);
      end_run(status);
      reply.done = true;
    } else if (output.add(line, from_error)) {
      r.solutions.push_back(output.merged());
      output.clear();
    }
    return reply;
  }
  void end_run(int status) {
    std::string core;
    for (const auto& atom : output.core()) core += atom + "|";
    r.runs.push_back(std::to_string(status) + ":" + output.merged() + ":" + core);
    output.clear();
  }

  reading r;
  run_output output;
};

// The reference: whole lines, and the line rules written out plainly.
bool is_end_of_run(const std::string& l, int& status) {
  const std::string head = "++end_run(", tail = ").";
  if (l.size() < head.size() + tail.size() + 1 || l.compare(0, head.size(), head) != 0 ||
      l.compare(l.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  std::string n = l.substr(head.size(), l.size() - head.size() - tail.size());
  size_t digits = n[0] == '-' ? 1 : 0;
  if (digits == n.size() || n.find_first_not_of("0123456789", digits) != std::string::npos)
    return false;
  bool exit_status = digits == 0 && n.size() <= 3 && std::stoi(n) <= 255;
  status = exit_status ? std::stoi(n) : 1;
  return true;
}

reading reference(const std::string& err, const std::string& out) {
  reading r;
  std::string o, e;  // the output since the last solution or end of run
  auto merged = [&] { return e + o; };
  auto each_line = [](const std::string& text, auto&& fn) {
    size_t at = 0;
    while (at < text.size()) {
      size_t nl = text.find('\n', at);
      fn(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
      at = nl == std::string::npos ? text.size() : nl + 1;
    }
  };
  each_line(err, [&](const std::string& l) {
    r.lines.push_back("e" + l);
    e += l + "\n";
  });
  each_line(out, [&](const std::string& l) {
    r.lines.push_back("o" + l);
    int status;
    if (is_end_of_run(l, status)) {
      std::string core;
      each_line(o, [&](const std::string& ol) {
        if (ol.compare(0, 7, "++core ") == 0) core += ol.substr(7) + "|";
      });
      r.runs.push_back(std::to_string(status) + ":" + merged() + ":" + core);
      o.clear();
      e.clear();
    } else if (l == "++end_solution.") {
      r.solutions.push_back(merged());
      o.clear();
      e.clear();
    } else {
      o += l + "\n";
    }
  });
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  unsigned chunking = data[0];
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  size_t split = text.find('\x03');
  std::string err = split == std::string::npos ? "" : text.substr(0, split);
  std::string out = split == std::string::npos ? text : text.substr(split + 1);

  session_reader s;
  phpemu::line_handler handler = [&](const std::string& line, bool from_error) {
    if (line.find('\n') != std::string::npos) differ("a line with a line feed", text);
    return s.take(line, from_error);
  };
  int no_input = -1;
  phpemu::line_reader err_lines(handler, true, &no_input);
  phpemu::line_reader out_lines(handler, false, &no_input);
  err_lines.take(err.data(), err.size());
  err_lines.finish();
  // Each conversation ends when a run ends; the next one starts with the
  // lines kept from before.
  auto next_runs = [&] {
    while (out_lines.done()) {
      out_lines.restart(handler);
      out_lines.take("", 0);
    }
  };
  unsigned next = chunking;
  for (size_t at = 0; at < out.size();) {
    next = next * 1103515245u + 12345u;
    size_t n = std::min(out.size() - at, static_cast<size_t>(1 + (next >> 16) % 64));
    out_lines.take(out.data() + at, n);
    next_runs();
    at += n;
  }
  out_lines.finish();
  next_runs();

  if (!(s.r == reference(err, out))) differ("the reader differs from the reference", text);
  return 0;
}
