// The README runs as written. Its code blocks are run in a scratch folder
// that holds a copy of examples/, with the build tree's bin folder (or that
// of a tree installed from it) first on PATH and the system's folders after
// it, nothing else: a ```sh block must succeed, each command of a
// ```console block must print the output shown, a ```lp NAME block is the
// file NAME. Blocks marked "example" or "build" are not run; the files of
// the clone that they and the prose name must exist, and no other block may
// hold a command.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "readme/readme_blocks.h"
#include "support/run.h"

using nlohmann::json;
using ztest::q;

namespace {

std::string readme_text() { return ztest::read_file(ztest::source_dir() + "/README.md"); }

std::string rtrimmed(std::string s) {
  s.erase(s.find_last_not_of(" \t") + 1);
  return s;
}

std::vector<std::string> trimmed_lines(const std::string& text) {
  std::vector<std::string> out;
  for (const auto& l : ztest::lines(text)) out.push_back(rtrimmed(l));
  return out;
}

bool is_runnable(const readme::code_block& b) {
  return b.fenced && (b.is("sh") || b.is("console")) && !b.marked("example") &&
         !b.marked("build");
}

// A JSON document without the values of its times, which vary.
json without_times(json doc) {
  if (doc.is_object() && doc.contains("Time") && doc["Time"].is_object())
    for (auto& [key, value] : doc["Time"].items()) value = nullptr;
  return doc;
}

// Compares what a command printed with what the README shows: a JSON
// document as JSON without its times, answer sets in any order (with the
// other lines in order), anything else line by line, trailing blanks aside.
void expect_shown_output(const std::string& shown, const std::string& printed,
                         const std::string& where) {
  if (shown.compare(0, 1, "{") == 0) {
    json expected = json::parse(shown, nullptr, false);
    json got = json::parse(printed, nullptr, false);
    ASSERT_FALSE(expected.is_discarded()) << where << ": the README's document is no JSON";
    ASSERT_FALSE(got.is_discarded()) << where << ": printed no JSON document:\n" << printed;
    EXPECT_EQ(without_times(got), without_times(expected)) << where;
    return;
  }
  auto not_answer_lines = [](const std::string& text) {
    std::vector<std::string> out;
    for (const auto& l : trimmed_lines(text))
      if (l.rfind("Answer: ", 0) != 0 && l.rfind("Stable Model:", 0) != 0) out.push_back(l);
    return out;
  };
  if (shown.find("Answer: ") != std::string::npos) {
    EXPECT_EQ(ztest::numbered_listing(printed), ztest::numbered_listing(shown))
        << where << ":\n" << printed;
    EXPECT_EQ(not_answer_lines(printed), not_answer_lines(shown)) << where;
    return;
  }
  EXPECT_EQ(trimmed_lines(printed), trimmed_lines(shown)) << where;
}

// Runs the README's blocks in order with bin_dir first on PATH.
class readme_run {
 public:
  explicit readme_run(const std::string& bin_dir) : path_(bin_dir + ":/usr/bin:/bin") {
    ztest::run("cp -R " + q(ztest::source_dir() + "/examples") + " " + q(dir_.path()));
  }

  // Returns the number of commands run.
  int run_all(const std::vector<readme::code_block>& blocks) {
    int commands = 0;
    for (const auto& b : blocks) {
      const std::string where = "README.md:" + std::to_string(b.line);
      if (b.fenced && b.is("lp") && b.info.size() == 2) {
        program_file(b.info[1], b.text(), where);
      } else if (is_runnable(b) && b.is("sh")) {
        ztest::result r = shell("set -e\n" + b.text());
        EXPECT_EQ(r.status, 0) << where << "\n" << b.text() << r.out << r.err;
        ++commands;
      } else if (is_runnable(b)) {
        commands += console(b, where);
      }
    }
    return commands;
  }

 private:
  // A program file the README shows: written when the scratch folder does
  // not have it, else the file there (a copy of the clone's) must be it.
  void program_file(const std::string& name, const std::string& text, const std::string& where) {
    const std::string path = dir_.path() + "/" + name;
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
      EXPECT_EQ(ztest::read_file(path), text) << where << ": " << name << " differs";
    else
      dir_.write(name, text);
  }

  ztest::result shell(const std::string& script) {
    dir_.write(".readme-block.sh", script);
    return ztest::run("cd " + q(dir_.path()) + " && PATH=" + q(path_) +
                      " exec sh .readme-block.sh");
  }

