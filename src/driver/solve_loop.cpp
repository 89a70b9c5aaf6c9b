// The solve loop: one answer set per pass, its constraint solutions, a
// denial that keeps it from coming back; and the end-of-run report.
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "asp/answer_set_files.h"
#include "asp/answer_set_source.h"
#include "asp/asp_solver.h"
#include "asp/cost_offsets.h"
#include "asp/denials.h"
#include "asp/atom_names.h"
#include "asp/search_state.h"
#include "csp/cp_solver.h"
#include "csp/infeasible_core.h"
#include "csp/labeling_warnings.h"
#include "csp/result_lines.h"
#include "csp/session_pool.h"
#include "csp/translate.h"
#include "driver/run.h"
#include "driver/stage_timer.h"
#include "output/json_document.h"
#include "output/model_output.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/run_error.h"
#include "util/started_programs.h"

namespace {

bool more_wanted(const cmdline_params& p, const run_state& s) {
  return p.NMODELS == 0 || s.MODELS < p.NMODELS;
}

// Prints the solutions of the answer set of these atoms (also in ASP_MOD
// when the plan records solutions) whose constraint problem was translated
// into PL_TRANS or program_text; returns whether one was printed. When the
// problem has none, core may name the atoms of an infeasible part of it.
bool constraint_solutions(const cmdline_params& p, const run_plan& plan, const run_files& f,
                          const std::vector<std::string>& atoms,
                          const std::string& program_text, run_state& s, output_sink& out,
                          std::vector<std::string>& core) {
  if (!more_wanted(p, s)) return false;
  if (p.DEBUG_TIMES) std::cerr << "Before constraint solver: " << date() << std::endl;
  if (plan.use.value == answer_set_use::asp_only) {
    output_aset(out, f.ASP_MOD, s.MODELS);
    s.MODELS++;
    s.csp_state_valid = false;
    return false;
  }
  if (plan.use.value == answer_set_use::encodings) {
    out.encoding(s.MODELS + 1, f.PL_TRANS);
    s.MODELS++;
    s.csp_state_valid = false;
    return false;
  }
  bool some_solution_found = false;
  // Prints the solution, whose output is in CSP_MOD when the plan records
  // solutions and in solution otherwise; returns whether another one is
  // wanted.
  auto print_solution = [&](const std::string& solution) {
    if (plan.solutions_recorded.value) {
      output_extended_aset(out, f.ASP_MOD, f.CSP_MOD, s.MODELS);
      mark_solution_found(f.CSP_MOD, f.CP_SOLS);
    } else {
      std::vector<result_element> values = result_elements(solution);
      out.solution(s.MODELS + 1, atoms, &values);
    }
    some_solution_found = true;
    s.MODELS++;
    return more_wanted(p, s);
  };
  if (plan.solutions().streams()) {
    core = stream_cp_solutions(p, plan.solutions(),
                               plan.programs_in_memory.value ? program_text : f.PL_TRANS,
                               p.NMODELS == 0 ? 0 : p.NMODELS - s.MODELS, f.TFILE1, f.TFILE2,
                               f.CSP_MOD, print_solution, out);
    // Ended before the limit: the problem has no solution left.
    if (more_wanted(p, s)) s.csp_state_valid = false;
    return some_solution_found;
  }
  while (call_cp_solver(p, f.PL_TRANS, f.TFILE1, f.TFILE2, f.CSP_MOD, out)) {
    if (!print_solution(std::string())) return true;
    if (p.DEBUG_TIMES) std::cerr << "Before constraint solver: " << date() << std::endl;
  }
  s.csp_state_valid = false;
  return some_solution_found;
}

}  // namespace

