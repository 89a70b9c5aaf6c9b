// Where the solve loop's answer sets come from: one solver run that streams
// them, the linked solver, or a solver run per answer set on the ground
// program with the denials so far. Each one excludes what the loop is done
// with and keeps the denials file complete for a saved search state.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "asp/denials.h"
#include "asp/ranked_answer_sets.h"
#include "util/cmdline_params.h"

class answer_set_source {
 public:
  virtual ~answer_set_source() = default;
  // The atoms of the next answer set, as the solver shows them; false when
  // no answer set is left.
  virtual bool next(std::vector<std::string>& atoms) = 0;
  // The loop is done with the answer set of these atoms: with full_model it
  // is excluded whole (something of it was printed), otherwise with every
  // answer set of the same constraint part (its problem has no solution).
  virtual void exclude(const std::vector<std::string>& atoms, bool full_model) = 0;
  // Excludes every answer set that holds the true atoms of core and none of
  // its false ones (an infeasible part of a constraint problem with what
  // gives it its meaning): no answer set printed so far comes back.
  virtual void exclude_core(const atom_literals& core) = 0;
  // Writes the denial lines held back to the denials file.
  virtual void write_denials() {}
  // The costs of the answer set next() gave last, highest priority first;
  // empty when the program does not optimize or the solver told none.
  virtual cost_vector costs() const { return {}; }
  // Whether that answer set is known to be a best one of those left: the
  // source hands out the answer sets of a program that optimizes best first.
  virtual bool best_of_those_left() const { return false; }
};

// The kinds of source.
enum class answer_set_source_kind {
  // Grounder and solver in one pipeline for the one answer set wanted: the
  // shortcut road's, with no source object.
  one_pipeline,
  streamed,  // one run of the external solver that streams every answer set
  // One run of the external solver that streams every answer set with its
  // costs; they are handed out best first (a program that optimizes).
  ranked,
  per_step,  // a run of the external solver per answer set, with the denials so far
  linked,    // the linked solver, the program loaded once
  // The linked solver, the program with the denials so far loaded at each
  // step (a search state saved or resumed inside an answer set's solutions).
  linked_per_step,
  // The linked solver, every answer set enumerated once with its costs and
  // handed out best first (a program that optimizes).
  linked_ranked,
};

// The source of this kind (other than one_pipeline). The denials file
// PREV_ASP_MODELS holds the denials of a loaded search state; ASP_MOD and
// TFILE1 are work files. solver_projects: the streamed source has clasp
// project its answer sets on the shown atoms.
std::unique_ptr<answer_set_source> open_answer_set_source(const cmdline_params& p,
                                                          answer_set_source_kind kind,
                                                          bool solver_projects,
                                                          const std::string& PARSED,
                                                          const std::string& PREV_ASP_MODELS,
                                                          const std::string& ASP_MOD,
                                                          const std::string& TFILE1);

// Whether SOLVER is clasp given as a plain command whose options leave the
// number of answer sets and what is enumerated to us, so that
// " -n 0 --project" can be added: a solver of
// another kind may not take that option, and one that counts answer sets
// itself would refuse a second count.
bool solver_streams_answer_sets(const std::string& SOLVER);
