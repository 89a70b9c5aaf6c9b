// Printing answers in the three styles of zivor: the numbered listing
// ("Answer: N" / "Stable Model: ..."), one item per line ("--tarnex", each
// answer closed by "::endmodel"), or one fact per line ("--tarnex -a",
// closed by "%%endmodel").
#pragma once

#include <string>
#include <vector>

namespace sorvane {

struct output_style {
  bool tarnex = false;
  bool aflag = false;  // "-a": facts, constraint values as cspeq/cspineq
};

// An item as the solver gives it (atom, or a value "cspeq(x,3)" or
// "cspineq(z>=2)") in the form the style asks for.
std::string styled_item(const output_style& style, const std::string& item);

// Prints one answer, numbered `number` in the numbered listing.
void print_answer(const output_style& style, const std::vector<std::string>& items, int number);

// The end-of-run lines: "True" when the run stopped because the answers
// wanted were printed, "False" otherwise; with "--tarnex" instead a
// "no models found" line when nothing was printed.
void print_end_of_run(const output_style& style, int printed, bool limit_reached);

}  // namespace sorvane
