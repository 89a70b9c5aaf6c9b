/*
 * Turns the sink calls of a --outf=2 run into parts of the JSON document. Each solution becomes a
 * witness object that is written at once. The optimum and the statistics are handed over as JSON
 * text for the document to place at its end, and messages and encodings go to the document's
 * messages instead of standard output. The sink keeps no state beyond the costs set on the base
 * class, and each witness copies those, so set_costs must come before the solution it belongs to.
 */
#include "output/json_sink.h"

#include <cstdio>
#include <string>

#include "output/constraint_objective.h"
#include "output/csp_output.h"
#include "output/json_document.h"
#include "output/json_witness.h"
#include "output/shown_items.h"

// The solution number is not used, because a witness's place in the document orders it. A non-null
// values marks the constraint part as solved, so Assignment and Constraints appear even when they
// are empty.
void json_sink::solution(int /*number*/, const std::vector<std::string>& atoms,
                         const std::vector<result_element>* values) {
  json_witness w;
  w.value = printed_items(atoms);
  if (values) {
    w.constraint_part = true;
    for (const auto& e : *values) add_to_witness(w, e);
  }
  // These are the costs from the last set_costs call; they are empty for a program that does not
  // optimize, and then witness_object writes no "Costs".
  w.costs = costs_;
  if (values) w.objectives = constraint_objectives(atoms, *values);
  json_document::add_witness(witness_object(w));
}

void json_sink::optimum(int optimal, const std::vector<long long>& best) {
  // The costs array is indented by four blanks, the depth at which the document places it.
  json_document::set_optimum(optimal, costs_array(best, "    "));
}

void json_sink::statistics(const run_statistics& st) {
  // Each time is printed with three decimals, so 1.5 seconds becomes 1.500.
  char times[256];
  std::snprintf(times, sizeof times,
                "    \"Time\": {\n      \"Total\": %.3f,\n      \"Grounding\": %.3f,\n"
                "      \"Search\": %.3f,\n      \"Translation\": %.3f,\n"
                "      \"Constraint solving\": %.3f,\n      \"CPU\": %.3f\n    }",
                st.total, st.grounding, st.search, st.translation, st.constraint_solving, st.cpu);
  // The counters and keys are indented for an object nested two levels deep in the document.
  std::string text = "{\n    \"Answer sets\": " + std::to_string(st.answer_sets) +
                     ",\n    \"Constraint problems\": " + std::to_string(st.constraint_problems) +
                     ",\n    \"Infeasible\": " + std::to_string(st.infeasible) +
                     ",\n    \"Cores\": " + std::to_string(st.cores) + ",\n    \"Processes\": {";
  // Process names are quoted as JSON strings; each pair goes on its own line, with a comma before
  // every pair but the first.
  for (size_t i = 0; i < st.processes.size(); ++i)
    text += std::string(i ? "," : "") + "\n      " + json_document::quoted(st.processes[i].first) +
            ": " + std::to_string(st.processes[i].second);
  // An empty Processes stays "{}" on one line; a filled one closes on a line of its own.
  text += st.processes.empty() ? "},\n" : "\n    },\n";
  // Time comes last, and the Stats object closes at two blanks of indent.
  text += std::string(times) + "\n  }";
  json_document::set_stats(text);
}

// The document is closed with the verdict at the end of the run.
void json_sink::verdict(bool found, int models) { json_document::set_verdict(found, models); }

// Messages and encodings are no part of the document's answers: they are
// its "Messages", and the first line of a failed run's report its "Error".
void json_sink::message(const std::string& text) { json_document::add_message(text); }

// The encoding text is the heading plus the program file's text; it goes through message, so it
// lands in the document's Messages.
void json_sink::encoding(int number, const std::string& program) {
  message(encoding_text(number, program));
}
