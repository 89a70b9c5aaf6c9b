// The user's #show lines. The grounder is shown every atom, so that whatever
// the constraint stage reads reaches it; the user's choice travels inside the
// program as marker atoms (util/show_markers.h) and is applied when answer
// sets are printed.
#pragma once

#include <string>
#include <vector>

struct show_choice {
  bool hides = false;                   // a "#show." or "#show p/n." hides unselected atoms
  std::vector<std::string> signatures;  // "p, 2", "-q, 0": the selected signatures
};

// The directive text with its hiding #show statements ("#show.", "#show p/n.",
// "#show -p/n.") taken out and recorded in choice, and the term of every other
// #show statement wrapped into a shown-term marker; anything else is kept as
// written.
std::string rewrite_show_directives(const std::string& directive, show_choice& choice);

// The marker facts that carry choice to the printing; none when the program
// hides nothing.
std::string show_marker_facts(const show_choice& choice);
