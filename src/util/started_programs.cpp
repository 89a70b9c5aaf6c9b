/*
 * Counts program starts by name in one process-wide list, searched in order so that the order of
 * first start is kept. Shell text is cut at every run of |, ; and & characters, and the first word
 * of each piece, with quotes dropped, is counted unless it is ulimit, exec or a lone "(".
 */
#include "util/started_programs.h"

#include <cctype>

namespace {

std::vector<std::pair<std::string, int>>& counts() {
  static std::vector<std::pair<std::string, int>> c;
  return c;
}

// The first word of a command, its quotes removed.
std::string first_word(const std::string& command) {
  size_t i = command.find_first_not_of(" \t\n");
  std::string word;
  for (; i < command.size() && !std::isspace(static_cast<unsigned char>(command[i])); ++i)
    if (command[i] != '\'' && command[i] != '"') word += command[i];
  return word;
}

}  // namespace

void note_started_program(const std::string& path) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name; a
  // path ending in a slash leaves an empty name, which is not counted.
  std::string name = path.substr(path.rfind('/') + 1);
  if (name.empty()) return;
  for (auto& c : counts())
    if (c.first == name) {
      ++c.second;
      return;
    }
  counts().push_back({name, 1});
}

void note_started_shell_text(const std::string& text) {
  // Commands are separated by "|", ";" and "&&"; "ulimit" is the shell's own.
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("|;&", start);
    std::string word = first_word(text.substr(start, end == std::string::npos ? std::string::npos
                                                                              : end - start));
    if (!word.empty() && word != "ulimit" && word != "(" && word != "exec") note_started_program(word);
    if (end == std::string::npos) break;
    start = text.find_first_not_of("|;&", end);
    if (start == std::string::npos) break;
  }
}

std::vector<std::pair<std::string, int>> started_programs() { return counts(); }
