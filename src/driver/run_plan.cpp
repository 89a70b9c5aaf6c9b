/*
 * Builds the run plan from the options as a chain of choices, each a value paired with the reason
 * it was picked: the input road, the answer-set source, how answer sets are used, how constraint
 * solutions run, whether cores are searched, where programs live, whether solutions are recorded,
 * and the output style. make_run_plan makes them in dependency order. A source that needs the
 * ground program stays provisional until decide_answer_set_source refines it from
 * summarize_ground_program's reading of PARSED. The input can still move the plan to the plain or
 * CR-Prolog road. describe turns the plan into "Plan:" lines.
 */
#include "driver/run_plan.h"

#include <cstdio>
#include <memory>

#include "asp/hidden_atoms.h"
#include "asp/lparse_program.h"
#include "asp/projection.h"
#include "csp/prolog_command.h"
#include "util/files.h"

namespace {

// Tested in priority order: --pre-grounded beats --pure, and the two one-pipeline roads need
// --pure, exactly one answer set and no --cmodels. For example, --pure with -n 0 falls to the
// plain road, and --pure-monolithic with -n 2 does as well.
plan_choice<input_road> choose_road(const cmdline_params& p) {
  if (p.PRE_GROUNDED) return {input_road::pre_grounded, "--pre-grounded: the input is the ground program"};
  if (p.pure && p.NMODELS == 1 && !p.use_cmodels) {
    if (p.pure_monolithic)
      return {input_road::solver_reads_program,
              "--pure-monolithic and one answer set: the solver reads the program itself"};
    return {input_road::shortcut,
            "--pure and one answer set: grounder and solver in one pipeline"};
  }
  if (p.pure) return {input_road::plain, "--pure: the program is grounded as it stands"};
  return {input_road::constraint, "the program is pre-parsed for its constraint parts, then grounded"};
}

// A search state saved or loaded inside the constraint solutions of an
// answer set resumes with that answer set first: the first answer set of
// the ground program with the saved denials, which a run per step finds,
// and not necessarily the one a streaming run was at.
bool resumes_inside_answer_sets(const cmdline_params& p) {
  // Only a run that solves constraint parts has solutions inside an answer set, so under --pure a
  // search-state option never forces a step-wise source.
  return !p.pure && (p.save_search_state || p.load_search_state);
}

const char* const RESUMES =
    "a search state saved or loaded inside the solutions of an answer set resumes with the "
    "first answer set of the program with its denials";

plan_choice<answer_set_source_kind> choose_source(const cmdline_params& p, input_road road,
                                                  bool& needs_ground_program) {
  // Cleared first, because take_plain_road_for_directives calls this again and a stale request
  // from the first choice must not survive.
  needs_ground_program = false;
  // These roads produce their answer set through their own pipeline, so no solver loop and no
  // ground program are needed.
  if (road == input_road::shortcut || road == input_road::solver_reads_program)
    return {answer_set_source_kind::one_pipeline, "the road's own pipeline gives the answer set"};
  if (p.use_cmodels) {
    // A step-wise linked source is final at once; only the plain linked source below waits for the
    // ground program to be ranked.
    if (resumes_inside_answer_sets(p))
      return {answer_set_source_kind::linked_per_step,
              std::string("--cmodels, and ") + RESUMES + ": the program is loaded at each step"};
    // Provisional: decide_answer_set_source may turn linked into linked_ranked once the ground
    // program is read.
    needs_ground_program = true;
    return {answer_set_source_kind::linked,
            "--cmodels: the linked solver searches in this process, its answer sets ranked if "
            "the ground program optimizes"};
  }
  // Streaming needs the solver command to qualify for solver_streams_answer_sets; any other
  // command is run once per answer set.
  if (!solver_streams_answer_sets(p.SOLVER))
    return {answer_set_source_kind::per_step,
            "the solver is not a plain clasp command that can be asked for every answer set"};
  if (resumes_inside_answer_sets(p)) return {answer_set_source_kind::per_step, RESUMES};
  // Provisional: after grounding, streamed may become ranked or per_step, depending on whether the
  // program optimizes or projects.
  needs_ground_program = true;
  return {answer_set_source_kind::streamed,
          "clasp gives every answer set in one run, ranked if the ground program optimizes, "
          "unless it projects"};
}

plan_choice<answer_set_use> choose_use(const cmdline_params& p) {
  // The first matching option wins: --pure over --run-asp-only over --show-encoding-only. Only the
  // last case, solved, makes the runner, cores and session choices matter in describe.
  if (p.pure) return {answer_set_use::atoms_only, "--pure: answer sets are printed as they are"};
  if (p.run_asp_only)
    return {answer_set_use::asp_only, "--run-asp-only: constraint parts are printed unsolved"};
  if (p.show_encoding_only)
    return {answer_set_use::encodings, "--show-encoding-only: the Prolog programs are printed"};
  return {answer_set_use::solved, "constraint problems are solved on the Prolog system"};
}

plan_choice<solution_runner> choose_runner(const cmdline_params& p) {
  // The options are tested in priority order. --prolog-run-per-solution and --append-csp-choices
  // both give a process per solution, even if other choice-stack options are also given.
  if (p.prolog_run_per_solution)
    return {solution_runner::process_per_solution, "--prolog-run-per-solution"};
  // Appending the labeling choices writes a line at every labeling, so the
  // runs per solution, which label the solutions before theirs again, write
  // more lines: that option keeps them.
  if (p.append_csp_choices)
    return {solution_runner::process_per_solution,
            "--append-csp-choices keeps the choices that runs per solution write"};
  // The choice-stack options write files from labeling hooks.
  if (p.save_csp_choices || p.load_csp_choices)
    return {solution_runner::process_per_answer_set,
            "the choice-stack options write their files from each run's process"};
  // When prolog_session_command gives nothing for these options, no session is possible, and each
  // program file gets a process of its own.
  if (!prolog_session_command(p))
    return {solution_runner::process_per_answer_set,
            "the Prolog command given runs one program file per process"};
  return {solution_runner::prolog_session,
          "one Prolog session runs the programs one after another"};
}

// Depends on the runner, so make_run_plan calls it after choose_runner.
plan_choice<bool> choose_cores(const cmdline_params& p, solution_runner runner) {
  if (runner == solution_runner::process_per_solution)
    return {false, "runs per solution do not search for cores"};
  // The trials of the search would label and save choices.
  if (p.save_csp_choices || p.load_csp_choices)
    return {false, "the choice-stack options leave the search for cores out"};
  return {true, "a problem without a solution is searched for an infeasible core"};
}

plan_choice<bool> choose_programs(const cmdline_params& p, answer_set_use use,
                                  solution_runner runner) {
  // In-memory programs need all four: not printing encodings, a session runner, separate
  // translation and quick translation. For example, --no-quick-trans alone sends the programs
  // through files.
  if (use == answer_set_use::encodings)
    return {false, "--show-encoding-only prints the program files"};
  if (runner != solution_runner::prolog_session)
    return {false, "each Prolog process loads a program file"};
  if (!p.separate_translation)
    return {false, "the combined translation runs the translator in each program file"};
  if (!p.quick_translation)
    return {false, "the Prolog translator writes each program file"};
  return {true, "the session keeps the execution program and receives each problem as text, "
                "translated in this process"};
}

plan_choice<bool> choose_recording(const cmdline_params& p, answer_set_use use,
                                   bool programs_in_memory) {
  // Recording is off only for solved constraint problems in an in-memory session without a
  // search-state option; every other combination records.
  if (use != answer_set_use::solved) return {true, "the answer sets are printed from their files"};
  if (p.save_search_state || p.load_search_state)
    return {true, "a saved search state holds the solutions printed"};
  if (!programs_in_memory) return {true, "each program file loads the solutions recorded"};
  return {false, "one run of the session gives each solution of an answer set once"};
}

plan_choice<output_style> choose_output(const cmdline_params& p) {
  // JSON wins over --tarnex here, though read_command_line already rejects --outf=2 together with
  // --tarnex or -a.
  if (p.OUTF == 2) return {output_style::json, "--outf=2: one JSON document"};
  if (p.TARNEX)
    return {output_style::tarnex, p.AFLAG.empty() ? "--tarnex" : "--tarnex with -a"};
  return {output_style::text, p.AFLAG.empty() ? "the text output" : "the text output with -a"};
}

// Why answer sets cannot be taken before the last one's problem is solved
// (nullptr when they can): several sessions, or runs sent ahead to one, take
// answer sets as the source hands them out, before the ones in flight are
// excluded, and print each one whole when its problem is solved.
const char* answer_sets_wait(const cmdline_params& p, const run_plan& plan) {
  // The checks run in order and the first reason that forbids side-by-side runs is returned.
  // nullptr comes only for a solved in-memory session plan without these options whose source is
  // streamed, or linked without projection.
  if (plan.use.value != answer_set_use::solved) return "no constraint problem is solved";
  if (plan.runner.value != solution_runner::prolog_session || !plan.programs_in_memory.value)
    return "only sessions that receive the programs in memory run side by side";
  if (p.serve) return "--serve keeps one session for the runs it serves";
  if (p.save_search_state || p.load_search_state)
    return "a search state holds the solutions of one answer set in progress";
  if (p.show_cpsolver_output) return "--show-cpsolver-output shows each run as it comes";
  if (p.DEBUG_TIMES) return "--debug-times stamps one constraint solver run at a time";
  switch (plan.source.value) {
    case answer_set_source_kind::streamed: return nullptr;
    case answer_set_source_kind::linked:
      // A linked source that projects has to exclude each projection before it can give the next
      // answer set, so answer sets come one at a time.
      return plan.linked_projects_by_denials
                 ? "the program projects: the linked solver excludes each answer set's "
                   "projection before it gives the next"
                 : nullptr;
    case answer_set_source_kind::ranked:
    case answer_set_source_kind::linked_ranked:
      return "the answer sets of a program that optimizes are printed best first";
    // The step-wise sources (per_step, linked_per_step) land here. one_pipeline does not reach
    // this point, because its roads need --pure, and under --pure the use is never solved.
    default: return "the solver gives the next answer set only once the last one is excluded";
  }
}

plan_choice<int> choose_sessions(const cmdline_params& p, const char* wait) {
  // -t 1 gives one session even when nothing forces a wait. Otherwise any wait reason gives one
  // session. For example, -t 4 gives 4 sessions with a streamed source and 1 with a ranked one.
  if (p.threads == 1) return {1, "-t 1"};
  if (wait) return {1, wait};
  std::string n = std::to_string(p.threads);
  return {p.threads, n + " Prolog sessions solve the problems of different answer sets side by "
                         "side, each answer set printed whole " +
                         (p.keep_order ? std::string("in the order they were found (--keep-order)")
                                       : std::string("as soon as its problem is solved"))};
}

// A run is sent ahead only behind one that gives all its solutions without
// being asked for each; with a limit, the answer set that reaches it ends
// the search, and none is solved beyond it.
plan_choice<int> choose_runs_per_session(const cmdline_params& p, const char* wait) {
  // Two runs per session only when nothing waits and -n 0 asks for every answer set. For example,
  // -n 3 keeps one run, so no fourth answer set is sent ahead.
  if (wait) return {1, wait};
  if (p.NMODELS != 0)
    return {1, "-n " + std::to_string(p.NMODELS) + ": no answer set is solved beyond the limit"};
  return {2, "the program of the next answer set waits in the session while one runs"};
}

void choose_side_by_side(const cmdline_params& p, run_plan& plan) {
  // Both counts share one wait reason, which depends on use, runner, programs and source. This is
  // why every change of road or source calls this again.
  const char* wait = answer_sets_wait(p, plan);
  plan.sessions = choose_sessions(p, wait);
  plan.runs_per_session = choose_runs_per_session(p, wait);
}

std::string line(const char* what, const char* name, const std::string& why) {
  // For example, line("cores", "yes", "r") gives "Plan: cores: yes (r)" followed by a line feed.
  return std::string("Plan: ") + what + ": " + name + " (" + why + ")\n";
}

}  // namespace

