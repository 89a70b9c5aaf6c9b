// Parsing program texts in tests, and a compact rendering of trees.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ruleparser/parser.h"
#include "support/run.h"

struct parsed {
  std::unique_ptr<node> program;
  std::vector<const rule*> rules;
  std::string out;  // the parser's error lines
};

// Parses the texts as files named file1.lp, file2.lp, ... in `dir`, in order.
parsed parse_files(const ztest::scratch_dir& dir, const std::vector<std::string>& texts);
// Parses one text with signatures of earlier tests forgotten.
parsed parse_text(const std::string& text);

// The tree with every node as relation(args...); "not " and "-" mark the
// negation flags, and "{...}" texts of aggregates show as written.
std::string shape(const item* a);

// The printed form of the program or rule.
std::string printed(const node* program);

// A regular expression that matches exactly `text` (for death tests).
std::string exactly(const std::string& text);
