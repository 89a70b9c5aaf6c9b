/*
 * Helpers for the tests: they run shell commands with captured output, make scratch directories,
 * and read solver output in its three listing styles into sets of answer sets. run() passes stdin,
 * stdout and stderr through temporary files made by make_temp and removes them afterwards. q()
 * quotes each argument for the shell, so paths with spaces or quotes arrive as one word.
 * new_temp_files records the tzivor- and trn- entries of /tmp when it is constructed, and now()
 * reports those that appeared since and remain.
 */
#include "support/run.h"

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace ztest {

namespace {

// mkstemp and mkdtemp replace the XXXXXX in place, so the template is copied into a writable,
// NUL-terminated buffer. A new file's descriptor is closed at once, as only its name is used.
// Failure throws runtime_error.
std::string make_temp(const char* tmpl, bool dir) {
  std::string s = tmpl;
  std::vector<char> buf(s.begin(), s.end());
  buf.push_back('\0');
  if (dir) {
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  } else {
    int fd = mkstemp(buf.data());
    if (fd < 0) throw std::runtime_error("mkstemp failed");
    close(fd);
  }
  return buf.data();
}

// Splits at any whitespace; a blank line gives no words.
std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

}  // namespace

// Finds the first Prolog-internal fragment in an answer: a standalone variable starting with "_",
// a name ending in "_lin(", a clp or system module prefix, or a "$" name. It returns the variable
// (group 2) when that alternative matched, otherwise the whole match, or "" for none. "p(_G12)"
// gives "_G12".
std::string prolog_internals(const std::string& answer_text) {
  // The text without its strings, each left as "".
  std::string text;
  for (size_t i = 0; i < answer_text.size(); ++i) {
    text += answer_text[i];
    if (answer_text[i] != '"') continue;
    // A backslash skips the next character, so an escaped quote does not end the string. An
    // unclosed string runs to the end and gets no closing quote. Emptied strings never match, so
    // "p(\"_x\")" gives "".
    while (++i < answer_text.size() && answer_text[i] != '"')
      if (answer_text[i] == '\\') ++i;
    if (i < answer_text.size()) text += '"';
  }
  static const std::regex INTERNAL(
      "(^|[^A-Za-z0-9_'])(_([0-9A-Z][A-Za-z0-9_]*)?)($|[^A-Za-z0-9_'])"
      "|[a-z_]+_lin\\("
      "|(clpq|clpr|clpqr|clpfd|nf_[qr]|bv_[qr]|itf|itf_[qr]|geler_[qr]|store_[qr]|ineq_[qr]"
      "|sics_clp[a-z]*|user|system):[^ ]"
      "|'?\\$[a-z_]+");
  std::smatch m;
  if (!std::regex_search(text, m, INTERNAL)) return "";
  return m[2].matched ? m[2].str() : m[0].str();
}

// Wraps the text in single quotes and writes each ' as '\'' (close, escaped quote, reopen): it's
// becomes 'it'\''s'.
std::string q(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Empty stdin_text reads from /dev/null instead of the empty file. The parentheses make the
// redirections cover a compound command as a whole. A command killed by a signal reports 128 plus
// the signal number, as a shell does.
result run(const std::string& cmd, const std::string& stdin_text) {
  std::string in = make_temp("/tmp/ztest-in-XXXXXX", false);
  std::string out = make_temp("/tmp/ztest-out-XXXXXX", false);
  std::string err = make_temp("/tmp/ztest-err-XXXXXX", false);
  { std::ofstream(in) << stdin_text; }
  std::string full = "( " + cmd + " ) < " + q(stdin_text.empty() ? "/dev/null" : in) + " > " +
                     q(out) + " 2> " + q(err);
  int st = std::system(full.c_str());
  result r;
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  else if (WIFSIGNALED(st)) r.status = 128 + WTERMSIG(st);
  r.out = read_file(out);
  r.err = read_file(err);
  unlink(in.c_str());
  unlink(out.c_str());
  unlink(err.c_str());
  return r;
}

std::string zivor() { return ZIVOR_BINARY; }
std::string helpers_dir() { return ZIVOR_HELPERS_DIR; }
std::string source_dir() { return ZIVOR_SOURCE_DIR; }
std::string private_tmp_command() { return ZIVOR_PRIVATE_TMP_COMMAND; }
bool in_private_tmp() { return std::getenv("ZIVOR_PRIVATE_TMP") != nullptr; }

scratch_dir::scratch_dir() : path_(make_temp("/tmp/ztest-dir-XXXXXX", true)) {}
// Removes the directory and everything written into it.
scratch_dir::~scratch_dir() { std::system(("rm -rf " + q(path_)).c_str()); }

std::string scratch_dir::write(const std::string& name, const std::string& text) const {
  std::string p = path_ + "/" + name;
  std::ofstream(p, std::ios::binary) << text;
  return p;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string l;
  while (std::getline(in, l)) out.push_back(l);
  return out;
}

// Each line starting "Stable Model: " gives one answer set of its words; a bare "Stable Model:" is
// an empty answer. Other lines, such as "True", are ignored.
answer_sets numbered_listing(const std::string& out) {
  answer_sets sets;
  const std::string prefix = "Stable Model: ";
  for (const auto& l : lines(out)) {
    if (l.compare(0, prefix.size(), prefix) == 0 || l == "Stable Model:") {
      auto w = words(l.size() > prefix.size() ? l.substr(prefix.size()) : "");
      sets.insert(answer_set(w.begin(), w.end()));
    }
  }
  return sets;
}

// Each answer is the line after an "Answer:" line; the bound i + 1 < size skips a final "Answer:"
// with nothing after it.
answer_sets clingo_output(const std::string& out) {
  answer_sets sets;
  auto ls = lines(out);
  for (size_t i = 0; i + 1 < ls.size(); ++i) {
    if (ls[i].compare(0, 7, "Answer:") == 0) {
      auto w = words(ls[i + 1]);
      sets.insert(answer_set(w.begin(), w.end()));
    }
  }
  return sets;
}

// Lines up to an end marker form one answer, and blank lines are dropped; lines after the last
// marker never become an answer.
answer_sets one_per_line(const std::string& out) {
  answer_sets sets;
  answer_set cur;
  for (const auto& l : lines(out)) {
    if (l == "::endmodel" || l == "%%endmodel") {
      sets.insert(cur);
      cur.clear();
    } else if (!l.empty()) {
      cur.insert(l);
    }
  }
  return sets;
}

answer_sets clingo_answer_sets(const std::string& program_file, const std::string& options) {
  return clingo_output(run("clingo 0 " + options + " " + q(program_file)).out);
}

// Only entries starting with tzivor- or trn- are collected; a /tmp that cannot be opened yields an
// empty set.
std::set<std::string> leftover_temp_files() {
  std::set<std::string> found;
  DIR* d = opendir("/tmp");
  if (!d) return found;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.compare(0, 7, "tzivor-") == 0 || n.compare(0, 4, "trn-") == 0) found.insert(n);
  }
  closedir(d);
  return found;
}

new_temp_files::new_temp_files() : before_(leftover_temp_files()) {}

// Outside a private /tmp, the new files are checked again every 0.1 s for up to ten seconds, and
// those that vanish are dropped, so cleanup by processes still exiting is waited for. In a private
// /tmp the first look is final.
std::set<std::string> new_temp_files::now() const {
  std::set<std::string> out;
  for (const auto& f : leftover_temp_files())
    if (!before_.count(f)) out.insert(f);
  if (in_private_tmp()) return out;
  for (int wait = 0; wait < 100 && !out.empty(); ++wait) {
    usleep(100000);
    auto still = leftover_temp_files();
    for (auto it = out.begin(); it != out.end();) it = still.count(*it) ? std::next(it) : out.erase(it);
  }
  return out;
}

}  // namespace ztest
