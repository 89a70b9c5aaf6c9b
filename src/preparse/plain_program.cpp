#include "preparse/plain_program.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "preparse/grounder_directives.h"
#include "preparse/preparse.h"
#include "preparse/source_map.h"
#include "ruleparser/statement_reader.h"
#include "util/files.h"

namespace {

// Offsets in text of the starts of its lines (line 1 first).
std::vector<size_t> line_starts(const std::string& text) {
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  return starts;
}

// "<file>:<line>:<col>: error: <message>", the place as the user wrote it,
// as a line.
std::string error_line(text_position at, const std::string& message) {
  std::optional<source_position> origin = grounder_input_origin(at.line, at.col);
  std::string place = origin ? origin->file + ":" + std::to_string(origin->line) + ":" +
                                   std::to_string(origin->col)
                             : "<standard input>:" + std::to_string(at.line) + ":" +
                                   std::to_string(at.col);
  return place + ": error: " + message + "\n";
}

}  // namespace

bool may_hold_grounder_directives(const std::string& text) {
  for (const char* word : {"#project", "#edge", "#theory", "#script"})
    if (text.find(word) != std::string::npos) return true;
  return false;
}

void prepare_plain_program(const std::string& file) {
  std::string text;
  if (!read_whole_file(file, text)) open_err(file);
  if (!may_hold_grounder_directives(text)) return;
  std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(text.data(), text.size(), "r"), std::fclose);
  if (!in) open_err(file);
  // Statements as the grounder's lexer sees them; what does not read as one
  // is left for the grounder to report.
  statement_reader reader(in.get(), 0, false);
  const std::vector<size_t> starts = line_starts(text);
  std::string out;
  size_t copied = 0;  // text before this offset is in out
  int errors = 0;
  std::string error_lines;
  statement_text st;
  while (reader.next(st)) {
    if (!st.complete || st.text.empty() || st.text[0] != '#') continue;
    std::string why = unsupported_directive(st.text);
    if (!why.empty()) {
      error_lines += error_line(st.start, why);
      ++errors;
      continue;
    }
    if (auto markers = projection_markers(st.text)) {
      size_t at = starts[static_cast<size_t>(st.start.line) - 1] + static_cast<size_t>(st.start.col) - 1;
      out.append(text, copied, at - copied);
      out += *markers;
      copied = at + st.text.size();
    }
  }
  if (errors > 0) throw std::runtime_error(error_lines + errors_summary(errors));
  if (copied == 0) return;
  out.append(text, copied, std::string::npos);
  rewrite_file(file, out);
}
