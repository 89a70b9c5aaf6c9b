// The four roads from the input files to a ground program: pre-grounded,
// the one-answer-set shortcut, plain, and constraint (pre-parsed), and the
// grounding step of the last two.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "asp/answer_set_files.h"
#include "asp/cost_offsets.h"
#include "asp/asp_solver.h"
#include "asp/false_atom.h"
#include "asp/lparse_program.h"
#include "asp/solver_output_check.h"
#include "driver/crprolog.h"
#include "driver/options.h"
#include "driver/run.h"
#include "driver/stage_timer.h"
#include "output/json_document.h"
#include "output/model_output.h"
#include "preparse/plain_program.h"
#include "preparse/preparse.h"
#include "preparse/source_map.h"
#include "util/files.h"
#include "util/input_names.h"
#include "util/phpemu.h"
#include "util/run_error.h"
#include "util/temp_files.h"
#include "util/tool_status.h"

namespace {

// A file name as one unchanged shell word that no command takes for an
// option: names beginning with "-" (other than "-" itself, standard input)
// get a "./" in front.
std::string file_word(const std::string& name) {
  if (name.size() > 1 && name[0] == '-') return phpemu::shell_quote("./" + name);
  return phpemu::shell_quote(name);
}

std::string quoted_path(const std::string& path) { return "\"" + path + "\""; }

// PARSED becomes the input files (or standard input) copied byte for byte.
void copy_pre_grounded(const std::vector<std::string>& FILES, const std::string& PARSED) {
  output_file out(PARSED, output_file::replace);
  if (FILES.empty()) out.copy("");
  for (const auto& file : FILES) out.copy(file);
  out.close();
}

// Makes atom 1 the false atom of the pre-grounded program PARSED. One that
// cannot be read is refused here, with its place in the user's input, when
// the linked solver is to read it; an external solver reports it itself.
void prepare_pre_grounded(const cmdline_params& p, const std::vector<std::string>& FILES,
                          const std::string& PARSED) {
  try {
    ensure_false_atom(PARSED);
  } catch (const lparse_error& e) {
    if (!p.use_cmodels) return;
    std::string place = "standard input:" + std::to_string(e.line());
    if (!FILES.empty()) {
      map_concatenated_inputs(FILES);
      if (auto at = grounder_input_origin(e.line(), 0))
        place = at->file + ":" + std::to_string(at->line);
    }
    throw std::runtime_error("***" + place + ": error: the ground program cannot be read: " +
                             e.reason() + ". Aborting.");
  }
}

// Checks an input file before any road reads it, so that every road
// reports it in the same words: the open error for a file that cannot be
// opened, the read error (with the reason) for one that can be opened but
// not read: a directory, or a file whose reading fails (the grounder and the
// parser would take either for an empty program).
void check_input_file(const std::string& file) {
  int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) open_err(file);
  struct stat st;
  char byte;
  int err = 0;
  if (fstat(fd, &st) != 0)
    err = errno;
  else if (S_ISDIR(st.st_mode))
    err = EISDIR;
  else if (S_ISREG(st.st_mode) && pread(fd, &byte, 1, 0) < 0)
    err = errno;
  close(fd);
  if (err) read_err(file, err);
}

// The constants that make the solver's costs clingo's (asp/cost_offsets.h),
// from the grounder run once more on input (file words or a redirection),
// writing its intermediate format into work_file. A grounder command that
// does not ask for the lparse/smodels format as gringo does, or that fails,
// leaves the costs as the solver gives them.
std::vector<long long> clingo_cost_offsets(const cmdline_params& p, const std::string& input,
                                           const std::string& work_file) {
  const std::string smodels = "--output=smodels";
  std::string grounder = grounder_command(p);
  size_t at = grounder.find(smodels);
  if (at == std::string::npos) return {};
  grounder.replace(at, smodels.size(), "--output=intermediate");
  phpemu::output_files to;
  to.out = work_file;
  to.err = "/dev/null";
  if (phpemu::timed_cppsystem(grounder + " " + p.GOPTS + " " + input, to) != 0) return {};
  return cost_offsets(work_file);
}

