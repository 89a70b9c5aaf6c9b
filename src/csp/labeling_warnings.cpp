/*
 * Checks each label_order and label_option atom of an answer set against its problem's domain and
 * warns on standard error about those that mean nothing. why_meaningless picks the message, and a
 * static set keyed by place, text and message limits each warning to once per run.
 */
#include "csp/labeling_warnings.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "util/ground_terms.h"
#include "csp/constraint_places.h"

namespace {

bool is_integer(const std::string& text) {
  // A leading minus is skipped, and at least one digit must follow, so "" and "-" are rejected
  // while "-12" passes.
  size_t digits = text.compare(0, 1, "-") == 0 ? 1 : 0;
  if (digits == text.size()) return false;
  for (size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// The domain of the answer set's constraint problem: its first cspdomain
// atom, fd without one.
std::string domain_of(const std::vector<std::string>& answer_set) {
  for (const std::string& atom : answer_set) {
    term_parts t = split_term(atom);
    // The argument is returned as written, so a domain other than q or r is not treated as linear
    // below.
    if (t.name == "cspdomain" && t.args.size() == 1) return t.args[0];
  }
  return "fd";
}

bool is_objective(const std::string& option) {
  term_parts t = split_term(option);
  return (t.name == "minimize" || t.name == "maximize") && t.args.size() == 1;
}

// Why the labeling atom means nothing in a problem over domain; empty when
// it means something (or is not a labeling atom).
std::string why_meaningless(const term_parts& atom, const std::string& domain) {
  const bool linear = domain == "q" || domain == "r";
  if (atom.name == "label_order") {
    if (atom.args.size() != 2)
      return "label_order/" + std::to_string(atom.args.size()) +
             " is not read: a labeling order is label_order(Variable, Place)";
    if (!is_integer(atom.args[1]))
      return "the place in the labeling order is not an integer, so it means nothing";
    if (linear)
      return "a labeling order has no effect over the domain " + domain +
             ", whose variables are not labeled";
  } else if (atom.name == "label_option") {
    if (atom.args.size() != 1)
      return "label_option/" + std::to_string(atom.args.size()) +
             " is not read: a labeling option is label_option(Option)";
    // Over q or r, only minimize or maximize with one argument takes effect; any other option is
    // reported.
    if (linear && !is_objective(atom.args[0]))
      return "a labeling option other than minimize and maximize has no effect over the "
             "domain " + domain;
  }
  return "";
}

}  // namespace

void warn_about_labeling_atoms(const std::vector<std::string>& answer_set) {
  static std::set<std::string> warned;  // places (or atoms) with their message
  std::string domain;
  for (const std::string& atom : answer_set) {
    // The domain is computed only once a label_ atom appears, and then once per call.
    if (atom.compare(0, 6, "label_") != 0) continue;
    if (domain.empty()) domain = domain_of(answer_set);
    const std::string why = why_meaningless(split_term(atom), domain);
    if (why.empty()) continue;
    std::string place = "zivor", text = atom;
    if (auto origin = find_constraint_place(atom)) {
      place = origin->file + ":" + std::to_string(origin->line) + ":" +
              std::to_string(origin->column);
      text = origin->text;
    }
    // The same atom at the same place warns once per run, but a different message for it still
    // warns.
    if (!warned.insert(place + "\n" + text + "\n" + why).second) continue;
    std::fprintf(stderr, "%s: warning: %s:\n  %s\n\n", place.c_str(), why.c_str(), text.c_str());
  }
}
