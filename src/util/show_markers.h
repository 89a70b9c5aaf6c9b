// The names under which the pre-parser hands the user's #show choice on
// inside the program it gives the grounder. The grounder is shown every atom,
// so that the constraint stage reads whatever it needs; the choice travels as
// atoms of each answer set and is applied when the answer set is printed.
#pragma once

namespace show_markers {

// Fact: the program hides the atoms its #show lines do not select.
constexpr const char* hides = "zivor__hide";
// Fact zivor__show(p, n) or zivor__show(-p, n): the atoms of p/n (or of the
// classically negated -p/n) are selected.
constexpr const char* shows = "zivor__show";
// Shown term: "#show t : body." becomes "#show zivor__term(t) : body.", so
// that t is printed as it is and never taken for an atom.
constexpr const char* term = "zivor__term";

// "#project t : body." (or "#project p/n.") becomes two shown terms, which
// the grounder's lparse/smodels output carries where #project cannot go:
// zivor__project(t) (its name in the symbol table says that t is projected:
// the grounder names it for every t the condition may select, as it would
// project them) and zivor__holds(t) (true in an answer set exactly when t
// is; named when t may be true). Answer sets that agree on the projected
// atoms count as one.
constexpr const char* projected = "zivor__project";
constexpr const char* holds = "zivor__holds";

}  // namespace show_markers
