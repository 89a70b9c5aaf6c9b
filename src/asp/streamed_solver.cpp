#include "asp/streamed_solver.h"

#include <csignal>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "asp/asp_solver.h"
#include "asp/atom_names.h"
#include "asp/solver_output_check.h"
#include "util/files.h"
#include "util/tool_status.h"

streamed_solver::streamed_solver(const cmdline_params& p, std::string PARSED,
                                 std::string PREV_ASP_MODELS, bool record_denials,
                                 std::string enumeration)
    : p_(p),
      PARSED_(std::move(PARSED)),
      PREV_ASP_MODELS_(std::move(PREV_ASP_MODELS)),
      record_denials_(record_denials),
      enumeration_(std::move(enumeration)),
      held_(PREV_ASP_MODELS_) {}

// The solver reads the denials followed by the ground program. It lists
// answer sets by their named atoms, each once: answer sets that differ only
// in atoms without a name look the same, and one denial excludes them all.
void streamed_solver::start() {
  hold_printed();
  held_.write();
  run_ = std::make_unique<phpemu::streamed_pipeline>(std::vector<std::string>{
      "cat \"" + PREV_ASP_MODELS_ + "\" \"" + PARSED_ + "\"", p_.SOLVER + " " + enumeration_});
  reader_ = std::make_unique<answer_set_reader>(run_->out());
}

// The solver's output has ended, or holds an answer set cut short: it must
// have finished its search, and its output must agree with how it ended, or
// what it printed is no reason to say that no answer set is left. Returns
// only when all is well, which a cut answer set never is.
void streamed_solver::finish() {
  said_ = reader_->summary();
  const solver_output_summary& said = said_;
  bool output_ended = std::feof(run_->out()) || std::ferror(run_->out());
  reader_.reset();
  exhausted_ = true;
  if (!output_ended) {
    // Cut inside its output: what follows is not read, nor waited for.
    run_->stop();
    run_.reset();
    check_answer_sets_whole(solver_name(p_), said);
  }
  std::vector<int> status = run_->finish();
  run_.reset();
  if (!solver_succeeded(status[1])) tool_failed(solver_name(p_), status[1]);
  if (phpemu::signal_of_status(status[0]) == SIGPIPE)
    throw std::runtime_error("***Error while executing " + solver_name(p_) +
                             ": it ended before it had read the whole ground program. Aborting.");
  if (status[0] != 0) open_err(PARSED_);
  check_solver_output(solver_name(p_), status[1], said);
}

bool streamed_solver::next(std::vector<std::string>& atoms) {
  if (exhausted_) return false;
  if (!run_) start();
  for (;;) {
    if (!reader_->next(atoms)) {
      finish();
      return false;
    }
    if (reader_->summary().cut) finish();  // raises the solver's error
    if (!passed_over(atoms)) return true;
  }
}

bool streamed_solver::passed_over(const std::vector<std::string>& atoms) const {
  return excluded_by(excluded_, PARSED_, atoms);
}

void streamed_solver::pass_over(denial_body d) {
  if (record_denials_) {
    hold_printed();  // the denials in the order of the answer sets
    held_.add(d);
  }
  excluded_.push_back(std::move(d));
}

void streamed_solver::hold_printed() {
  for (const auto& atoms : printed_) held_.add(answer_set_denial(PARSED_, atoms, true));
  printed_.clear();
  printed_size_ = 0;
}

void streamed_solver::exclude(const std::vector<std::string>& atoms, bool full_model) {
  if (!full_model) {
    pass_over(answer_set_denial(PARSED_, atoms, false));
  } else if (record_denials_) {
    printed_.push_back(atoms);
    for (const auto& a : atoms) printed_size_ += a.size();
    if (printed_size_ > (1u << 20)) hold_printed();
  }
}

void streamed_solver::write_denials() {
  hold_printed();
  held_.write();
}

// A core can exclude answer sets of many other constraint parts: rather than
// read and pass over all of them, the solver starts again with the denials.
void streamed_solver::exclude_core(const atom_literals& core) {
  pass_over(core_denial(PARSED_, core));
  // Without the denials of what was printed a new run could repeat it.
  if (!record_denials_ || !run_ || exhausted_) return;
  reader_.reset();
  run_->stop();
  run_.reset();
}
