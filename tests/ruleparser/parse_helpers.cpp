/*
 * Runs the rule parser over test texts saved as scratch files and turns the results into strings
 * that tests can compare. parse_text forgets earlier signatures and hands over to parse_files,
 * which writes file1.lp and onward, parses them in order, keeps the error lines and lists each
 * rule. shape and printed render trees and programs, and exactly builds an anchored regular
 * expression.
 */
#include "parse_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>

parsed parse_files(const ztest::scratch_dir& dir, const std::vector<std::string>& texts) {
  std::vector<std::string> names;
  for (size_t k = 0; k < texts.size(); ++k)
    names.push_back(dir.write("file" + std::to_string(k + 1) + ".lp", texts[k]));
  std::vector<const char*> files;
  for (const std::string& n : names) files.push_back(n.c_str());
  parsed p;
  p.program = parse_program(static_cast<int>(files.size()), files.data());
  p.out = parse_error_lines();
  // The program list's first cell holds no rule, so collection starts at its next cell.
  for (const node* n = p.program->next.get(); n; n = n->next.get()) p.rules.push_back(n->data.get());
  return p;
}

parsed parse_text(const std::string& text) {
  reset_signatures();
  ztest::scratch_dir dir;
  return parse_files(dir, {text});
}

std::string shape(const item* a) {
  std::string s;
  if (a->default_negation) s += "not ";
  if (a->strong_negation) s += "-";
  s += a->relation;
  if (a->arity() > 0) {
    s += "(";
    for (int k = 0; k < a->arity(); ++k) s += (k ? "," : "") + shape(a->args[k].get());
    s += ")";
  }
  return s;
}

std::string printed(const node* program) {
  char* text = nullptr;
  size_t size = 0;
  FILE* fp = open_memstream(&text, &size);
  output_program_to_file(program, fp);
  // fclose must come before text and size are read, because open_memstream sets them only on flush
  // or close. The buffer belongs to the caller and is released with free.
  fclose(fp);
  std::string result(text, size);
  free(text);
  return result;
}

std::string exactly(const std::string& text) {
  std::string re = "^";
  for (char c : text) {
    // Each regular-expression metacharacter gets a backslash, so "a.b" becomes ^a\.b$.
    if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) re += '\\';
    re += c;
  }
  return re + "$";
}
