#include "asp/answer_set_source.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <cstdio>
#include <sstream>

#include "asp/asp_solver.h"
#include "asp/cmodels_adaptor.h"
#include "asp/denials.h"
#include "asp/projection.h"
#include "asp/ranked_solver.h"
#include "asp/streamed_solver.h"
#include "util/files.h"
#include "util/run_error.h"

namespace {

// One solver run per answer set, on the denials so far merged in front of
// the ground program: for solvers that cannot be asked for all answer sets,
// and where a search state is saved or resumed inside the constraint
// solutions of an answer set. In a program that optimizes each step gives
// the best answer set left.
class solver_per_step : public answer_set_source {
 public:
  solver_per_step(const cmdline_params& p, const std::string& PARSED,
                  const std::string& PREV_ASP_MODELS, const std::string& ASP_MOD,
                  const std::string& TFILE1)
      : p_(p), PARSED_(PARSED), PREV_(PREV_ASP_MODELS), ASP_MOD_(ASP_MOD), TFILE1_(TFILE1) {}

  bool next(std::vector<std::string>& atoms) override {
    merge_files(PREV_, PARSED_, TFILE1_);
    return call_basic_solver(p_, TFILE1_, ASP_MOD_, atoms, &said_);
  }
  // The costs printed for the answer set taken, the last one of the output.
  cost_vector costs() const override {
    return said_.costs_of == said_.answer_sets ? said_.costs : cost_vector();
  }
  bool best_of_those_left() const override { return said_.satisfiable == "OPTIMUM FOUND"; }
  void exclude(const std::vector<std::string>& atoms, bool full_model) override {
    append_denial(atoms, PARSED_, PREV_, full_model, p_.pure);
  }
  void exclude_core(const atom_literals& core) override {
    output_file out(PREV_, output_file::append);
    out.put(denial_line(core_denial(PARSED_, core)));
    out.close();
  }

 private:
  cmdline_params p_;
  std::string PARSED_, PREV_, ASP_MOD_, TFILE1_;
  solver_output_summary said_;  // of the last step
};

// The linked solver: the ground program is loaded once (with the denials of
// a loaded search state) and enumerated in one search; denials beyond the
// answer sets dealt with become clauses of that search. Where a
// search state is saved or resumed inside the constraint solutions of an
// answer set, each step loads the program with the denials so far again
// instead: a resumed run starts with the first answer set of that program,
// which must be the one the saving run was at.
class linked_solver : public answer_set_source {
 public:
  linked_solver(const cmdline_params& p, const std::string& PARSED,
                const std::string& PREV_ASP_MODELS, const std::string& TFILE1, bool per_step)
      : p_(p),
        PARSED_(PARSED),
        PREV_(PREV_ASP_MODELS),
        TFILE1_(TFILE1),
        held_(PREV_ASP_MODELS),
        per_step_(per_step) {}

  bool next(std::vector<std::string>& atoms) override {
    if (!loaded_ || per_step_) {
      merge_files(PREV_, PARSED_, TFILE1_);
      if (loaded_) reload_cmodels();
      loaded_ = true;
    }
    bool found = call_cmodels(TFILE1_, atoms);
    last_ = found ? atoms : std::vector<std::string>();
    return found;
  }
  void exclude(const std::vector<std::string>& atoms, bool full_model) override {
    // Under a projection the denial speaks of the projected atoms (and the
    // constraint part) only, not of every atom the solver gave; an answer
    // set other than the last one given (several are dealt with side by
    // side) is excluded by its atoms too.
    bool projects = program_projects(PARSED_);
    if (projects || atoms != last_) {
      denial_body d = answer_set_denial(PARSED_, atoms, full_model, p_.pure);
      if (!per_step_ && !(full_model && !projects && cmodels_repeats_no_answer_set()))
        add_denial_cmodels(d);
      if (keeps_denials()) keep(d);
      return;
    }
    // The search itself never returns an answer set with the same named
    // atoms again.
    if (!per_step_ && !(full_model && cmodels_repeats_no_answer_set()))
      append_denial_cmodels(PARSED_, full_model);
    if (keeps_denials()) keep(answer_set_denial(PARSED_, atoms, full_model));
  }
  void exclude_core(const atom_literals& core) override {
    denial_body d = core_denial(PARSED_, core);
    if (!per_step_) add_denial_cmodels(d);
    if (keeps_denials()) keep(d);
  }
  void write_denials() override { held_.write(); }
  cost_vector costs() const override { return cmodels_costs(); }
  // A program that optimizes is searched for its best answer set left at
  // each step.
  bool best_of_those_left() const override { return !cmodels_costs().empty(); }

