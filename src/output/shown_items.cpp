/*
 * Picks which atoms of an answer set are printed, in two passes. The first pass splits every atom
 * once, notes whether the hiding marker occurs and collects the signatures that show markers
 * select. The second pass keeps atoms in their order, putting a shown term's argument in place of
 * its marker. The split parts are stored in the order of the atoms and reused in the second pass.
 */
#include "output/shown_items.h"

#include <set>

#include "util/ground_terms.h"
#include "util/show_markers.h"

namespace {

// Atoms that gringo adds to its lparse/smodels output for #heuristic (with
// _atom(n) naming an atom that #show hides) and #edge directives.
bool is_grounder_bookkeeping(const std::string& signature) {
  // The match is on name and arity, so an atom such as _atom/2 is still printed unless hiding
  // leaves it out.
  return signature == "_heuristic/4" || signature == "_atom/1" || signature == "_edge/2";
}

// The markers that carry #project directives (util/show_markers.h).
bool is_projection_marker(const std::string& signature) {
  return signature == std::string(show_markers::projected) + "/1" ||
         signature == std::string(show_markers::holds) + "/1";
}

}  // namespace

std::vector<std::string> printed_items(const std::vector<std::string>& atoms) {
  const std::string hides = std::string(show_markers::hides) + "/0";
  const std::string shows = std::string(show_markers::shows) + "/2";
  const std::string term = std::string(show_markers::term) + "/1";
  // Hiding applies to the whole answer set, including atoms listed before its marker.
  bool hiding = false;
  std::set<std::string> selected;
  std::vector<term_parts> parts;
  for (const auto& atom : atoms) {
    parts.push_back(split_term(atom));
    std::string signature = signature_of(parts.back());
    if (signature == hides) hiding = true;
    // The show marker's two arguments are joined as name/arity, the form signature_of gives;
    // arguments p and 2 select p/2.
    if (signature == shows) selected.insert(parts.back().args[0] + "/" + parts.back().args[1]);
  }
  std::vector<std::string> items;
  for (size_t i = 0; i < atoms.size(); ++i) {
    std::string signature = signature_of(parts[i]);
    // A shown term is tested before the hiding rule, so it is printed even when hiding is on.
    if (signature == term)
      items.push_back(parts[i].args[0]);
    else if (signature != hides && signature != shows && !is_grounder_bookkeeping(signature) &&
             !is_projection_marker(signature) &&
             (!hiding || selected.count(signature)))
      items.push_back(atoms[i]);
  }
  return items;
}
