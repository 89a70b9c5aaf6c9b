#include "asp/ranked_solver.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "asp/asp_solver.h"
#include "asp/cmodels_adaptor.h"
#include "asp/projection.h"
#include "asp/streamed_solver.h"
#include "util/files.h"

ranked_solver::ranked_solver(const cmdline_params& p, std::string PARSED,
                             std::string PREV_ASP_MODELS, enumeration run)
    : p_(p), PARSED_(std::move(PARSED)), run_(std::move(run)), held_(std::move(PREV_ASP_MODELS)) {}

std::string ranked_solver::key_of(const std::vector<std::string>& atoms) const {
  std::vector<const std::string*> shown;
  bool projects = program_projects(PARSED_);
  for (const auto& a : atoms)
    if (!projects || is_projected_atom(PARSED_, a)) shown.push_back(&a);
  std::sort(shown.begin(), shown.end(),
            [](const std::string* a, const std::string* b) { return *a < *b; });
  // Each name with its length: names may hold any byte.
  std::string key;
  for (const std::string* a : shown) key += std::to_string(a->size()) + ":" + *a;
  return key;
}

// The denials of everything dealt with so far go in front of the ground
// program of the run.
void ranked_solver::collect() {
  held_.write();
  ranked_answer_sets ranked(p_.NMODELS > 0 ? static_cast<size_t>(p_.NMODELS) : 0);
  run_([&](std::vector<std::string>& atoms, cost_vector cost) {
    ranked.offer(key_of(atoms), atoms, std::move(cost));
  });
  more_left_ = ranked.dropped();
  ranked_ = ranked.take_best_first(&ranked_costs_);
  at_ = 0;
  collected_ = true;
}

bool ranked_solver::next(std::vector<std::string>& atoms) {
  for (;;) {
    while (at_ < ranked_.size()) {
      cost_ = ranked_costs_[at_];
      atoms = std::move(ranked_[at_++]);
      if (!excluded_by(excluded_, PARSED_, atoms)) return true;
    }
    if (collected_ && !more_left_) return false;
    collect();
  }
}

// An answer set printed needs a denial only for a saved search state or a
// new run (which only a limit can call for): the answer sets of one run come
// once each.
void ranked_solver::exclude(const std::vector<std::string>& atoms, bool full_model) {
  if (full_model && !p_.save_search_state && p_.NMODELS <= 0) return;
  denial_body d = answer_set_denial(PARSED_, atoms, full_model, p_.pure);
  if (!full_model) excluded_.push_back(d);
  held_.add(d);
}

void ranked_solver::exclude_core(const atom_literals& core) {
  denial_body d = core_denial(PARSED_, core);
  excluded_.push_back(d);
  held_.add(d);
}

ranked_solver::enumeration external_ranking(const cmdline_params& p, const std::string& PARSED,
                                            const std::string& PREV_ASP_MODELS) {
  return [=](const ranked_solver::sink& sink) {
    // A bound no cost reaches: every answer set, and no warning from the
    // solver that an enumeration without one ignores the costs.
    streamed_solver run(p, PARSED, PREV_ASP_MODELS, false,
                        "-n 0 --opt-mode=enum,4611686018427387903");
    // The costs of an answer set follow it: each is handed on when the next
    // one (or the end) has been read.
    auto costs_of = [&](int n) {
      const solver_output_summary& said = run.said();
      if (said.costs_of != n)
        throw std::runtime_error("***Error while executing " + solver_name(p) +
                                 ": it printed no costs for an answer set. Aborting.");
      return said.costs;
    };
    std::vector<std::string> atoms, pending;
    int n = 0;
    while (run.next(atoms)) {
      if (n > 0) sink(pending, costs_of(n));
      pending.swap(atoms);
      ++n;
    }
    if (n > 0) sink(pending, costs_of(n));
  };
}

ranked_solver::enumeration linked_ranking(const std::string& PARSED,
                                          const std::string& PREV_ASP_MODELS,
                                          const std::string& TFILE1) {
  return [=](const ranked_solver::sink& sink) {
    merge_files(PREV_ASP_MODELS, PARSED, TFILE1);
    enumerate_cmodels_with_costs(TFILE1, sink);
  };
}
