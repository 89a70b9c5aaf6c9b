#include "output/json_sink.h"

#include "output/csp_output.h"
#include "output/json_document.h"
#include "output/json_witness.h"
#include "output/shown_items.h"

void json_sink::solution(int /*number*/, const std::vector<std::string>& atoms,
                         const std::vector<result_element>* values) {
  json_witness w;
  w.value = printed_items(atoms);
  if (values) {
    w.constraint_part = true;
    for (const auto& e : *values) add_to_witness(w, e);
  }
  w.costs = costs_;
  json_document::add_witness(witness_object(w));
}

void json_sink::optimum(int optimal, const std::vector<long long>& best) {
  json_document::set_optimum(optimal, costs_array(best));
}

// The document is closed with the verdict at the end of the run.
void json_sink::verdict(bool found, int models) { json_document::set_verdict(found, models); }
