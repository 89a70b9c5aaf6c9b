// Answer sets read from one run of the external solver as it finds them.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "asp/answer_set_source.h"
#include "asp/denials.h"
#include "asp/tarnex_reader.h"
#include "util/phpemu.h"

// The solver enumerates every answer set of the ground program with the
// denials so far ("SOLVER -n 0 --project", unless told otherwise); it is
// ended when no more are wanted. It never repeats an answer set, so what was
// printed needs no denial for it; an answer set excluded after the run began
// (its constraint part has no solution) is passed over when it comes. A
// denial over an infeasible core starts the solver anew, on the denials of
// everything dealt with so far.
class streamed_solver : public answer_set_source {
 public:
  // record_denials: keep the denial of every answer set dealt with (for a
  // saved search state, or for a new run after a core). enumeration: the
  // solver options that ask for every answer set.
  streamed_solver(const cmdline_params& p, std::string PARSED, std::string PREV_ASP_MODELS,
                  bool record_denials, std::string enumeration = "-n 0 --project");
  bool next(std::vector<std::string>& atoms) override;
  void exclude(const std::vector<std::string>& atoms, bool full_model) override;
  void exclude_core(const atom_literals& core) override;
  void write_denials() override;
  // What the solver's output said so far (all of it once next() returned
  // false).
  const solver_output_summary& said() const { return reader_ ? reader_->summary() : said_; }

 private:
  void start();
  void finish();
  bool passed_over(const std::vector<std::string>& atoms) const;
  void pass_over(denial_body d);
  void hold_printed();

  cmdline_params p_;
  std::string PARSED_;
  std::string PREV_ASP_MODELS_;
  bool record_denials_;
  std::string enumeration_;
  solver_output_summary said_;  // of the output read to its end
  held_denials held_;
  // The answer sets printed whose denials are not held yet: a denial names
  // every atom of the program, so it is made only when it is needed, or
  // when these take much memory.
  std::vector<std::vector<std::string>> printed_;
  size_t printed_size_ = 0;
  std::vector<denial_body> excluded_;  // denials added while the solver runs
  std::unique_ptr<phpemu::streamed_pipeline> run_;
  std::unique_ptr<answer_set_reader> reader_;
  bool exhausted_ = false;
};
