// How the constraint solutions of the answer sets are found, as the run plan
// chose it: the constraint layer carries the choice out and decides nothing.
#pragma once

// Where the Prolog programs of the answer sets run.
enum class solution_runner {
  prolog_session,          // one long-lived Prolog process runs them one after another
  process_per_answer_set,  // a Prolog process for each answer set, for all its solutions
  process_per_solution,    // a Prolog process for each solution
};

struct solution_plan {
  solution_runner runner = solution_runner::prolog_session;
  // A run that finds no solution at all looks for a small infeasible part
  // of the constraints (a core).
  bool cores = true;
  // The session keeps the execution program, and each answer set's program
  // reaches it as text, translated in this process by the quick translator.
  bool programs_in_memory = false;
  // The solutions printed are recorded in a file, which the Prolog programs
  // load to pass over them: for a run per solution and for a saved or
  // loaded search state. Otherwise an answer set, its program and its
  // solutions pass through no file.
  bool solutions_recorded = true;

  // One Prolog run gives all the solutions of an answer set.
  bool streams() const { return runner != solution_runner::process_per_solution; }
};