ground_program_summary summarize_ground_program(const std::string& PARSED) {
  ground_program_summary s;
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(PARSED.c_str(), "rb"), std::fclose);
  // The FILE is closed by the unique_ptr on every exit, including the early return after a parse
  // error.
  if (!in) open_err(PARSED);
  // The program is read as the solver reads it: a minimize statement
  // anywhere in the rules counts, wherever its line breaks fall. One that
  // cannot be read is taken to optimize: the one solver run that ranks it
  // reads it first and reports the fault.
  try {
    lparse_program program = read_lparse_program(in.get());
    // Any one minimize rule makes the whole program count as optimizing.
    for (const lparse_rule& r : program.rules)
      s.optimizes = s.optimizes || r.type == lparse_rule_type::minimize;
    s.hidden_atoms_vary = hidden_atoms_can_vary(program);
  } catch (const lparse_error&) {
    // After a parse failure, hidden_atoms_vary and projects keep their initial values, and
    // program_projects is not consulted.
    s.optimizes = true;
    return s;
  }
  // program_projects reads PARSED by name on its own, and only after the rules parsed.
  s.projects = program_projects(PARSED);
  return s;
}

run_plan make_run_plan(const cmdline_params& p) {
  // The order matters because each choice reads fields set before it. The source needs the road;
  // cores and programs need the runner; recording needs use and programs; the side-by-side counts
  // need use, runner, programs and source.
  run_plan plan;
  plan.road = choose_road(p);
  plan.source = choose_source(p, plan.road.value, plan.source_needs_ground_program);
  plan.use = choose_use(p);
  plan.runner = choose_runner(p);
  plan.cores = choose_cores(p, plan.runner.value);
  plan.programs_in_memory = choose_programs(p, plan.use.value, plan.runner.value);
  plan.solutions_recorded = choose_recording(p, plan.use.value, plan.programs_in_memory.value);
  plan.output = choose_output(p);
  choose_side_by_side(p, plan);
  return plan;
}

