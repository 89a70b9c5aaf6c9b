// The linked solver reads a ground program exactly as clasp reads it: random
// lparse/smodels texts, in every rule type and in odd but valid layouts, and
// the same texts cut short or mangled, are given to both. Whatever clasp
// refuses the linked solver refuses; whatever clasp takes it takes, with the
// same answer sets. The only texts clasp takes and the linked solver refuses
// are those it cannot answer rightly: a bound above 2147483647, which clasp
// wraps around to a negative one, the step marker of an incremental program,
// and atom numbers above clasp's own limit in a rule that clasp drops unread.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "asp/ctable.h"
#include "support/run.h"
#include "util/phpemu.h"

namespace {

using ztest::answer_set;
using words_set = std::set<std::string>;

int pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A valid program over atoms 2..n (atom 1 is the false atom under B-), in
// three sections, each a list of tokens or lines.
struct program_text {
  std::vector<std::string> rules;    // rules section, tokens (its closing 0 included)
  std::vector<std::string> symbols;  // symbol table lines (its closing "0" included)
  std::vector<std::string> compute;  // compute statement lines
};

std::string atoms(std::mt19937& rng, int n, int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += " " + std::to_string(pick(rng, 2, n));
  return t;
}

// "n neg atoms", neg now and then larger than n (clasp takes the first
// min(neg, n) atoms as the negative ones).
std::string body(std::mt19937& rng, int n, int size) {
  int neg = rng() % 8 == 0 ? size + 1 : pick(rng, 0, size);
  return std::to_string(size) + " " + std::to_string(neg) + atoms(rng, n, size);
}

std::string weights(std::mt19937& rng, int size) {
  std::string t;
  for (int i = 0; i < size; ++i) t += " " + std::to_string(pick(rng, 0, 3));
  return t;
}

std::string random_rule(std::mt19937& rng, int n) {
  int size = pick(rng, 0, 3);
  switch (rng() % 10) {
    case 0:
      return "2" + atoms(rng, n, 1) + " " + std::to_string(size) + " " +
             std::to_string(pick(rng, 0, size)) + " " + std::to_string(pick(rng, 0, size + 1)) +
             atoms(rng, n, size);
    case 1:
    case 2: {
      int heads = pick(rng, 1, 3);
      return "3 " + std::to_string(heads) + atoms(rng, n, heads) + " " + body(rng, n, size);
    }
    case 3:
      return "5" + atoms(rng, n, 1) + " " + std::to_string(pick(rng, 0, 2 * size + 1)) + " " +
             body(rng, n, size) + weights(rng, size);
    case 4: {
      int heads = pick(rng, 1, 2);
      return "8 " + std::to_string(heads) + atoms(rng, n, heads) + " " + body(rng, n, size);
    }
    case 5:
      return "91" + atoms(rng, n, 1) + " " + std::to_string(pick(rng, 0, 2));
    case 6:
      if (rng() % 3 == 0) return "92" + atoms(rng, n, 1);
      if (rng() % 2 == 0) return "6 0 " + body(rng, n, size + 1) + weights(rng, size + 1);
      [[fallthrough]];
    default:
      return "1" + atoms(rng, n, 1) + " " + body(rng, n, size);
  }
}

program_text random_program(std::mt19937& rng) {
  program_text p;
  int n = pick(rng, 3, 8);
  int rules = pick(rng, 1, 9);
  for (int i = 0; i < rules; ++i) {
    std::istringstream in(random_rule(rng, n));
    for (std::string t; in >> t;) p.rules.push_back(t);
  }
  p.rules.push_back("0");
  for (int a = 2; a <= n; ++a)
    if (rng() % 6 != 0) p.symbols.push_back(std::to_string(a) + " x" + std::to_string(a));
  p.symbols.push_back("0");
  p.compute = {"B+"};
  if (rng() % 6 == 0) p.compute.push_back(std::to_string(pick(rng, 2, n)));
  p.compute.insert(p.compute.end(), {"0", "B-", "1"});
  if (rng() % 6 == 0) p.compute.push_back(std::to_string(pick(rng, 2, n)));
  p.compute.insert(p.compute.end(), {"0", rng() % 4 ? "1" : std::to_string(rng())});
  return p;
}

// Tokens joined by blanks of every kind now and then; lines ended by "\n",
// sometimes "\r\n".
std::string layout(std::mt19937& rng, const program_text& p) {
  static const char* const separators[] = {" ", " ", " ", " ", "\n", "\t", "  ", " \n\n ", "\r\n"};
  std::string text;
  for (size_t i = 0; i < p.rules.size(); ++i) {
    text += p.rules[i];
    text += rng() % 4 ? (p.rules[i] == "0" || i + 1 == p.rules.size() ? "\n" : " ")
                      : separators[rng() % std::size(separators)];
  }
  const char* eol = rng() % 8 == 0 ? "\r\n" : "\n";
  for (const auto& l : p.symbols) text += l + eol;
  for (const auto& l : p.compute) text += l + eol;
  return text;
}

// Positions of the white-space separated tokens of text.
std::vector<std::pair<size_t, size_t>> tokens(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> found;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i > start) found.emplace_back(start, i - start);
  }
  return found;
}

