#include "output/text_sink.h"

#include <string>

#include "output/constraint_objective.h"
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
  for_each_printed_item(atoms, [&](const std::string& item) {
    text += item;
    text += item_end;
  });
  if (values)
    for (const auto& e : *values) text += csp_item(e, a_flag_) + item_end;
  text += !tarnex_ ? "\n" : a_flag_ ? "%%endmodel\n" : "::endmodel\n";
  // The costs as clingo prints them, on the line after the answer set; the
  // listing read by tarnex has no place for them.
  if (!tarnex_ && !costs_.empty()) text += "Optimization:" + cost_text(costs_) + "\n";
  // The optimal value of the constraint part's objectives, on a line of its
  // own that no line of clingo's output begins with.
  if (!tarnex_ && values) {
    std::string optimum;
    for (const objective_value& v : constraint_objectives(atoms, *values)) optimum += " " + v.text;
    if (!optimum.empty()) text += "Constraint optimum:" + optimum + "\n";
  }
  std::fputs(text.c_str(), out_);
}

// clingo's line for an optimum it has proven; the listing read by tarnex has
// no place for it.
void text_sink::optimum(int, const std::vector<long long>&) {
  if (!tarnex_) std::fputs("OPTIMUM FOUND\n", out_);
}

// After the verdict, in the layout of clingo's summary: one "Name : value"
// line each.
void text_sink::statistics(const run_statistics& st) {
  char line[256];
  std::string text = "\n";
  text += "Answer sets  : " + std::to_string(st.answer_sets) + "\n";
  text += "Constraint problems : " + std::to_string(st.constraint_problems) + " (infeasible: " +
          std::to_string(st.infeasible) + ", cores: " + std::to_string(st.cores) + ")\n";
  int started = 0;
  std::string each;
  for (const auto& [name, n] : st.processes) {
    started += n;
    each += (each.empty() ? "" : ", ") + name + " " + std::to_string(n);
  }
  text += "Processes    : " + std::to_string(started) + (each.empty() ? "" : " (" + each + ")") + "\n";
  std::snprintf(line, sizeof line,
                "Time         : %.3fs (Grounding: %.3fs Answer-set search: %.3fs Translation: %.3fs "
                "Constraint solving: %.3fs)\nCPU Time     : %.3fs\n",
                st.total, st.grounding, st.search, st.translation, st.constraint_solving, st.cpu);
  text += line;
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