void take_plain_road_for_directives(run_plan& plan, const cmdline_params& p) {
  // Use, runner, cores, programs, recording and output stay as chosen. Only the source is chosen
  // again for the plain road, where it may once more wait for the ground program, and the session
  // counts follow it.
  plan.road = {input_road::plain,
               "the program holds a directive that the grounder's output cannot carry"};
  plan.source = choose_source(p, plan.road.value, plan.source_needs_ground_program);
  choose_side_by_side(p, plan);
}

void take_crprolog_road(run_plan& plan) {
  // Clearing the request makes decide_answer_set_source leave the source alone. Source and session
  // counts are not recomputed here.
  plan.road = {input_road::crprolog, "the program has consistency-restoring rules: sorvane solves it"};
  plan.source_needs_ground_program = false;
}

void decide_answer_set_source(run_plan& plan, const ground_program_summary& ground,
                              const cmdline_params& p) {
  // The request is consumed here, so a second call returns at once, as does a call for a source
  // that never asked.
  if (!plan.source_needs_ground_program) return;
  plan.source_needs_ground_program = false;
  bool linked = plan.source.value == answer_set_source_kind::linked;
  // Only a linked source records projection by denials, which answer_sets_wait then reads.
  plan.linked_projects_by_denials = linked && ground.projects;
  // Answer sets are ranked from one enumeration where they are told apart by
  // atoms that do not depend on the answer set: not so for a projection
  // that keeps the constraint part.
  bool ranks = ground.optimizes &&
               (plan.use.value == answer_set_use::atoms_only || !ground.projects);
  if (ranks)
    plan.source = {linked ? answer_set_source_kind::linked_ranked : answer_set_source_kind::ranked,
                   "the ground program optimizes: every answer set is enumerated once with its "
                   "costs and handed out best first"};
  else if (linked)
    plan.source = {answer_set_source_kind::linked,
                   ground.optimizes ? "the linked solver gives the best answer set left at each "
                                      "step of a program that optimizes and projects"
                                    : "the linked solver searches in this process"};
  else if (ground.optimizes)
    plan.source = {answer_set_source_kind::per_step,
                   "the ground program optimizes and projects its constraint parts: each step "
                   "gives the best answer set left"};
  else if (ground.projects)
    plan.source = {answer_set_source_kind::per_step,
                   "the ground program projects: a denial per answer set excludes its projection"};
  else
    plan.source = {answer_set_source_kind::streamed, "clasp gives every answer set in one run"};
  // Projecting costs clasp a search of its own for each answer set.
  plan.solver_projects =
      ground.hidden_atoms_vary
          ? plan_choice<bool>{true, "answer sets that differ in hidden atoms alone come once"}
          : plan_choice<bool>{false, "the shown atoms of an answer set fix its hidden ones"};
  // The source may have moved to ranked, linked_ranked or per_step, which changes the wait reason
  // and so the session counts.
  choose_side_by_side(p, plan);
}