// The text cut short or mangled at one random place. (No atom number near
// 2^28: clasp takes most of a minute over one, even to refuse it.)
std::string mutate(std::mt19937& rng, std::string text) {
  static const char* const replacements[] = {
      "0", "1", "-1", "+2", "-0", "2147483647", "2147483648", "4294967295", "4294967296",
      "65536", "1073741824", "x", "90", "4", "91", "92", "B+", "B-", "3", "2a"};
  static const char inserted[] = {'\0', '\r', ' ', '\n', 'a', '%', '\t', '0'};
  auto toks = tokens(text);
  if (toks.empty()) return text;
  auto [at, len] = toks[rng() % toks.size()];
  switch (rng() % 7) {
    case 0:
      return text.substr(0, rng() % text.size());
    case 1:
      return text.erase(at, len);
    case 2:
      return text.insert(at, text.substr(at, len) + " ");
    case 3:
      return text.replace(at, len, replacements[rng() % std::size(replacements)]);
    case 4:
      return text.insert(rng() % (text.size() + 1), 1, inserted[rng() % sizeof inserted]);
    case 5:
      return text + (rng() % 2 ? "1\n" : "x\n");
    default: {  // a whole line dropped
      size_t line_start = text.rfind('\n', at);
      line_start = line_start == std::string::npos ? 0 : line_start + 1;
      size_t line_end = text.find('\n', at);
      return text.erase(line_start, line_end == std::string::npos ? std::string::npos
                                                                 : line_end + 1 - line_start);
    }
  }
}

// An answer set as the words its names print as.
words_set words_of(const std::string& line) {
  std::istringstream in(line);
  words_set w;
  for (std::string t; in >> t;) w.insert(t);
  return w;
}

struct verdict {
  bool accepted = false;
  std::string error;
  std::set<words_set> answer_sets;
};

verdict by_clasp(const std::string& path) {
  ztest::result r = ztest::run("clasp 0 --opt-mode=ignore " + ztest::q(path));
  verdict v;
  v.accepted = r.status == 10 || r.status == 20 || r.status == 30;
  v.error = r.err;
  auto ls = ztest::lines(r.out);
  for (size_t i = 0; i + 1 < ls.size(); ++i)
    if (ls[i].compare(0, 7, "Answer:") == 0) v.answer_sets.insert(words_of(ls[i + 1]));
  return v;
}

// Every answer set, each excluded whole (over its named atoms) once found.
verdict by_linked_solver(const std::string& path) {
  verdict v;
  FILE* f = std::fopen(path.c_str(), "rb");
  Ctable t;
  v.accepted = t.read(f);
  std::fclose(f);
  if (!v.accepted) {
    v.error = t.error();
    return v;
  }
  std::map<int, std::string> names;
  for (auto& [a, name] : t.take_symbol_table()) {
    std::string trimmed = phpemu::trim(name);
    if (!trimmed.empty()) names[a] = trimmed;
  }
  std::vector<int> lits(t.getNumberGroundedAtoms());
  int num = 0;
  t.Initialize(lits.data(), num);
  while (num >= 0) {
    std::set<int> in(lits.begin(), lits.begin() + num);
    std::string line;
    std::vector<int> denial;
    for (int a : in) denial.push_back(2 * a);
    for (const auto& [a, name] : names) {
      if (in.count(a))
        line += name + " ";
      else
        denial.push_back(2 * a + 1);
    }
    v.answer_sets.insert(words_of(line));
    if (!t.addDenial(denial.data(), static_cast<int>(denial.size()))) break;
    t.Solve(lits.data(), num);
  }
  return v;
}

// clasp's parser takes atom numbers up to 2^30 - 1 and refuses one above
// 2^28 - 1 only when it makes the atom, which it does not for a rule it
// simplifies away first; the linked solver refuses every such number.
bool atom_clasp_cannot_make(const std::string& error) {
  size_t at = error.find("atom number (1 to 268435455) expected, found \"");
  if (at == std::string::npos) return false;
  long long n = std::atoll(error.c_str() + error.find('"', at) + 1);
  return n >= (1LL << 28) && n < (1LL << 30);
}

bool refused_on_purpose(const std::string& error) {
  return error.find("a bound (0 to 2147483647) expected") != std::string::npos ||
         error.find("rule type 90 marks an incremental program") != std::string::npos ||
         atom_clasp_cannot_make(error);
}

std::string shown(const std::string& text) {
  std::string s;
  for (char c : text) s += c == '\0' ? std::string("\\0") : c == '\r' ? std::string("\\r") : std::string(1, c);
  return s;
}

