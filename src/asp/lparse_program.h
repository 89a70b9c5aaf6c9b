// A ground program in the lparse/smodels numeric format, as read from its
// text: the rules section, the highest atom number used anywhere, and the
// compute statements. Names of the symbol table are not kept (the name table
// of atom_names.h reads them itself).
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// The largest atom number read: the linked solver's denial literals 2a and
// 2a + 1 must fit an int.
constexpr int LPARSE_MAX_ATOM = (INT_MAX - 1) / 2;

enum class lparse_rule_type {
  basic = 1,        // h :- body.
  constraint = 2,   // h :- bound { body }.
  choice = 3,       // { h1, ..., hk } :- body.
  weight = 5,       // h :- bound [ body = weights ].
  minimize = 6,     // minimize [ body = weights ].
  disjunctive = 8,  // h1 | ... | hk :- body.
};

struct lparse_rule {
  lparse_rule_type type;
  std::vector<int> heads;    // empty for minimize
  int bound = 0;             // constraint and weight rules
  std::vector<int> neg;      // atoms of the body under "not"
  std::vector<int> pos;      // atoms of the body
  std::vector<int> weights;  // weight and minimize rules: neg's weights, then pos's
};

struct lparse_program {
  std::vector<lparse_rule> rules;  // in file order
  std::vector<int> must_be_true;   // compute statement B+
  std::vector<int> must_be_false;  // compute statement B-
  // Every atom number of the rules, the symbol table and the compute
  // statement, increasing, each once. Atom numbers need not be dense, so
  // nothing is sized by the highest one.
  std::vector<int> atoms;
  bool has_compute = false;  // the compute statement is there
  size_t compute_offset = 0;  // where it begins in the text
};

// Reads the whole stream. Raises std::runtime_error naming the line of the
// first malformed item (an atom number outside 1..LPARSE_MAX_ATOM, a symbol
// table line without its name, ...); the symbol table and compute statements
// may be absent.
lparse_program read_lparse_program(FILE* in);
// The same on a text.
lparse_program read_lparse_program(const std::string& text);
