// Reader of answer-set solver output: finds the lines that carry answer sets
// and prints their atoms, as a numbered listing or one atom per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Prints the atoms of every answer set read from fpi (to its end) on standard
// output; true when at least one answer set was found.
bool tarnex(FILE* fpi, bool one_per_line, bool A_prolog_like, int MODEL_NUM);
// The same with the atoms printed on out.
bool tarnex_to(FILE* fpi, FILE* out, bool one_per_line, bool A_prolog_like, int MODEL_NUM);
// Reads fpi to its end like tarnex, printing nothing; atoms receives the atoms
// of the last answer set in it (a solver that optimizes prints the improving
// ones before the best). True when it holds an answer set.
bool read_last_answer_set(FILE* fpi, std::vector<std::string>& atoms);

// Reads the answer sets of a solver's output one at a time, as the solver
// prints them (from a pipe, say), with the same forms and form lock as tarnex.
class answer_set_reader {
 public:
  explicit answer_set_reader(FILE* in);
  // The atoms of the next answer set; false at the end of the input.
  bool next(std::vector<std::string>& atoms);

  struct state {
    bool prev_line_was_answer_num = false;
    int type = 0;  // the form locked by the first answer set, 0 for none yet
  };

 private:
  FILE* in_;
  std::vector<char> buf_;
  state state_;
};

bool is_answer_line(const char* l);
bool is_smodels_model(const char* l);
bool is_dlv_model(const char* l);
bool is_cmodels_model(const char* l);
// Classifies l into the forms 1..4; locks the first form found in *type.
bool is_model(const char* l, bool prev_line_was_answer_num, int* type);
// Removes trailing line feeds and carriage returns; true if any was removed.
bool trimNewLines(char* line);