namespace {

// Excludes what the loop is done with: an answer set whose constraint
// problem has no solution goes with every answer set that holds an
// infeasible core of it with the same meaning, when one was found. The
// ground program's atoms are read with the first core.
void exclude_answer_set(const run_files& f, answer_set_source& source,
                        std::optional<infeasible_cores>& cores,
                        const std::vector<std::string>& atoms, bool some_solution_found,
                        const std::vector<std::string>& core) {
  if (!some_solution_found && !core.empty()) {
    if (!cores) cores.emplace(named_atom_names(f.PARSED));
    if (auto denial = cores->denial(atoms, core)) {
      source.exclude_core(*denial);
      return;
    }
  }
  source.exclude(atoms, some_solution_found);
}

// Whether an answer set with these costs is printed: with --opt-mode=optN
// only an optimal one, and since answer sets come best first, none is left
// after one that is not. The first one must be known to be optimal.
bool wanted_for_its_costs(const cmdline_params& p, const run_state& s, const cost_vector& costs,
                          bool optimal) {
  if (!p.only_optimal || costs.empty() || optimal) return true;
  if (s.optimum.settled()) return false;
  throw run_error(run_error_kind::failure,
                  p.load_search_state
                      ? "***--opt-mode=optN cannot tell the optimal answer sets of a resumed "
                        "search. Aborting."
                      : "***" + solver_name(p) +
                            " did not say whether its answer set is optimal, which "
                            "--opt-mode=optN needs. Aborting.",
                  1);
}

// After an answer set of these costs was dealt with, printing the solutions
// since models_before: excludes it unless the limit was reached; true then.
bool done_with_answer_set(const cmdline_params& p, const run_files& f, run_state& s,
                          answer_set_source& source, std::optional<infeasible_cores>& cores,
                          const std::vector<std::string>& atoms, const cost_vector& costs,
                          bool optimal, int models_before, bool some_solution_found,
                          const std::vector<std::string>& core) {
  s.optimum.printed(costs, optimal, s.MODELS - models_before);
  bool limit_reached = p.NMODELS != 0 && s.MODELS >= p.NMODELS;
  // A saved search state must not offer again an answer set that is done
  // with; one cut short inside its constraint problem resumes from CP_SOLS.
  if (!limit_reached || (p.save_search_state && !s.csp_state_valid))
    exclude_answer_set(f, source, cores, atoms, some_solution_found, core);
  return limit_reached;
}

void count_constraint_problem(const run_plan& plan, run_state& s, bool some_solution_found,
                              const std::vector<std::string>& core) {
  if (plan.use.value != answer_set_use::solved) return;
  s.stats.constraint_problems++;
  if (!some_solution_found) s.stats.infeasible++;
  if (!core.empty()) s.stats.cores++;
}

// Takes the next answer set from the source, with its costs; false when
// none is left or none of those left is wanted for its costs.
bool next_answer_set(const cmdline_params& p, run_state& s, answer_set_source& source,
                     std::vector<std::string>& atoms, cost_vector& costs, bool& optimal) {
  phpemu::act_on_budget_mark();
  bool found;
  {
    stage_timer timed(s.stats.search);
    found = source.next(atoms);
  }
  if (!found) {
    s.alg_result = false;
    return false;
  }
  s.stats.answer_sets++;
  costs = with_offsets(source.costs(), s.cost_offsets);
  optimal = s.optimum.optimal(costs, source.best_of_those_left() && !p.load_search_state);
  if (!wanted_for_its_costs(p, s, costs, optimal)) {
    s.alg_result = false;
    return false;
  }
  return true;
}

// Translates the constraint problem of an answer set: into program_text
// when the plan hands programs over in memory, else into PL_TRANS. Where
// the plan records solutions, the answer set's files are written first and
// its recorded solutions emptied.
void translate_answer_set(const cmdline_params& p, const run_plan& plan, const run_files& f,
                          run_state& s, const std::vector<std::string>& atoms,
                          std::string& program_text) {
  warn_about_labeling_atoms(atoms);
  if (plan.solutions_recorded.value) {
    write_answer_set_files(atoms, s.MODELS + 1, f.ASP_MOD, f.TFILE1);
    reset_solutions_found(f.CP_SOLS);
  }
  stage_timer timed(s.stats.translation);
  if (plan.programs_in_memory.value)
    program_text = translate_to_text(p, plan.solutions(), atoms, f.CP_SOLS);
  else
    translate_to_csp(p, plan.solutions(), f.TFILE1, f.CP_SOLS, f.PL_TRANS);
}

bool without_constraint_problem(const run_plan& plan, const std::vector<std::string>& atoms) {
  return plan.use.value == answer_set_use::atoms_only || !has_constraint_problem(atoms);
}

// The passes of the loop, on answer sets from source.
void answer_set_passes(const cmdline_params& p, const run_plan& plan, const run_files& f,
                       run_state& s, output_sink& out, answer_set_source& source) {
  std::optional<infeasible_cores> cores;
  std::vector<std::string> atoms;
  std::string program_text;
  while (more_wanted(p, s)) {
    s.csp_state_valid = false;
    cost_vector costs;
    bool optimal;
    if (!next_answer_set(p, s, source, atoms, costs, optimal)) return;
    out.set_costs(costs, optimal);
    int models_before = s.MODELS;
    bool some_solution_found;
    std::vector<std::string> core;
    if (without_constraint_problem(plan, atoms)) {
      out.solution(s.MODELS + 1, atoms, nullptr);
      some_solution_found = true;
      s.MODELS++;
    } else {
      translate_answer_set(p, plan, f, s, atoms, program_text);
      // Solutions recorded by a loaded search state were printed by the run
      // that saved it: the answer set is done with as a whole, even when none
      // is left to print now, and its constraint part is not infeasible.
      std::error_code ec;
      bool solutions_passed_over =
          plan.solutions_recorded.value && std::filesystem::file_size(f.CP_SOLS, ec) > 0 && !ec;
      s.csp_state_valid = true;
      {
        stage_timer timed(s.stats.constraint_solving);
        some_solution_found =
            constraint_solutions(p, plan, f, atoms, program_text, s, out, core) ||
            solutions_passed_over;
      }
      count_constraint_problem(plan, s, some_solution_found, core);
    }
    if (done_with_answer_set(p, f, s, source, cores, atoms, costs, optimal, models_before,
                             some_solution_found, core))
      return;
  }
}

std::vector<std::string> sorted(std::vector<std::string> atoms) {
  std::sort(atoms.begin(), atoms.end());
  return atoms;
}

// The most answer sets taken ahead of the one printed next: with
// --keep-order, answer sets without a problem wait behind a slow one.
const size_t MAX_ANSWER_SETS_HELD = 4096;

// An answer set taken from the source whose problem is solved, or waits to
// be printed.
struct answer_set_in_flight {
  int ticket;
  std::vector<std::string> atoms;
  cost_vector costs;
  bool optimal = false;
  bool has_problem = false;
  bool solved = false;
  gathered_solutions result;
  // Its problem could not be translated: the error ends the run once the
  // answer sets found before it are printed, as one at a time would.
  std::exception_ptr failure;
};

// The passes of the loop with the problems of up to plan.sessions answer
// sets solved side by side, and up to plan.runs_per_session of them sent to
// each session. Each answer set is printed whole once its
// problem is solved (with --keep-order, once those found before it are
// printed), and only then excluded; a run gathers no more solutions than
// are wanted when it starts, and the runs still going when the limit is
// reached are discarded. An answer set in flight when a core was found
// that the source hands out again (it may start its search anew after a
// core) is passed over.
void answer_set_passes_side_by_side(const cmdline_params& p, const run_plan& plan,
                                    const run_files& f, run_state& s, output_sink& out,
                                    answer_set_source& source) {
  std::optional<infeasible_cores> cores;
  session_pool pool(p, plan.sessions.value, plan.runs_per_session.value, f.TFILE1, f.TFILE2,
                    f.CSP_MOD, out);
  std::deque<answer_set_in_flight> in_flight;  // in the order they were found
  // Answer sets in flight when a core was found, which a search begun anew
  // may hand out again.
  std::set<std::vector<std::string>> seen_before_a_core;
  // The denials of the cores found: an answer set whose problem could not
  // be translated goes without a word when one of them excludes it, as the
  // source would have passed it over had the core come first.
  std::vector<denial_body> core_denials;
  int tickets = 0;
  bool source_left = true, failure_in_flight = false;
  std::string program_text;

  // Prints the answer set and excludes it; true when the limit is reached.
  auto print_whole = [&](answer_set_in_flight& a) {
    out.set_costs(a.costs, a.optimal);
    int models_before = s.MODELS;
    bool some_solution_found = true;
    s.csp_state_valid = false;
    if (!a.has_problem) {
      out.solution(s.MODELS + 1, a.atoms, nullptr);
      s.MODELS++;
    } else {
      for (const std::string& output : a.result.outputs) {
        if (!more_wanted(p, s)) break;
        std::vector<result_element> values = result_elements(output);
        out.solution(s.MODELS + 1, a.atoms, &values);
        s.MODELS++;
        s.csp_state_valid = !more_wanted(p, s);
      }
      some_solution_found = !a.result.outputs.empty();
      count_constraint_problem(plan, s, some_solution_found, a.result.core);
    }
    bool limit_reached = done_with_answer_set(p, f, s, source, cores, a.atoms, a.costs,
                                              a.optimal, models_before, some_solution_found,
                                              a.result.core);
    // A core may start the solver's search anew, on the denials of what was
    // printed: the answer sets in flight may come again.
    if (!some_solution_found && !a.result.core.empty()) {
      for (const answer_set_in_flight& other : in_flight)
        if (&other != &a) seen_before_a_core.insert(sorted(other.atoms));
      if (cores)
        if (auto denial = cores->denial(a.atoms, a.result.core))
          core_denials.push_back(core_denial(f.PARSED, *denial));
    }
    // The source may have run dry while this answer set was being solved.
    if (limit_reached) s.alg_result = true;
    return limit_reached;
  };
  // Prints what is ready to be printed; true when the limit is reached.
  auto print_ready = [&] {
    for (auto it = in_flight.begin(); it != in_flight.end();) {
      if (it->failure) {
        if (it != in_flight.begin()) break;  // after those found before it
        if (!excluded_by(core_denials, f.PARSED, it->atoms)) std::rethrow_exception(it->failure);
        s.stats.answer_sets--;
        failure_in_flight = false;
        it = in_flight.erase(it);
        continue;
      }
      if (!it->solved) {
        if (p.keep_order) break;
        ++it;
        continue;
      }
      bool limit_reached = print_whole(*it);
      it = in_flight.erase(it);
      if (limit_reached) return true;
    }
    return false;
  };

  bool limit_reached = false;
  while (!limit_reached && more_wanted(p, s)) {
    while (!limit_reached && source_left && !failure_in_flight && pool.has_room() &&
           in_flight.size() < MAX_ANSWER_SETS_HELD) {
      answer_set_in_flight a;
      if (!next_answer_set(p, s, source, a.atoms, a.costs, a.optimal)) {
        source_left = false;
        break;
      }
      if (seen_before_a_core.erase(sorted(a.atoms))) {
        s.stats.answer_sets--;  // counted once, when it was first taken
        continue;
      }
      a.ticket = tickets++;
      a.has_problem = !without_constraint_problem(plan, a.atoms);
      a.solved = !a.has_problem;
      if (a.has_problem) {
        try {
          translate_answer_set(p, plan, f, s, a.atoms, program_text);
        } catch (const run_error& e) {
          // Only this answer set's failure waits for its turn: the budget,
          // the machine or a fault of zivor end the run at once.
          if (e.kind() != run_error_kind::failure) throw;
          a.failure = std::current_exception();
          failure_in_flight = true;
        }
        if (!a.failure)
          pool.start(a.ticket, program_text, p.NMODELS == 0 ? 0 : p.NMODELS - s.MODELS);
      }
      bool ready = a.solved || a.failure;
      in_flight.push_back(std::move(a));
      if (ready) limit_reached = print_ready();
    }
    if (limit_reached || print_ready()) break;
    if (!pool.running()) {
      if (source_left && !failure_in_flight && more_wanted(p, s)) continue;
      break;
    }
    gathered_solutions result;
    int ticket;
    {
      stage_timer timed(s.stats.constraint_solving);
      ticket = pool.wait_for_a_run(result);
    }
    for (answer_set_in_flight& a : in_flight)
      if (a.ticket == ticket) {
        a.solved = true;
        a.result = std::move(result);
      }
    // Printed (and excluded, with its core if it has one) before the next
    // answer set is taken, which the core may then keep from coming.
    limit_reached = print_ready();
  }
  // The limit was reached: what is still being solved is not wanted.
  pool.discard_runs();
  pool.end();
}

}  // namespace

