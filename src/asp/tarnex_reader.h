// Reader of answer-set solver output: finds the lines that carry answer sets
// and prints their atoms, as a numbered listing or one atom per line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// What a text of solver output says besides the atoms of its answer sets,
// so that a text that contradicts itself, or was cut off, is not taken for
// a verdict.
struct solver_output_summary {
  int answer_sets = 0;
  // The status lines of the clasp family.
  std::string satisfiable;     // "SATISFIABLE" or "OPTIMUM FOUND", when printed
  bool unsatisfiable = false;  // "UNSATISFIABLE"
  bool unknown = false;        // "UNKNOWN": the search did not finish
  // The numbers of the last "Optimization:" line (the costs of an answer
  // set, highest priority first), and the number of answer sets read when
  // it came: the costs belong to that answer set. 0 before any such line.
  std::vector<long long> costs;
  int costs_of = 0;
  // An answer set was cut short: its line ends inside an atom (with a
  // parenthesis or a string open, or a DLV-form list without its "}"), or
  // the text ends in it without its line feed, or after an "Answer:" line
  // without the answer set it announces. cut_at holds the end of that line
  // (its last atom, or the "Answer:" line).
  bool cut = false;
  std::string cut_at;
};

// Prints the atoms of every answer set read from fpi (to its end) on out;
// true when at least one answer set was found.
bool tarnex_to(FILE* fpi, FILE* out, bool one_per_line, bool A_prolog_like, int MODEL_NUM);
// Reads fpi to its end like tarnex, printing nothing; atoms receives the atoms
// of the last answer set in it (a solver that optimizes prints the improving
// ones before the best). True when it holds an answer set. summary, when
// given, receives what the whole text says.
bool read_last_answer_set(FILE* fpi, std::vector<std::string>& atoms,
                          solver_output_summary* summary = nullptr);

// Reads the answer sets of a solver's output one at a time, as the solver
// prints them (from a pipe, say), with the same forms and form lock as tarnex.
class answer_set_reader {
 public:
  explicit answer_set_reader(FILE* in);
  // The atoms of the next answer set; false at the end of the input.
  bool next(std::vector<std::string>& atoms);
  // What the input said so far (all of it once next() returned false).
  const solver_output_summary& summary() const { return state_.summary; }

  struct state {
    bool prev_line_was_answer_num = false;
    int type = 0;  // the form locked by the first answer set, 0 for none yet
    std::string answer_line;  // the start of the last "Answer:" line
    solver_output_summary summary;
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