// Grounder and solver in one pipeline for the single answer set wanted;
// each one's status is looked at. With no files, the program is read from
// standard input, or from its copy `stdin_copy` when one was made.
input_outcome shortcut(const cmdline_params& p, const std::vector<std::string>& FILES,
                           std::string stdin_copy, const run_files& f, run_state& s,
                           output_sink& out) {
  // The copy of standard input is read as standard input, where "-"
  // stands, so that the grounder's messages name it "-".
  std::string file_list, copy;
  for (const auto& file : FILES) {
    bool is_copy = shown_input_name(file) == "-";
    if (is_copy) copy = file;
    file_list += (is_copy ? std::string("-") : file_word(file)) + " ";
  }
  if (stdin_copy.empty()) stdin_copy = copy;
  if (!stdin_copy.empty()) file_list += "< " + quoted_path(stdin_copy);
  json_document::begin_call();
  phpemu::output_files to;
  to.out = f.ASP_MOD;
  std::string solver = solver_name(p);
  int solver_status;
  stage_timer timed(s.stats.search);
  if (p.pure_monolithic) {
    std::string constants = grounder_command(p).substr(p.GROUNDER.size());
    solver_status =
        phpemu::timed_cppsystem(p.SOLVER + constants + " " + p.GOPTS + " " + file_list, to);
    if (!solver_succeeded(solver_status)) tool_failed(solver, solver_status);
  } else {
    std::vector<int> status = phpemu::timed_pipeline(
        {grounder_command(p) + " " + p.GOPTS + " " + file_list, p.SOLVER}, to);
    solver_status = status[1];
    // A grounder that lost its reader (SIGPIPE) failed because the solver
    // stopped reading the ground program: the solver is the one to blame.
    if (phpemu::signal_of_status(status[0]) == SIGPIPE) {
      if (!solver_succeeded(status[1])) tool_failed(solver, status[1]);
      throw std::runtime_error("***Error while executing " + solver +
                               ": it ended before it had read the whole ground program. "
                               "Aborting.");
    }
    if (!grounder_succeeded(status[0])) tool_failed("the grounder (" + p.GROUNDER + ")", status[0]);
    if (!solver_succeeded(status[1])) tool_failed(solver, status[1]);
  }
  std::vector<std::string> atoms;
  solver_output_summary said;
  read_answer_set_file(f.ASP_MOD, atoms, &said);
  check_solver_output(solver, solver_status, said);
  // The costs printed for the answer set taken, the last one of the output.
  std::vector<long long> costs;
  if (said.costs_of == said.answer_sets) costs = said.costs;
  if (!costs.empty() && !p.pure_monolithic)
    costs = with_offsets(costs, clingo_cost_offsets(p, file_list, f.TFILE2));
  bool optimal = s.optimum.optimal(costs, said.satisfiable == "OPTIMUM FOUND");
  out.set_costs(costs, optimal);
  s.alg_result = output_pure_aset(out, f.ASP_MOD, s.MODELS);
  if (s.alg_result) s.MODELS = s.stats.answer_sets = 1;
  s.optimum.printed(costs, optimal, s.MODELS);
  return {input_outcome::answered};
}

// Whether one of the files may hold a directive that the grounder's output
// cannot carry.
bool plain_directives_in(const std::vector<std::string>& files) {
  for (const auto& file : files) {
    std::string text;
    if (!read_whole_file(file, text)) open_err(file);
    if (may_hold_grounder_directives(text)) return true;
  }
  return false;
}

// TFILE1 becomes the input files (or standard input) one after the other.
// A file that cat cannot read ends the run with the open error rather than
// being grounded as an empty program.
void concatenate_plain(std::vector<std::string> FILES, const std::string& TFILE1) {
  if (FILES.empty()) FILES.push_back("-");
  phpemu::output_files to;
  to.out = TFILE1;
  for (const auto& file : FILES) {
    if (phpemu::cppsystem("cat " + file_word(file), to) != 0) open_err(file);
    to.append_out = true;
  }
}

// Pre-parses into TFILE1; finishes the run for --preparse-only and
// CR-Prolog (whose answers, for the JSON document, sorvane writes into
// TFILE2).
input_outcome preparse(const cmdline_params& p, run_plan& plan,
                       const std::vector<std::string>& FILES, const std::vector<bool>& PURE_FILES,
                       const std::string& TFILE1, const std::string& TFILE2, char* argv0,
                       output_sink& out) {
  bool is_crprolog = false;
  zivor_preparse(FILES, PURE_FILES, TFILE1, "-", &is_crprolog);
  if (p.PREPARSE_ONLY) {
    out.message(file_text(TFILE1));
    return {input_outcome::finished, 0};
  }
  if (is_crprolog) {
    take_crprolog_road(plan);
    if (p.DEBUG_EXEC) std::cerr << describe_road(plan) << std::flush;
    json_document::begin_call();
    return {input_outcome::finished, p.OUTF == 2
                                         ? call_crprolog_json(p, argv0, TFILE1, TFILE2, out)
                                         : call_crprolog(p, argv0, TFILE1, out)};
  }
  return {input_outcome::ground_program};
}

