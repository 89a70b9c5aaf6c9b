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
  json_document::add_witness(witness_object(w));
}

// The document is closed with the verdict at the end of the run.
void json_sink::verdict(bool found, int models) { json_document::set_verdict(found, models); }

// Messages and encodings are no part of the document's answers: they are
// its "Messages", and the first line of a failed run's report its "Error".
void json_sink::message(const std::string& text) { json_document::add_message(text); }

void json_sink::encoding(int number, const std::string& program) {
  message(encoding_text(number, program));
}
