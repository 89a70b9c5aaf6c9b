#include "output/text_sink.h"

#include "output/csp_output.h"
#include "output/shown_items.h"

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
  std::fputs(text.c_str(), out_);
}

void text_sink::verdict(bool found, int models) {
  if (tarnex_) {
    // tarnex reads a listing without answer sets from this line.
    if (models == 0) std::fputs(a_flag_ ? "%*** no models found.\n" : "*** no models found.\n", out_);
  } else if (shows_verdict_) {
    std::fputs(found ? "True\n" : "False\n", out_);
  }
}

// Messages are shown as they come (sorvane's lines while it runs, next to
// what goes to standard error).
void text_sink::message(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

void text_sink::encoding(int number, const std::string& program) {
  message(encoding_text(number, program));
}
