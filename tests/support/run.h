// Helpers for tests that run programs as processes: run a shell command and
// capture its output, make scratch folders, read answer sets from output.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace ztest {

struct result {
  int status = -1;  // exit status, or 128 + signal number
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs cmd with /bin/sh -c, standard input from stdin_text (empty: /dev/null).
result run(const std::string& cmd, const std::string& stdin_text = "");

// Path of the built zivor program and of the helpers folder.
std::string zivor();
std::string helpers_dir();
std::string source_dir();

// Quotes s for the shell.
std::string q(const std::string& s);

// A scratch folder removed with everything in it when the object dies.
class scratch_dir {
 public:
  scratch_dir();
  ~scratch_dir();
  scratch_dir(const scratch_dir&) = delete;
  scratch_dir& operator=(const scratch_dir&) = delete;
  const std::string& path() const { return path_; }
  // Writes text to path()/name and returns the full path.
  std::string write(const std::string& name, const std::string& text) const;

 private:
  std::string path_;
};

std::string read_file(const std::string& path);
std::vector<std::string> lines(const std::string& text);

using answer_set = std::set<std::string>;
using answer_sets = std::multiset<answer_set>;

// Answer sets of a numbered listing ("Answer: N" then "Stable Model: a b c").
answer_sets numbered_listing(const std::string& out);
// Answer sets of clingo's default output ("Answer: N" then the atom line).
answer_sets clingo_output(const std::string& out);
// Answer sets of the one-per-line style: atoms up to each end marker line
// ("::endmodel" or "%%endmodel").
answer_sets one_per_line(const std::string& out);
// All answer sets of a program file by clingo itself ("clingo 0" and options).
answer_sets clingo_answer_sets(const std::string& program_file,
                               const std::string& options = "");

// The first thing in an answer that only the Prolog system's inner workings
// write, or "" when there is none: a variable (_123, _G123, _A, _) or a
// predicate or module of the constraint solvers (minimize_lin(, inf_lin(,
// clpq:, '$...). Strings of the answer-set language ("_A") are passed over.
std::string prolog_internals(const std::string& answer_text);

// The program that runs a command with a /tmp of its own
// ("private_tmp [-o TMPFS-OPTIONS] [--list-left] COMMAND [ARG...]").
std::string private_tmp_command();
// True when this test runs with a /tmp of its own (through private_tmp).
bool in_private_tmp();

// Files under /tmp whose names begin with one of zivor's temporary prefixes.
std::set<std::string> leftover_temp_files();

// zivor's temporary files that appeared since the object was made and stay.
// With a /tmp of its own the test sees exactly what its runs left. In the
// shared /tmp other runs make such files for a moment, so a file counts only
// when it is still there after up to ten seconds.
class new_temp_files {
 public:
  new_temp_files();
  std::set<std::string> now() const;

 private:
  std::set<std::string> before_;
};

}  // namespace ztest
