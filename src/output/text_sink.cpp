#include "output/text_sink.h"

#include "output/csp_output.h"
#include "output/shown_items.h"

namespace {

// Each cost after a blank.
std::string cost_text(const std::vector<long long>& costs) {
  std::string text;
  for (long long c : costs) text += " " + std::to_string(c);
  return text;
}

}  // namespace

// In the numbered listing a solution is one "Stable Model: " line of items;
// for tarnex one item per line (a fact with -a) and a closing line. The
// values are facts with -a in both.
void text_sink::solution(int number, const std::vector<std::string>& atoms,
                         const std::vector<result_element>* values) {
  std::string text = tarnex_ ? "" : "Answer: " + std::to_string(number) + "\nStable Model: ";
  std::string item_end = !tarnex_ ? " " : a_flag_ ? ".\n" : "\n";
  for (const auto& item : printed_items(atoms)) text += item + item_end;
  if (values)
    for (const auto& e : *values) text += csp_item(e, a_flag_) + item_end;
  text += !tarnex_ ? "\n" : a_flag_ ? "%%endmodel\n" : "::endmodel\n";
  // The costs as clingo prints them, on the line after the answer set; the
  // listing read by tarnex has no place for them.
  if (!tarnex_ && !costs_.empty()) text += "Optimization:" + cost_text(costs_) + "\n";
  std::fputs(text.c_str(), out_);
}

// clingo's line for an optimum it has proven; the listing read by tarnex has
// no place for it.
void text_sink::optimum(int, const std::vector<long long>&) {
  if (!tarnex_) std::fputs("OPTIMUM FOUND\n", out_);
}

void text_sink::verdict(bool found, int models) {
  if (tarnex_) {
    // tarnex reads a listing without answer sets from this line.
    if (models == 0) std::fputs(a_flag_ ? "%*** no models found.\n" : "*** no models found.\n", out_);
  } else if (shows_verdict_) {
    std::fputs(found ? "True\n" : "False\n", out_);
  }
}
