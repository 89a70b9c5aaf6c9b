#include "asp/projection.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include "asp/atom_names.h"
#include "util/show_markers.h"

namespace {

struct projection {
  unsigned generation = ~0u;  // of the name table it was worked out from
  std::unordered_set<std::string> holds_markers;  // of the projected atoms
};

// t of a name "marker(t)", or false when the name is no such marker.
bool argument_of(const std::string& name, const char* marker, std::string& t) {
  const std::string prefix = std::string(marker) + "(";
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0 || name.back() != ')')
    return false;
  t = name.substr(prefix.size(), name.size() - prefix.size() - 1);
  return true;
}

// Worked out from the name table once for each table loaded.
const projection& current(const std::string& PARSED) {
  static projection p;
  ensure_names_loaded(PARSED);
  if (p.generation == names_table_generation()) return p;
  p = projection();
  p.generation = names_table_generation();
  std::unordered_set<std::string> projected;
  std::vector<std::pair<std::string, std::string>> holds;  // marker name, t
  for (int a : named_atom_numbers()) {
    std::string name = retrieve_name(PARSED, a), t;
    if (argument_of(name, show_markers::projected, t))
      projected.insert(t);
    else if (argument_of(name, show_markers::holds, t))
      holds.emplace_back(name, t);
  }
  for (const auto& [name, t] : holds)
    if (projected.count(t)) p.holds_markers.insert(name);
  return p;
}

}  // namespace

// A projection on no atom at all (every projected atom is one the grounder
// found false) is none, as for clingo: answer sets are told apart as if the
// program did not project.
bool program_projects(const std::string& PARSED) { return !current(PARSED).holds_markers.empty(); }

bool is_projected_atom(const std::string& PARSED, const std::string& name) {
  return current(PARSED).holds_markers.count(name) > 0;
}