// Each name_of falls back to "?" for a value outside its enumerators, which a switch over an enum
// class does not rule out.
const char* name_of(input_road road) {
  switch (road) {
    case input_road::pre_grounded: return "pre-grounded";
    case input_road::solver_reads_program: return "solver reads the program";
    case input_road::shortcut: return "shortcut";
    case input_road::plain: return "plain";
    case input_road::constraint: return "constraint";
    case input_road::crprolog: return "CR-Prolog";
  }
  return "?";
}

const char* name_of(answer_set_source_kind source) {
  switch (source) {
    case answer_set_source_kind::one_pipeline: return "one pipeline";
    case answer_set_source_kind::streamed: return "streamed";
    case answer_set_source_kind::per_step: return "solver run per step";
    case answer_set_source_kind::linked: return "linked solver";
    case answer_set_source_kind::linked_per_step: return "linked solver loaded per step";
    case answer_set_source_kind::ranked: return "ranked from one solver run";
    case answer_set_source_kind::linked_ranked: return "linked solver, ranked";
  }
  return "?";
}

const char* name_of(answer_set_use use) {
  switch (use) {
    case answer_set_use::atoms_only: return "atoms only";
    case answer_set_use::encodings: return "encodings";
    case answer_set_use::asp_only: return "answer sets only";
    case answer_set_use::solved: return "solved";
  }
  return "?";
}

