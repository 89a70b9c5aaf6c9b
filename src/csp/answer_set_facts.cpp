#include "csp/answer_set_facts.h"

#include <cstdint>
#include <set>
#include <stdexcept>
#include <vector>

#include "util/answer_set_terms.h"
#include "asp/asp_solver.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/prolog_syntax.h"

namespace {

// Reads the fact on one line: a term and a full stop.
size_t read_fact(const std::string& line, terms::term_tree& tree) {
  size_t pos = 0;
  size_t node = read_answer_set_term(line, pos, tree);
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos >= line.size() || line[pos] != '.') throw terms::syntax_error("'.' expected after the atom");
  ++pos;
  while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
  if (pos != line.size()) throw terms::syntax_error("one atom per line expected");
  return node;
}

// The name of the atom on a line: what comes before its first "(" or
// blank, or before its full stop.
std::string atom_name(const std::string& line) {
  size_t end = line.find_first_of("( \t.");
  return line.substr(0, end == std::string::npos ? line.size() : end);
}

// The name of a term's functor, or of an atom.
std::string functor_name(const terms::term_tree& tree, size_t t) {
  const terms::node& n = tree[t];
  return n.k == terms::kind::compound || n.k == terms::kind::atom ? n.text : "";
}

// The names of the facts that the lists of the constraint atoms read: F of
// each list(F, N) and the functors of the items of each extlist(...).
std::set<std::string> names_read_by_lists(const terms::term_tree& tree) {
  std::set<std::string> names;
  for (size_t i = 0; i < tree.size(); ++i) {
    if (tree.is(i, "list", 2)) names.insert(functor_name(tree, tree[i].args[0]));
    if (tree[i].k == terms::kind::compound && tree[i].text == "extlist")
      for (size_t item : tree[i].args) names.insert(functor_name(tree, item));
  }
  names.erase("");
  return names;
}

}  // namespace

answer_set_facts read_answer_set_facts(const std::string& text, fact_selection which) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = phpemu::trim(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line[0] != '%') lines.push_back(std::move(line));
  }
  answer_set_facts facts;
  std::vector<size_t> read(lines.size(), SIZE_MAX);  // the atom of each line, once read
  auto read_line = [&](size_t i) {
    try {
      read[i] = read_fact(lines[i], facts.tree);
    } catch (const terms::syntax_error& e) {
      if (is_relevant_atom(lines[i]))
        throw std::runtime_error("***Cannot read the constraint atom " + lines[i] + " (" +
                                 e.what() + ")");
    }
  };
  // The constraint atoms first: their lists tell which other facts are read.
  for (size_t i = 0; i < lines.size(); ++i)
    if (which == fact_selection::all || is_relevant_atom(lines[i])) read_line(i);
  if (which == fact_selection::constraint_part) {
    std::set<std::string> names = names_read_by_lists(facts.tree);
    for (size_t i = 0; i < lines.size(); ++i)
      if (read[i] == SIZE_MAX && !is_relevant_atom(lines[i]) && names.count(atom_name(lines[i])))
        read_line(i);
  }
  for (size_t atom : read)
    if (atom != SIZE_MAX) facts.atoms.push_back(atom);
  return facts;
}

answer_set_facts read_answer_set_fact_file(const std::string& file, fact_selection which) {
  std::string text;
  if (!read_whole_file(file, text)) open_err(file);
  return read_answer_set_facts(text, which);
}

std::string prolog_facts(const answer_set_facts& facts, fact_form form) {
  std::string out;
  for (size_t atom : facts.atoms) {
    std::string text = terms::write_term_text(facts.tree, atom, terms::term_style::canonical);
    if (form == fact_form::wrapped) text = std::string(PROLOG_FACT) + "(" + text + ")";
    out += text + ".\n";
  }
  return out;
}
