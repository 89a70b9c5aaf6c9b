/*
 * Keeps one process-wide map from positions in the grounder's input to positions in the user's
 * files, and rewrites the grounder's messages with it. Writers must append anchors in increasing
 * output order, each either a single point or the start of a stretch of unchanged lines, and
 * grounder_input_origin binary-searches them. with_user_positions reads the position at the start
 * of each message line, looks up its start and end, and prints the user's position in its place.
 */
#include "preparse/source_map.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "util/files.h"
#include "util/input_names.h"

namespace {

// A point of the grounder's input (out_line, out_col) and the user's position it came from; file
// indexes source_map::files.
struct anchor {
  int out_line;
  int out_col;
  int file;
  int line;
  int col;
  bool whole_lines;  // the lines that follow stand unchanged, one for one
};

struct source_map {
  std::vector<std::string> files;
  std::vector<anchor> anchors;  // in the order of (out_line, out_col)
};

source_map& the_map() {
  static source_map map;
  return map;
}

// Names are compared after shown_input_name, so paths that are shown alike share one index.
int file_index(const std::string& path) {
  std::string file = shown_input_name(path);
  auto& files = the_map().files;
  auto it = std::find(files.begin(), files.end(), file);
  if (it != files.end()) return static_cast<int>(it - files.begin());
  files.push_back(file);
  return static_cast<int>(files.size()) - 1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads digits at text[at]; false when there are none.
bool read_number(const std::string& text, size_t& at, int& value) {
  const size_t start = at;
  while (at < text.size() && is_digit(text[at])) ++at;
  if (at == start) return false;
  value = std::atoi(text.substr(start, at - start).c_str());
  return true;
}

// "-:L:C:", "-:L:C-C2:" or "-:L:C-L2:C2:" at text[at]; `at` moves past it.
bool read_position(const std::string& text, size_t& at, int& line, int& col, int& end_line, int& end_col) {
  size_t k = at;
  if (text.compare(k, 2, "-:") != 0) return false;
  k += 2;
  if (!read_number(text, k, line) || k >= text.size() || text[k] != ':') return false;
  ++k;
  if (!read_number(text, k, col)) return false;
  end_line = line;
  end_col = col;
  if (k < text.size() && text[k] == '-') {
    ++k;
    int first = 0;
    if (!read_number(text, k, first)) return false;
    // A number after "-" is an end line only when ":" and a digit follow it: "-:5:11-7:3:" ends at
    // 7:3, while in "-:5:11-12: error" the 12 is an end column.
    if (k < text.size() && text[k] == ':' && k + 1 < text.size() && is_digit(text[k + 1])) {
      ++k;
      end_line = first;
      if (!read_number(text, k, end_col)) return false;
    } else {
      end_col = first;
    }
  }
  if (k >= text.size() || text[k] != ':') return false;
  at = k + 1;
  return true;
}

std::string position_text(const source_position& start, const std::optional<source_position>& end) {
  std::string t = start.file + ":" + std::to_string(start.line);
  if (start.col == 0) return t + ":";
  t += ":" + std::to_string(start.col);
  // An end is added only when it is in the same file, has a known column and stands at a different
  // place, and its line only when that differs: start f:3:4 with end f:3:9 gives "f:3:4-9:".
  if (end && end->file == start.file && end->col > 0 && (end->line != start.line || end->col != start.col)) {
    t += "-";
    if (end->line != start.line) t += std::to_string(end->line) + ":";
    t += std::to_string(end->col);
  }
  return t + ":";
}

}  // namespace

const char* const added_lines_name = "<added by zivor>";

void forget_grounder_input_map() {
  the_map().files.clear();
  the_map().anchors.clear();
}

void map_grounder_input(int out_line, int out_col, const std::string& file, int line, int col) {
  the_map().anchors.push_back({out_line, out_col, file_index(file), line, col, false});
}

void map_copied_lines(int out_line, const std::string& file) {
  the_map().anchors.push_back({out_line, 1, file_index(file), 1, 1, true});
}

void map_concatenated_inputs(const std::vector<std::string>& files) {
  forget_grounder_input_map();
  int out_line = 1;
  for (const std::string& file : files) {
    std::string text;
    if (!read_whole_file(file, text)) return;
    map_copied_lines(out_line, file);
    // cat joins a last line without its line end to the next file's first
    out_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
}

std::optional<source_position> grounder_input_origin(int line, int col) {
  const auto& anchors = the_map().anchors;
  auto after = std::upper_bound(anchors.begin(), anchors.end(), std::make_pair(line, col),
                                [](const std::pair<int, int>& at, const anchor& a) {
                                  return at < std::make_pair(a.out_line, a.out_col);
                                });
  const anchor* a = nullptr;
  int at_col = 0;
  // Inside a point anchor's line the column shifts by the distance from the anchor: an anchor at
  // output column 5 from user column 2, queried at column 9, gives column 6.
  if (after != anchors.begin() && std::prev(after)->out_line == line) {
    a = &*std::prev(after);
    at_col = a->col + (col - a->out_col);
  } else if (after != anchors.end() && after->out_line == line) {
    a = &*after;  // before the first part of its line that has an origin
    at_col = a->col;
  } else if (after != anchors.begin() && std::prev(after)->whole_lines) {
    a = &*std::prev(after);
    return source_position{the_map().files[static_cast<size_t>(a->file)], a->line + (line - a->out_line), col};
  } else if (after != anchors.begin()) {
    a = &*std::prev(after);  // a line with nothing of the user's on it
  }
  // With nothing before the position and nothing on its line there is no origin, and the message
  // keeps the grounder's position.
  if (!a) return std::nullopt;
  return source_position{the_map().files[static_cast<size_t>(a->file)], a->line, at_col};
}

std::string with_user_positions(const std::string& messages) {
  std::string out;
  size_t at = 0;
  while (at < messages.size()) {
    size_t line_end = messages.find('\n', at);
    if (line_end == std::string::npos) line_end = messages.size();
    size_t k = at;
    while (k < line_end && (messages[k] == ' ' || messages[k] == '\t')) ++k;
    out.append(messages, at, k - at);
    int line, col, end_line, end_col;
    size_t after = k;
    std::optional<source_position> start;
    if (read_position(messages, after, line, col, end_line, end_col) &&
        (start = grounder_input_origin(line, col))) {
      out += position_text(*start, grounder_input_origin(end_line, end_col));
      k = after;
    }
    // A last line without a line end appends only up to the end of messages, since append clamps
    // the count.
    out.append(messages, k, line_end + 1 - k);
    at = line_end + 1;
  }
  return out;
}
