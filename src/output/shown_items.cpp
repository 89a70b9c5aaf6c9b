#include "output/shown_items.h"

#include <set>

#include "util/ground_terms.h"
#include "util/show_markers.h"

namespace {

// Atoms that gringo adds to its lparse/smodels output for #heuristic (with
// _atom(n) naming an atom that #show hides) and #edge directives.
bool is_grounder_bookkeeping(const std::string& signature) {
  return signature == "_heuristic/4" || signature == "_atom/1" || signature == "_edge/2";
}

// The markers that carry #project directives (util/show_markers.h).
bool is_projection_marker(const std::string& signature) {
  return signature == std::string(show_markers::projected) + "/1" ||
         signature == std::string(show_markers::holds) + "/1";
}

constexpr const char* MARKER_PREFIX = "zivor__";

constexpr bool has_prefix(const char* s, const char* prefix) {
  return *prefix == '\0' || (*s == *prefix && has_prefix(s + 1, prefix + 1));
}
static_assert(has_prefix(show_markers::hides, MARKER_PREFIX) &&
                  has_prefix(show_markers::shows, MARKER_PREFIX) &&
                  has_prefix(show_markers::term, MARKER_PREFIX) &&
                  has_prefix(show_markers::projected, MARKER_PREFIX) &&
                  has_prefix(show_markers::holds, MARKER_PREFIX),
              "every marker begins with the prefix that may_be_unprinted looks for");

// Whether an atom may be one of the above, or a shown term: all of them
// begin with "_" (the grounder's) or with the pre-parser's prefix.
bool may_be_unprinted(const std::string& atom) {
  static const size_t prefix_length = std::char_traits<char>::length(MARKER_PREFIX);
  return !atom.empty() && (atom[0] == '_' || atom.compare(0, prefix_length, MARKER_PREFIX) == 0);
}

}  // namespace

void for_each_printed_item(const std::vector<std::string>& atoms,
                           const std::function<void(const std::string&)>& print) {
  const std::string hides = std::string(show_markers::hides) + "/0";
  const std::string shows = std::string(show_markers::shows) + "/2";
  const std::string term = std::string(show_markers::term) + "/1";
  bool hiding = false;
  std::set<std::string> selected;
  for (const auto& atom : atoms) {
    if (!may_be_unprinted(atom)) continue;
    term_parts parts = split_term(atom);
    std::string signature = signature_of(parts);
    if (signature == hides) hiding = true;
    if (signature == shows) selected.insert(parts.args[0] + "/" + parts.args[1]);
  }
  for (const auto& atom : atoms) {
    // The common case: an atom of the user's, printed as it stands unless
    // the program hides atoms.
    if (!may_be_unprinted(atom)) {
      if (!hiding || selected.count(signature_of(split_term(atom)))) print(atom);
      continue;
    }
    term_parts parts = split_term(atom);
    std::string signature = signature_of(parts);
    if (signature == term)
      print(parts.args[0]);
    else if (signature != hides && signature != shows && !is_grounder_bookkeeping(signature) &&
             !is_projection_marker(signature) && (!hiding || selected.count(signature)))
      print(atom);
  }
}

std::vector<std::string> printed_items(const std::vector<std::string>& atoms) {
  std::vector<std::string> items;
  for_each_printed_item(atoms, [&](const std::string& item) { items.push_back(item); });
  return items;
}
