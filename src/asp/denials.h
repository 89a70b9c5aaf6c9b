// Denials that exclude answer sets already dealt with.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

// The body of a denial: atom numbers that must all be true (in answer-set
// order) and atom numbers that must all be false (increasing).
struct denial_body {
  std::vector<int> pos;
  std::vector<int> neg;
  // Whether the body holds in the answer set given by its atom numbers.
  bool holds_in(const std::unordered_set<int>& answer_set) const;
};

// The denial of the answer set with these atoms (PARSED is the ground program,
// for the name table): with full_model it excludes exactly this answer set
// (its atoms true, every other named atom false), otherwise every answer set
// with the same constraint part. In a program with #project directives,
// full_model excludes every answer set with the same projected atoms and,
// unless pure (the constraint part is not solved), the same constraint part.
// An atom outside the symbol table raises an error: the answer set could not
// be excluded.
denial_body answer_set_denial(const std::string& PARSED, const std::vector<std::string>& atoms,
                              bool full_model, bool pure = false);
// Atoms by name that a denial holds true and atoms that it holds false.
struct atom_literals {
  std::vector<std::string> true_atoms;
  std::vector<std::string> false_atoms;
};
// The denial that excludes every answer set holding all the true atoms and
// none of the false ones. A false atom that the ground program does not
// have is never true: it needs no literal.
denial_body core_denial(const std::string& PARSED, const atom_literals& core);

// Whether one of the denials holds in the answer set of these atoms (PARSED
// is the ground program, for the name table).
bool excluded_by(const std::vector<denial_body>& denials, const std::string& PARSED,
                 const std::vector<std::string>& atoms);

// "1 1 <total> <negative count> <negative atoms> <positive atoms>" and a line feed.
std::string denial_line(const denial_body& d);

// Appends the line of answer_set_denial to the denials file DEST.
void append_denial(const std::vector<std::string>& atoms, std::string PARSED, std::string DEST,
                   bool full_model, bool pure = false);

// Denial lines held back from the denials file DEST until written: a run that
// reads its answer sets from one solver run needs them only for a saved search
// state or a new solver run.
class held_denials {
 public:
  explicit held_denials(std::string DEST);
  void add(const denial_body& d);
  // Appends the lines held to DEST.
  void write();

 private:
  std::string DEST_;
  std::string held_;
};
