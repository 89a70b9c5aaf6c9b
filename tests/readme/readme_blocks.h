// The code blocks of a Markdown text and the commands of a console
// transcript, as the README test reads them.
#pragma once

#include <string>
#include <vector>

namespace readme {

struct code_block {
  int line = 0;                    // where the block begins (1-based)
  bool fenced = false;             // ``` fences; otherwise indented by four blanks
  std::vector<std::string> info;   // the words after the opening fence
  std::vector<std::string> lines;  // the block's text, fences and indentation removed

  std::string text() const;  // the lines, each ended by a line feed
  bool is(const char* kind) const { return !info.empty() && info[0] == kind; }
  bool marked(const char* word) const;  // a word of the info string after the first
};

std::vector<code_block> code_blocks(const std::string& markdown);

// One command of a console block: the text after "$ " (with the lines that
// a trailing backslash continues) and the output lines shown after it.
struct console_command {
  std::string command;
  std::vector<std::string> output;
};

std::vector<console_command> console_commands(const code_block& block);

// Whether a line of a block reads as a command to run: a console prompt,
// or a line that starts with one of the programs the README is about.
bool looks_like_command(const std::string& line);

// The words of text that name files of the clone (examples/..., scripts/...,
// tests/..., ...); names with placeholders such as <area> are left out.
std::vector<std::string> clone_paths(const std::string& text);

}  // namespace readme