// The grounder's messages, with the places in its input named as the
// places in the user's files.
std::string grounder_messages(const std::string& TFILE2) {
  return with_user_positions(file_text(TFILE2));
}

// The grounder reads TFILE1 and writes PARSED; a failure, reported with the
// grounder's output and messages, ends the run. The costs of a program
// whose minimize statements negate literals get their offsets.
void ground(const cmdline_params& p, const run_files& f, run_state& s, output_sink& out) {
  stage_timer timed(s.stats.grounding);
  phpemu::output_files to;
  to.out = f.PARSED;
  to.err = f.TFILE2;
  int status = phpemu::timed_cppsystem(
      grounder_command(p) + " " + p.GOPTS + " < " + quoted_path(f.TFILE1) + " ", to);
  if (!grounder_succeeded(status))
    throw run_error(run_error_kind::failure,
                    "*** Error during execution of the grounder:\n" + file_text(f.PARSED) +
                        grounder_messages(f.TFILE2) + "***<---- End of output",
                    1);
  // The warnings of a grounding that succeeded go where the grounder itself
  // would write them, standard error, unless they are asked for with the
  // run's output.
  if (p.SHOW_GROUNDER_STDERR) {
    out.message(grounder_messages(f.TFILE2));
  } else {
    std::string warnings = grounder_messages(f.TFILE2);
    std::fflush(stdout);
    std::fwrite(warnings.data(), 1, warnings.size(), stderr);
  }
  if (minimize_negates_literals(f.PARSED))
    s.cost_offsets = clingo_cost_offsets(p, "< " + quoted_path(f.TFILE1), f.TFILE2);
}

// The input files with "-", standard input, replaced by a copy of it: read
// once, whichever road reads the files and however often. Messages name the
// copy "-".
std::vector<std::string> with_standard_input_copied(std::vector<std::string> files) {
  std::string copy;
  for (std::string& file : files) {
    if (file != "-") continue;
    if (copy.empty()) {
      copy = registered_tmpfname("/tmp/tzivor-8-XXXXXX");
      set_standard_input_copy(copy);
      output_file out(copy, output_file::replace);
      out.copy("");
      out.close();
    }
    file = copy;
  }
  return files;
}

}  // namespace

input_outcome prepare_input(const cmdline_params& p, run_plan& plan,
                            const std::vector<std::string>& given_files,
                            const std::vector<bool>& PURE_FILES, const run_files& f,
                            run_state& s, output_sink& out, char* argv0) {
  const std::vector<std::string> FILES = with_standard_input_copied(given_files);
  for (const auto& file : FILES) check_input_file(file);
  if (plan.road.value == input_road::pre_grounded) {
    copy_pre_grounded(FILES, f.PARSED);
    prepare_pre_grounded(p, FILES, f.PARSED);
    return {input_outcome::ground_program};
  }
  if (plan.road.value == input_road::solver_reads_program) return shortcut(p, FILES, "", f, s, out);
  bool concatenated = false;
  if (plan.road.value == input_road::shortcut) {
    // Standard input is read once, into the copy that the roads go on with.
    if (FILES.empty()) {
      concatenate_plain(FILES, f.TFILE1);
      concatenated = true;
    }
    if (!plain_directives_in(concatenated ? std::vector<std::string>{f.TFILE1} : FILES))
      return shortcut(p, FILES, concatenated ? f.TFILE1 : "", f, s, out);
    // A program with a directive that the grounder's output cannot carry
    // takes the plain road, which rewrites or refuses it.
    take_plain_road_for_directives(plan, p);
    if (p.DEBUG_EXEC) std::cerr << describe_road(plan) << describe_source(plan) << std::flush;
  }
  if (plan.road.value == input_road::plain) {
    if (!concatenated) concatenate_plain(FILES, f.TFILE1);
    map_concatenated_inputs(FILES);
    prepare_plain_program(f.TFILE1);
  } else {
    input_outcome preparsed = preparse(p, plan, FILES, PURE_FILES, f.TFILE1, f.TFILE2, argv0, out);
    if (preparsed.what == input_outcome::finished) return preparsed;
  }
  ground(p, f, s, out);
  return {input_outcome::ground_program};
}
