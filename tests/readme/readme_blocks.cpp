/*
 * Splits a Markdown text into code blocks, then reads those blocks further. A block is either
 * fenced by ``` or indented by four blanks after a blank line. console_commands splits a console
 * block's lines into commands and the output shown after each. looks_like_command classifies a
 * single line as a command or not. clone_paths pulls out of any text the relative paths that start
 * with a folder of the clone. code_blocks runs first, and the others work on the lines of the
 * blocks it returns.
 */
#include "readme/readme_blocks.h"

#include <algorithm>
#include <regex>
#include <sstream>

#include "support/run.h"

namespace readme {

namespace {

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

bool blank(const std::string& line) {
  return line.find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

std::string code_block::text() const {
  std::string t;
  for (const auto& l : lines) t += l + "\n";
  return t;
}

bool code_block::marked(const char* word) const {
  // The search starts after info[0], the block's kind, so "```sh build" is marked "build" but not
  // "sh"; an empty info searches nothing.
  return std::find(info.begin() + (info.empty() ? 0 : 1), info.end(), word) != info.end();
}

std::vector<code_block> code_blocks(const std::string& markdown) {
  std::vector<code_block> blocks;
  const std::vector<std::string> ls = ztest::lines(markdown);
  for (size_t i = 0; i < ls.size(); ++i) {
    if (starts_with(ls[i], "```")) {
      code_block b;
      b.line = static_cast<int>(i) + 1;
      b.fenced = true;
      b.info = words(ls[i].substr(3));
      // An unclosed fence takes every line to the end of the text; otherwise the loop stops on the
      // closing fence, which the outer ++i steps past.
      for (++i; i < ls.size() && !starts_with(ls[i], "```"); ++i) b.lines.push_back(ls[i]);
      blocks.push_back(b);
    } else if (starts_with(ls[i], "    ") && (i == 0 || blank(ls[i - 1]))) {
      code_block b;
      b.line = static_cast<int>(i) + 1;
      // Blank lines inside the block stay as empty lines; the loop below drops only the trailing
      // ones.
      for (; i < ls.size() && (starts_with(ls[i], "    ") || blank(ls[i])); ++i)
        b.lines.push_back(blank(ls[i]) ? "" : ls[i].substr(4));
      while (!b.lines.empty() && b.lines.back().empty()) b.lines.pop_back();
      blocks.push_back(b);
      // i stopped on the first line outside the block; stepping back lets the outer ++i examine
      // that line, such as a fence that follows at once.
      --i;
    }
  }
  return blocks;
}

std::vector<console_command> console_commands(const code_block& block) {
  std::vector<console_command> commands;
  bool continued = false;
  for (const auto& line : block.lines) {
    if (continued) {
      commands.back().command += "\n" + line;
    } else if (starts_with(line, "$ ")) {
      commands.push_back({line.substr(2), {}});
    } else if (!commands.empty()) {
      commands.back().output.push_back(line);
      // Skipping the backslash check keeps an output line that ends in a backslash from joining
      // the next line.
      continue;
    }
    continued = !line.empty() && line.back() == '\\';
  }
  return commands;
}

bool looks_like_command(const std::string& line) {
  static const char* const programs[] = {"zivor", "sorvane", "tarnex", "pelvane", "gringo",
                                         "clasp", "cmake", "scripts/setup", "scripts/test"};
  if (starts_with(line, "$ ")) return true;
  std::vector<std::string> w = words(line);
  if (w.empty()) return false;
  return std::any_of(std::begin(programs), std::end(programs),
                     [&](const char* p) { return w[0] == p; });
}

std::vector<std::string> clone_paths(const std::string& text) {
  static const std::regex path(
      "(^|[\\s`(])((examples|scripts|tests|bench|src|tools|\\.ci)/[^\\s`)\"']*)");
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), path), end; it != end; ++it) {
    std::string p = (*it)[2];
    while (!p.empty() && std::string(".,;:").find(p.back()) != std::string::npos) p.pop_back();
    // Placeholders drop the whole path: "tests/<area>/" is left out.
    if (p.find_first_of("<*[") == std::string::npos) out.push_back(p);
  }
  return out;
}

}  // namespace readme