void solve_loop(const cmdline_params& p, run_plan& plan, const run_files& f, run_state& s,
                output_sink& out) {
  json_document::begin_call();
  if (plan.source_needs_ground_program) {
    decide_answer_set_source(plan, summarize_ground_program(f.PARSED), p);
    if (p.DEBUG_EXEC) std::cerr << describe_source(plan) << describe_sessions(plan) << std::flush;
  }
  output_file(f.PREV_ASP_MODELS, output_file::replace).close();
  if (p.load_search_state) load_search_state_asp(p.SEARCH_STATE_IN, f.PREV_ASP_MODELS);
  std::unique_ptr<answer_set_source> source = open_answer_set_source(
      p, plan.source.value, plan.solver_projects.value, f.PARSED, f.PREV_ASP_MODELS, f.ASP_MOD,
      f.TFILE1);
  if (plan.sessions.value > 1 || plan.runs_per_session.value > 1)
    answer_set_passes_side_by_side(p, plan, f, s, out, *source);
  else
    answer_set_passes(p, plan, f, s, out, *source);
  // A served run leaves the session to the next run.
  if (!p.serve) end_prolog_session();
  // Only a saved search state reads the denials after the loop.
  if (p.save_search_state) source->write_denials();
}

void end_of_run_report(const cmdline_params& p, const run_files& f, const run_state& s,
                       output_sink& out) {
  if (s.optimum.known()) out.optimum(s.optimum.optimal_solutions(), s.optimum.best());
  out.verdict(s.alg_result, s.MODELS);
  if (p.stats) {
    run_statistics st = s.stats;
    st.processes = started_programs();
    st.total = std::chrono::duration<double>(std::chrono::steady_clock::now() - s.started).count();
    st.cpu = phpemu::get_total_cpu_usecs() / 1e6;
    out.statistics(st);
  }
  if (p.save_search_state)
    store_search_state(p.SEARCH_STATE_OUT, f.PREV_ASP_MODELS, f.CP_SOLS, s.csp_state_valid);
}
