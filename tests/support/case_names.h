// Readable names for the cases of parameterised tests, so that a failing
// case, or one to run alone (ctest -R), can be told by its name.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <string>

namespace ztest {

// The case's number, then its text with each run of characters other than
// letters and digits as one "_", cut at 40: "3_a_b_c" for "a :- b, c.". The
// number keeps the names apart where two texts differ only in punctuation.
inline std::string case_name(size_t index, const std::string& text) {
  std::string name = std::to_string(index) + "_";
  for (char c : text) {
    if (name.size() >= 40) break;
    if (std::isalnum(static_cast<unsigned char>(c)))
      name += c;
    else if (name.back() != '_')
      name += '_';
  }
  if (name.back() == '_') name.pop_back();
  return name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P that names each case by
// case_name of its number and of text_of(its parameter).
template <class TextOf>
auto named_by(TextOf text_of) {
  return [text_of](const auto& info) { return case_name(info.index, text_of(info.param)); };
}

}  // namespace ztest
