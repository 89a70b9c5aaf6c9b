// The calls of the solver: one process per call, or, for a solver that
// serves runs ("--serving-solver"), one process started at the first call
// that carries out all of them, so that what it starts once (zivor itself,
// its Prolog session) is not started again at every round of the search.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sorvane/options.h"
#include "util/phpemu.h"

namespace sorvane {

class solver_calls {
 public:
  explicit solver_calls(const options& o);
  ~solver_calls();  // ends a serving solver and waits for it

  // Runs the solver with these arguments (the ground file last), its
  // standard output into output_file; returns its exit status.
  int call(const std::vector<std::string>& args, const std::string& output_file);

 private:
  // Whether calls go to one serving process. Not under a CPU-time budget:
  // the budget is measured over the processes that have ended, so each
  // call gets a process that ends with it.
  bool served() const;
  int call_served(const std::vector<std::string>& args, const std::string& output_file);

  const options& o_;
  std::unique_ptr<phpemu::session> server_;
};

}  // namespace sorvane
