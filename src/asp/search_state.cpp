// Search-state files: the denial lines, the delimiter line, then (when the run
// stopped inside the constraint solutions of an answer set) the skip_solution
// facts of the solutions already printed for it.
#include "asp/search_state.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "util/files.h"
#include "util/prolog_syntax.h"

// Matched only as a whole line, so text that merely begins with it is not the delimiter.
const char* const state_delim = "+-+-+-+-";

namespace {

// Callers use the result without checking it; on failure open_err is called with the file name.
FILE* open_or_raise(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

// Every line gets a line feed, which the line-by-line readers in load and append depend on.
void write_line(output_file& out, const std::string& line) { out.put(line + "\n"); }

// A recorded solution: skip_solution(L) with L a list of ground terms.
bool recorded_solution(const terms::term_tree& tree, size_t fact) {
  // Walks the list through its cons cells. For example, [a,b] is cons(a, cons(b, [])), so the walk
  // has to end on the empty-list atom.
  if (!tree.is(fact, "skip_solution", 1)) return false;
  size_t rest = tree[fact].args[0];
  while (tree.is(rest, terms::LIST_CONS, 2)) rest = tree[rest].args[1];
  if (tree[rest].k != terms::kind::atom || tree[rest].text != terms::EMPTY_LIST) return false;
  // The whole tree is scanned, so a variable anywhere in the clause rejects it, not only a
  // variable in the list.
  for (size_t i = 0; i < tree.size(); ++i)
    if (tree[i].k == terms::kind::variable) return false;
  return true;
}

}  // namespace

void check_search_state_csp(const std::string& text) {
  size_t pos = 0;
  int lines = 0;
  bool found = false;
  while (!found && pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    // The length test keeps a longer line that starts with the delimiter from counting as the
    // delimiter.
    found = text.compare(pos, end - pos, state_delim) == 0 && end - pos == std::strlen(state_delim);
    pos = end + 1;
    ++lines;
  }
  // With no delimiter there is no constraint section. If the delimiter is the last line with no
  // final line feed, pos lies one past text.size(), so the substring start is capped.
  if (!found) return;
  // The section keeps its line numbers within the file.
  terms::prolog_reader reader(std::string(lines, '\n') + text.substr(std::min(pos, text.size())));
  terms::term_tree tree;
  size_t fact;
  try {
    while (reader.next_clause(tree, fact)) {
      if (!recorded_solution(tree, fact))
        throw terms::syntax_error("line " + std::to_string(reader.line_of(reader.position())) +
                                  ": not a skip_solution fact of a list of ground terms");
      // The tree is cleared for each clause, so the variable scan in recorded_solution sees only
      // the current clause.
      tree.clear();
    }
  } catch (const terms::syntax_error& e) {
    // Callers catch a single exception type; load_search_state_asp adds the file name to the
    // message.
    throw std::runtime_error(e.what());
  }
}

// The file holds the denials from PREV_ASP_MODELS, then the delimiter, then the constraint part
// only when csp_state_valid is set.
void store_search_state(std::string SEARCH_STATE, std::string PREV_ASP_MODELS,
                        std::string CP_SOLS, bool csp_state_valid) {
  output_file out(SEARCH_STATE, output_file::replace);
  out.copy(PREV_ASP_MODELS);
  write_line(out, state_delim);
  if (csp_state_valid) {
    FILE* in = open_or_raise(CP_SOLS, "rb");
    std::string line;
    bool found = false;
    while (read_line(in, line)) {
      // found stays true once set, so every line from the first skip_solution([ line onward is
      // copied, whatever it holds.
      found = found || startsWith(line, "skip_solution([");
      if (found) write_line(out, line);
    }
    std::fclose(in);
  }
  out.close();
}

void load_search_state_asp(std::string SEARCH_STATE, std::string PREV_ASP_MODELS) {
  std::string text;
  // The file is checked before PREV_ASP_MODELS is opened, so a malformed file raises before that
  // file is touched.
  if (!read_whole_file(SEARCH_STATE, text)) open_err(SEARCH_STATE);
  try {
    check_search_state_csp(text);
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("***The search state file " + SEARCH_STATE + " is malformed: " +
                             e.what() + ".");
  }
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  // Closes the input on every exit, including an exception thrown while writing.
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, std::fclose);
  output_file out(PREV_ASP_MODELS, output_file::replace);
  std::string line;
  while (read_line(in, line) && line != state_delim) write_line(out, line);
  out.close();
}

// Appends to CP_SOLS and does not replace it. A file with no delimiter line adds nothing.
void append_search_state_csp(std::string SEARCH_STATE, std::string CP_SOLS) {
  FILE* in = open_or_raise(SEARCH_STATE, "rb");
  std::unique_ptr<FILE, int (*)(FILE*)> closer(in, std::fclose);
  output_file out(CP_SOLS, output_file::append);
  std::string line;
  bool past_delimiter = false;
  while (read_line(in, line)) {
    // The flag is set only after this test, so the delimiter line itself is never copied.
    if (past_delimiter)
      write_line(out, line);
    else
      past_delimiter = line == state_delim;
  }
  out.close();
}