const char* name_of(solution_runner runner) {
  switch (runner) {
    case solution_runner::prolog_session: return "Prolog session";
    case solution_runner::process_per_answer_set: return "process per answer set";
    case solution_runner::process_per_solution: return "process per solution";
  }
  return "?";
}

const char* name_of(output_style output) {
  switch (output) {
    case output_style::text: return "text";
    case output_style::tarnex: return "tarnex";
    case output_style::json: return "JSON";
  }
  return "?";
}

std::string describe_road(const run_plan& plan) {
  return line("road", name_of(plan.road.value), plan.road.why);
}

std::string describe_source(const run_plan& plan) {
  std::string text = line("answer sets", name_of(plan.source.value), plan.source.why);
  // A source that is streamed but still waiting for the ground program has no projection choice
  // yet, so no projection line is printed for it.
  if (plan.source.value == answer_set_source_kind::streamed && !plan.source_needs_ground_program)
    text += line("projection", plan.solver_projects.value ? "yes" : "no", plan.solver_projects.why);
  return text;
}

std::string describe_sessions(const run_plan& plan) {
  // Session counts matter only when constraint problems are solved; otherwise the description
  // leaves them out.
  if (plan.use.value != answer_set_use::solved) return "";
  return line("sessions", std::to_string(plan.sessions.value).c_str(), plan.sessions.why) +
         line("runs per session", std::to_string(plan.runs_per_session.value).c_str(),
              plan.runs_per_session.why);
}

std::string describe(const run_plan& plan) {
  // Road, source, use and output lines always appear. The runner, cores, programs, recording and
  // session lines appear only for the solved use.
  std::string text = describe_road(plan) + describe_source(plan);
  text += line("answer-set use", name_of(plan.use.value), plan.use.why);
  if (plan.use.value == answer_set_use::solved) {
    text += line("solutions", name_of(plan.runner.value), plan.runner.why);
    text += line("cores", plan.cores.value ? "yes" : "no", plan.cores.why);
    text += line("programs", plan.programs_in_memory.value ? "in memory" : "files",
                 plan.programs_in_memory.why);
    text += line("solutions recorded", plan.solutions_recorded.value ? "yes" : "no",
                 plan.solutions_recorded.why);
    text += describe_sessions(plan);
  }
  text += line("output", name_of(plan.output.value), plan.output.why);
  return text;
}
