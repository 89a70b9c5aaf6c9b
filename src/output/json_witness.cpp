/*
 * Renders a json_witness as the text of one JSON object, indented as the document nests witnesses.
 * It also keeps one pending witness that output code fills step by step, until
 * write_pending_witness sends it to the document and resets it. A constraint value is written as a
 * JSON number only when its text already has JSON's number syntax and, for an integer, stays
 * within what a double holds exactly; every other value is quoted.
 */
#include "output/json_witness.h"

#include "output/json_document.h"
#include "util/phpemu.h"

namespace {

// Integers up to 2^53 - 1 in magnitude: what every JSON reader holds exactly.
bool exact_json_integer(const std::string& text) {
  // Leading zeros and a plus sign fail the pattern. The digits are compared as text, which matches
  // numeric order at equal length, so 9007199254740992 fails and any 15-digit integer passes.
  if (!phpemu::preg_match("^-?(0|[1-9][0-9]*)$", text)) return false;
  std::string digits = text[0] == '-' ? text.substr(1) : text;
  const std::string limit = "9007199254740991";
  return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
}

// A decimal with a fraction or an exponent (a real value) in JSON's syntax.
bool json_decimal(const std::string& text) {
  // A digit is needed on both sides of a point, so 1. and .5 stay strings, while 2.5, 1e10 and
  // 2.5E-3 become numbers.
  return phpemu::preg_match("^-?(0|[1-9][0-9]*)(\\.[0-9]+([eE][-+]?[0-9]+)?|[eE][-+]?[0-9]+)$",
                            text);
}

std::string json_value(const std::string& value) {
  // An integer past the limit, such as 9007199254740993, is quoted, so a reader cannot round it.
  return exact_json_integer(value) || json_decimal(value) ? value : json_document::quoted(value);
}

const char* const ITEM_INDENT = "            ";

}  // namespace

std::string costs_array(const std::vector<long long>& costs, const std::string& indent) {
  // For costs {2, 1} and indent "    " this gives "[\n      2, 1\n    ]"; with no costs, the
  // middle line holds only the blanks.
  std::string text = "[\n" + indent + "  ";
  for (size_t i = 0; i < costs.size(); ++i) text += (i ? ", " : "") + std::to_string(costs[i]);
  return text + "\n" + indent + "]";
}

std::string witness_object(const json_witness& w) {
  // An empty array or object closes on the same line ("[]" or "{}"); a filled one puts its items
  // at twelve blanks and its closing bracket at ten.
  std::string text = "        {\n          \"Value\": [";
  for (size_t i = 0; i < w.value.size(); ++i)
    text += (i ? ", " : std::string("\n") + ITEM_INDENT) + json_document::quoted(w.value[i]);
  text += w.value.empty() ? "]" : "\n          ]";
  if (w.constraint_part) {
    text += ",\n          \"Assignment\": {";
    for (size_t i = 0; i < w.assignment.size(); ++i)
      text += std::string(i ? ",\n" : "\n") + ITEM_INDENT +
              json_document::quoted(w.assignment[i].first) + ": " +
              json_value(w.assignment[i].second);
    text += w.assignment.empty() ? "}" : "\n          }";
    text += ",\n          \"Constraints\": [";
    for (size_t i = 0; i < w.constraints.size(); ++i)
      text += std::string(i ? ",\n" : "\n") + ITEM_INDENT + json_document::quoted(w.constraints[i]);
    text += w.constraints.empty() ? "]" : "\n          ]";
  }
  // Costs and Constraint optimum are left out when empty; an objective marked as a number is
  // written as it stands, and any other is quoted.
  if (!w.costs.empty()) text += ",\n          \"Costs\": " + costs_array(w.costs, "          ");
  if (!w.objectives.empty()) {
    text += ",\n          \"Constraint optimum\": [";
    for (size_t i = 0; i < w.objectives.size(); ++i)
      text += (i ? ", " : "") + (w.objectives[i].is_number
                                     ? w.objectives[i].text
                                     : json_document::quoted(w.objectives[i].text));
    text += "]";
  }
  return text + "\n        }";
}

json_witness& pending_witness() {
  // There is one witness for the whole process, made on first use.
  static json_witness w;
  return w;
}

void write_pending_witness() {
  json_document::add_witness(witness_object(pending_witness()));
  // The reset keeps values, costs and the constraint flag from carrying over to the next witness.
  pending_witness() = json_witness();
}
