#include "csp/answer_set_facts.h"

#include <stdexcept>

#include "asp/answer_set_terms.h"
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

}  // namespace

answer_set_facts read_answer_set_facts(const std::string& text) {
  answer_set_facts facts;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = phpemu::trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '%') continue;
    try {
      facts.atoms.push_back(read_fact(line, facts.tree));
    } catch (const terms::syntax_error& e) {
      if (is_relevant_atom(line))
        throw std::runtime_error("***Cannot read the constraint atom " + line + " (" + e.what() + ")");
    }
  }
  return facts;
}

answer_set_facts read_answer_set_fact_file(const std::string& file) {
  std::string text;
  if (!read_whole_file(file, text)) open_err(file);
  return read_answer_set_facts(text);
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