TEST(LinkedReader, AcceptsWhatClaspAcceptsWithTheSameAnswerSets) {
  std::mt19937 rng(20261217);
  ztest::scratch_dir dir;
  int accepted = 0, refused = 0, on_purpose = 0;
  for (int i = 0; i < 500; ++i) {
    std::string text = layout(rng, random_program(rng));
    if (rng() % 2) text = mutate(rng, text);
    std::string path = dir.write("p.sm", text);
    verdict clasp = by_clasp(path);
    verdict linked = by_linked_solver(path);
    if (clasp.accepted && !linked.accepted && refused_on_purpose(linked.error)) {
      ++on_purpose;
      continue;
    }
    ASSERT_EQ(linked.accepted, clasp.accepted)
        << "clasp: " << clasp.error << "linked: " << linked.error << "\n" << shown(text);
    if (!clasp.accepted) {
      ++refused;
      continue;
    }
    ++accepted;
    EXPECT_EQ(linked.answer_sets, clasp.answer_sets) << shown(text);
  }
  // The mix holds programs of both kinds.
  EXPECT_GT(accepted, 200);
  EXPECT_GT(refused, 100);
  std::printf("%d taken, %d refused by both, %d refused on purpose\n", accepted, refused, on_purpose);
}

// The forms clasp takes that a program written by hand may have, and the
// external atoms of gringo's #external with each value.
TEST(LinkedReader, HandWrittenCasesAsClaspReadsThem) {
  const std::string end = "B+\n0\nB-\n1\n0\n1\n";
  const std::vector<std::string> cases = {
      "1 2 0 0\n0\n2 p\n0\n",                        // no compute statement
      "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n",       // no number of answer sets
      "1 2 0 0\n0\n2 p\n0\nB+\n0\n1\n",              // no B-
      "1 2 0 0\n0\n2 p\n0\nB-\n1\n0\n1\n",           // no B+
      "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n99999999999999999999\n",
      "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n4294967295\n",
      "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n-0\n",
      "1 2 0 0\n0\n2 p\n0\nB+\n0\nB-\n1\n0\n1\nfoo\n",
      std::string("1 2 0 0\n0\n2 p") + '\0' + "q\n0\n" + end,  // NUL in a name
      std::string("1 2 0 0\n0\n2") + '\0' + "p\n0\n" + end,     // or before it
      "1 2\n0 0 0 2 p\n0\n" + end,
      "1 2 0 0\n0\n\n 2\tp\n3\nq\n4 \n0 \n B+\r\n0\nB-\n1 0 +1\n",
      "1 2 1 2 3\n0\n2 p\n3 q\n0\n" + end,  // more negative literals than literals
      "6 5 1 0 2 1\n0\n2 p\n0\n" + end,      // any minimize marker
      "91 2 0\n1 3 1 0 2\n0\n2 e\n3 p\n0\n" + end,
      "91 2 1\n1 3 1 0 2\n0\n2 e\n3 p\n0\n" + end,
      "91 2 2\n1 3 1 0 2\n0\n2 e\n3 p\n0\n" + end,
      "92 2\n1 3 1 0 2\n0\n2 e\n3 p\n0\n" + end,
      "91 2 2\n92 2\n0\n2 e\n0\n" + end,
      "92 2\n91 2 1\n0\n2 e\n0\n" + end,
      "91 2 1\n1 2 1 0 3\n0\n2 e\n3 q\n0\n" + end,  // a rule for the atom goes first
      "91 3 1\n1 3 1 0 3\n0\n2 e\n3 q\n0\n" + end,
      "91 2 0\n3 1 2 0 0\n91 2 1\n0\n2 e\n0\n" + end,
      "91 2 1\n0\n2 e\n0\nB+\n0\nB-\n1\n2\n0\n1\n",
      // atom 61 heads only a rule whose body never holds; the disjunction
      // makes the library add atoms of its own
      "3 2 5 61 6 3 3 1 3 4 5 1\n3 2 5 6 0 0\n8 2 3 4 1 1 6\n0\n3 a3\n4 a4\n5 a5\n6 a6\n61 a61\n0\n" +
          end,
      "91 2 3\n0\n2 e\n0\n" + end,
      "90 0\n1 2 0 0\n0\n2 p\n0\n" + end,
      "7 2 0 0\n0\n0\n" + end,
      "5 2 4294967295 1 0 3 1\n0\n2 p\n0\n" + end,
  };
  ztest::scratch_dir dir;
  for (const std::string& text : cases) {
    std::string path = dir.write("h.sm", text);
    verdict clasp = by_clasp(path);
    verdict linked = by_linked_solver(path);
    if (clasp.accepted && !linked.accepted && refused_on_purpose(linked.error)) continue;
    EXPECT_EQ(linked.accepted, clasp.accepted) << linked.error << "\n" << shown(text);
    EXPECT_EQ(linked.answer_sets, clasp.answer_sets) << shown(text);
  }
}

}  // namespace
