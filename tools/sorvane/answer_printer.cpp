/*
 * Turns the items of an answer into text and prints them on standard output. print_answer styles
 * each item with styled_item and frames the answer according to the style, and print_end_of_run
 * writes the closing line. Each function flushes after printing.
 */
#include "sorvane/answer_printer.h"

#include <cstdio>

#include "util/prolog_syntax.h"

namespace sorvane {

namespace {

bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

// Position of the comma that separates name and value in "cspeq(N,V)": the
// first one outside parentheses and strings.
size_t value_comma(const std::string& inner) {
  // Parentheses raise depth, and each double quote toggles in_string. In "f(a,b),3" the comma at
  // index 6 is found, while the one inside f(...) is passed over.
  int depth = 0;
  bool in_string = false;
  for (size_t i = 0; i < inner.size(); ++i) {
    char c = inner[i];
    if (c == '"') in_string = !in_string;
    if (in_string) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

std::string styled_item(const output_style& style, const std::string& item) {
  std::string text = item;
  if (!style.aflag && !item.empty() && item.back() == ')') {
    if (starts_with(item, "cspeq(")) {
      // Drops "cspeq(" (6 characters) and the final ")": "cspeq(x,3)" gives inner "x,3" and the
      // text "x=3". Without such a comma the item stays unchanged.
      std::string inner = item.substr(6, item.size() - 7);
      size_t comma = value_comma(inner);
      if (comma != std::string::npos)
        text = inner.substr(0, comma) + "=" + inner.substr(comma + 1);
    } else if (starts_with(item, "cspineq(")) {
      text = terms::answer_set_text_as_user_text(item.substr(8, item.size() - 9));
    }
  }
  // Only "--tarnex -a" prints items as facts, so only that style adds the final period.
  if (style.tarnex && style.aflag) text += ".";
  return text;
}

void print_answer(const output_style& style, const std::vector<std::string>& items, int number) {
  if (style.tarnex) {
    for (const auto& item : items) std::printf("%s\n", styled_item(style, item).c_str());
    std::printf("%s\n", style.aflag ? "%%endmodel" : "::endmodel");
  } else {
    std::printf("Answer: %d\nStable Model: ", number);
    for (const auto& item : items) std::printf("%s ", styled_item(style, item).c_str());
    std::printf("\n");
  }
  std::fflush(stdout);
}

void print_end_of_run(const output_style& style, int printed, bool limit_reached) {
  if (style.tarnex) {
    if (printed == 0) std::printf("%s\n", style.aflag ? "%*** no models found." : "*** no models found.");
  } else {
    std::printf("%s\n", limit_reached ? "True" : "False");
  }
  std::fflush(stdout);
}

}  // namespace sorvane
