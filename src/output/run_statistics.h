// What a run did, for --stats: the answer sets and constraint problems it
// dealt with, the programs it started, and where its time went.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct run_statistics {
  int answer_sets = 0;          // answer sets the solver gave
  int constraint_problems = 0;  // constraint problems solved (or found without solution)
  int infeasible = 0;           // of those, the ones without a solution
  int cores = 0;                // infeasible cores found in them
  // Each program started, with how often (the grounder, the solver, the
  // translator, the Prolog system, ...).
  std::vector<std::pair<std::string, int>> processes;
  // Seconds of wall-clock time by stage. Where grounder and solver run in
  // one pipeline, its time counts as answer-set search.
  double grounding = 0, search = 0, translation = 0, constraint_solving = 0;
  double total = 0;  // wall-clock seconds of the run
  double cpu = 0;    // CPU seconds of the run and the programs it waited for
};
