/*
 * Turns the text that zivor, clingo and gringo print into data the end-to-end tests can compare.
 * split_atoms is the shared tokenizer: numbered_answer_sets applies it to zivor's "Stable Model:"
 * lines and clingo_distinct to the line after each "Answer:" line. as_sets drops the printed order
 * but keeps repeats, so a set printed twice still shows up. symbol_table reads the name section of
 * an lparse/smodels text.
 */
#include "e2e_util.h"

#include <dirent.h>

#include <fstream>
#include <sstream>

namespace asptest {

// A double quote is kept in the atom and flips in_quotes; inside quotes a backslash copies the
// next character too, so an escaped quote does not end the string. For p("a b")  q the result is
// p("a b") and q, and runs of blanks give no empty atom.
std::vector<std::string> split_atoms(const std::string& line) {
  std::vector<std::string> atoms;
  std::string cur;
  bool in_quotes = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == ' ' && !in_quotes) {
      if (!cur.empty()) atoms.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
    if (c == '"') {
      in_quotes = !in_quotes;
    } else if (c == '\\' && in_quotes && i + 1 < line.size()) {
      cur += line[++i];
    }
  }
  if (!cur.empty()) atoms.push_back(cur);
  return atoms;
}

std::vector<atom_list> numbered_answer_sets(const std::string& out) {
  std::vector<atom_list> sets;
  const std::string prefix = "Stable Model:";
  for (const auto& l : ztest::lines(out))
    if (l.compare(0, prefix.size(), prefix) == 0) sets.push_back(split_atoms(l.substr(prefix.size())));
  return sets;
}

// Each marker line closes a set, which may be empty; lines after the last marker belong to no set
// and are dropped.
std::vector<atom_list> per_line_answer_sets(const std::string& out, const std::string& marker) {
  std::vector<atom_list> sets;
  atom_list cur;
  for (const auto& l : ztest::lines(out)) {
    if (l == marker) {
      sets.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(l);
    }
  }
  return sets;
}

std::set<std::set<std::string>> clingo_distinct(const std::string& program) {
  auto ls = ztest::lines(ztest::run("clingo 0 " + ztest::q(program)).out);
  std::set<std::set<std::string>> sets;
  // The bound i + 1 < size skips an "Answer:" on the last line, which has no atom line after it.
  for (size_t i = 0; i + 1 < ls.size(); ++i) {
    if (ls[i].compare(0, 7, "Answer:") == 0) {
      auto a = split_atoms(ls[i + 1]);
      sets.insert(std::set<std::string>(a.begin(), a.end()));
    }
  }
  return sets;
}

std::multiset<std::set<std::string>> as_sets(const std::vector<atom_list>& sets) {
  std::multiset<std::set<std::string>> out;
  for (const auto& s : sets) out.insert(std::set<std::string>(s.begin(), s.end()));
  return out;
}

// The names lie between the first and second lines that are exactly "0"; reading stops at the
// second. Each line is split at its first blank, so "2 b" gives table["b"] = 2 and a name with
// blanks stays whole.
std::map<std::string, int> symbol_table(const std::string& ground) {
  std::map<std::string, int> table;
  int zero_lines = 0;
  for (const auto& l : ztest::lines(ground)) {
    if (l == "0") {
      if (++zero_lines == 2) break;
      continue;
    }
    if (zero_lines == 1) {
      size_t blank = l.find(' ');
      table[l.substr(blank + 1)] = std::stoi(l.substr(0, blank));
    }
  }
  return table;
}

std::string corpus(const std::string& name) {
  return ztest::source_dir() + "/tests/asp/corpus/" + name;
}

}  // namespace asptest