  // The commands of a console block, run one after another in one shell;
  // a marker line after each one cuts the output into theirs.
  int console(const readme::code_block& b, const std::string& where) {
    static const std::string marker = "\n@@end of a README command@@\n";
    std::vector<readme::console_command> commands = readme::console_commands(b);
    EXPECT_FALSE(commands.empty()) << where << ": a console block without a command";
    std::string script;
    for (const auto& c : commands) script += c.command + "\nprintf '\\n%s\\n' '" +
                                             marker.substr(1, marker.size() - 2) + "'\n";
    ztest::result r = shell(script);
    std::vector<std::string> printed;
    size_t at = 0;
    for (size_t end; (end = r.out.find(marker, at)) != std::string::npos; at = end + marker.size())
      printed.push_back(r.out.substr(at, end - at));
    EXPECT_EQ(printed.size(), commands.size()) << where << "\n" << r.out << r.err;
    for (size_t k = 0; k < commands.size() && k < printed.size(); ++k) {
      std::string shown;
      for (const auto& l : commands[k].output) shown += l + "\n";
      expect_shown_output(shown, printed[k], where + ": $ " + commands[k].command + "\n" + r.err);
    }
    return static_cast<int>(commands.size());
  }

  ztest::scratch_dir dir_;
  std::string path_;
};

std::string dir_of(const std::string& file) { return file.substr(0, file.rfind('/')); }

// The README shows every kind of block it promises, with enough commands
// that a reader that found none would not pass unnoticed.
void expect_all_run(const std::vector<readme::code_block>& blocks, int commands) {
  EXPECT_GE(commands, 10);
  for (const char* kind : {"sh", "console", "lp"})
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(),
                            [&](const readme::code_block& b) { return b.is(kind); }))
        << kind;
}

TEST(Readme, CodeBlocksRunAgainstTheBuildTree) {
  const auto blocks = readme::code_blocks(readme_text());
  readme_run run(dir_of(ztest::zivor()));
  expect_all_run(blocks, run.run_all(blocks));
}

// What scripts/setup does, into a prefix of the test's own: the commands
// that the README shows are there, and run, without the build tree.
TEST(Readme, CodeBlocksRunAgainstAnInstalledTree) {
  ztest::scratch_dir prefix;
  ztest::result installed = ztest::run(q(ZIVOR_CMAKE_COMMAND) + " --install " +
                                       q(ZIVOR_BUILD_DIR) + " --prefix " + q(prefix.path()));
  ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
  for (const char* command : {"zivor", "sorvane", "tarnex"}) {
    struct stat st;
    EXPECT_EQ(stat((prefix.path() + "/bin/" + command).c_str(), &st), 0) << command;
  }
  const auto blocks = readme::code_blocks(readme_text());
  readme_run run(prefix.path() + "/bin");
  expect_all_run(blocks, run.run_all(blocks));
}

TEST(Readme, BlocksThatAreNotRunHoldNoCommandAndNameFilesThatExist) {
  const std::string text = readme_text();
  std::vector<std::string> lines = ztest::lines(text);
  for (const auto& b : readme::code_blocks(text)) {
    if (is_runnable(b)) {
      // What runs is checked by running it (a file it names may be missing
      // on purpose); the paths of the rest of the text are looked at below.
      for (size_t k = b.line - 1; k < b.line + b.lines.size() + 1 && k < lines.size(); ++k)
        lines[k].clear();
      continue;
    }
    if (b.fenced && b.is("sh")) continue;  // an example or a build: commands, not run
    for (const auto& l : b.lines)
      EXPECT_FALSE(readme::looks_like_command(l))
          << "README.md:" << b.line << ": a command in a block that is not run: " << l;
  }
  std::string not_run;
  for (const auto& l : lines) not_run += l + "\n";
  std::vector<std::string> paths = readme::clone_paths(not_run);
  EXPECT_FALSE(paths.empty());
  for (const auto& p : paths) {
    struct stat st;
    EXPECT_EQ(stat((ztest::source_dir() + "/" + p).c_str(), &st), 0)
        << "README.md names " << p << ", which the clone does not have";
  }
}

TEST(ReadmeBlocks, FencedIndentedAndConsoleBlocks) {
  const auto blocks = readme::code_blocks(
      "text\n\n```sh build\nmake\n```\n\n    a.\n    b.\n\n    c.\n\nmore\n"
      "```console\n$ zivor -q \\\n  p.lp\nAnswer: 1\n\n$ echo $?\n0\n```\n");
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_TRUE(blocks[0].is("sh") && blocks[0].marked("build") && !blocks[0].marked("sh"));
  EXPECT_EQ(blocks[0].line, 3);
  EXPECT_EQ(blocks[1].text(), "a.\nb.\n\nc.\n");
  EXPECT_FALSE(blocks[1].fenced);
  auto commands = readme::console_commands(blocks[2]);
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].command, "zivor -q \\\n  p.lp");
  EXPECT_EQ(commands[0].output, (std::vector<std::string>{"Answer: 1", ""}));
  EXPECT_EQ(commands[1].output, (std::vector<std::string>{"0"}));
  EXPECT_EQ(readme::clone_paths("see `examples/a.lp`, tests/<area>/ and (bench/x.sh)."),
            (std::vector<std::string>{"examples/a.lp", "bench/x.sh"}));
}

}  // namespace