 private:
  // The denials file gets the lines for a saved search state, and for the
  // next step's load.
  bool keeps_denials() const { return p_.save_search_state || per_step_; }
  // Holds the line; a step that loads the program again needs it at once.
  void keep(const denial_body& d) {
    held_.add(d);
    if (per_step_) held_.write();
  }

  cmdline_params p_;
  std::string PARSED_, PREV_, TFILE1_;
  std::vector<std::string> last_;  // the atoms of the answer set given last
  held_denials held_;
  bool per_step_;
  bool loaded_ = false;
};

bool is_count(const std::string& w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

bool solver_streams_answer_sets(const std::string& SOLVER) {
  // A plain command line: no shell syntax that " -n 0" could fall into.
  for (unsigned char c : SOLVER)
    if (!std::isalnum(c) && !std::strchr(" _./=,:+-", c)) return false;
  std::istringstream in(SOLVER);
  std::string program;
  if (!(in >> program)) return false;
  if (program.substr(program.rfind('/') + 1) != "clasp") return false;
  // Options that count answer sets themselves or change what is enumerated.
  for (std::string w; in >> w;) {
    // Threads ("-t 4") leave the enumeration as it is.
    if (w == "-t") {
      std::string n;
      if (!(in >> n) || !is_count(n)) return false;
      continue;
    }
    if (is_count(w) || w.compare(0, 2, "-n") == 0 || w.compare(0, 8, "--models") == 0 ||
        w.compare(0, 2, "-e") == 0 || w.compare(0, 11, "--enum-mode") == 0 ||
        w.compare(0, 10, "--opt-mode") == 0 || w.compare(0, 9, "--project") == 0)
      return false;
  }
  return true;
}

std::unique_ptr<answer_set_source> open_answer_set_source(const cmdline_params& p,
                                                          answer_set_source_kind kind,
                                                          bool solver_projects,
                                                          const std::string& PARSED,
                                                          const std::string& PREV_ASP_MODELS,
                                                          const std::string& ASP_MOD,
                                                          const std::string& TFILE1) {
  set_cmodels_threads(p.threads);
  switch (kind) {
    case answer_set_source_kind::linked:
    case answer_set_source_kind::linked_per_step:
      return std::make_unique<linked_solver>(p, PARSED, PREV_ASP_MODELS, TFILE1,
                                             kind == answer_set_source_kind::linked_per_step);
    case answer_set_source_kind::linked_ranked:
      return std::make_unique<ranked_solver>(p, PARSED, PREV_ASP_MODELS,
                                             linked_ranking(PARSED, PREV_ASP_MODELS, TFILE1));
    case answer_set_source_kind::streamed:
      return std::make_unique<streamed_solver>(p, PARSED, PREV_ASP_MODELS,
                                               p.save_search_state || !p.pure,
                                               solver_projects ? "-n 0 --project" : "-n 0");
    case answer_set_source_kind::ranked:
      return std::make_unique<ranked_solver>(p, PARSED, PREV_ASP_MODELS,
                                             external_ranking(p, PARSED, PREV_ASP_MODELS));
    case answer_set_source_kind::per_step:
      return std::make_unique<solver_per_step>(p, PARSED, PREV_ASP_MODELS, ASP_MOD, TFILE1);
    case answer_set_source_kind::one_pipeline: break;
  }
  throw run_error(run_error_kind::internal,
                  "***INTERNAL ERROR: no answer-set source for the shortcut's pipeline", 1);
}
