// zivor: start-up (temporary files, options, banner, budget), the input
// roads and the solve loop, and the one ending of every run: a failure
// raised anywhere below arrives here as an exception, is reported, and the
// run ends with its status.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "asp/atom_names.h"
#include "csp/constraint_places.h"
#include "csp/cp_solver.h"
#include "csp/prolog_command.h"
#include "util/abrupt_ending.h"
#include "driver/helpers_path.h"
#include "driver/options.h"
#include "driver/run.h"
#include "driver/serve.h"
#include "output/json_document.h"
#include "preparse/constraint_origin.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/run_error.h"
#include "util/temp_files.h"

namespace {

const std::string TDIR = "/tmp";

std::string temp_file(const std::string& name_template) {
  return registered_tmpfname(TDIR + name_template);
}

run_files make_temp_files() {
  run_files f;
  f.PARSED = temp_file("/tzivor-0-XXXXXX");
  f.ASP_MOD = temp_file("/tzivor-1-XXXXXX");
  f.TFILE1 = temp_file("/tzivor-2-XXXXXX");
  f.CSP_MOD = temp_file("/tzivor-3-XXXXXX");
  f.PREV_ASP_MODELS = temp_file("/tzivor-4-XXXXXX");
  f.PL_TRANS = temp_file("/tzivor-5-XXXXXX");
  f.TFILE2 = temp_file("/tzivor-6-XXXXXX");
  f.CP_SOLS = temp_file("/tzivor-7-XXXXXX");
  return f;
}

// The places of the constraints, as the pre-parser recorded them, for the
// reports of the constraint layer.
std::optional<constraint_place> preparsed_constraint_place(const std::string& ground_atom) {
  auto origin = find_constraint_origin(ground_atom);
  if (!origin) return std::nullopt;
  return constraint_place{origin->file, origin->line, origin->column, origin->text};
}

// With --outf=2 (seen so far) standard output becomes the JSON document.
void open_json_output(const cmdline_params& p) {
  if (p.OUTF != 2 || json_document::active()) return;
  json_document::start(std::string("zivor version ") + ZIVOR_VERSION);
  set_output_closers(json_document::close_interrupted, json_document::close_time_limit);
}

// The sink of a run that ends before its plan is made: the usage, the
// version, an error in the options.
std::unique_ptr<output_sink> early_sink(const cmdline_params& p) {
  return make_output_sink(p.OUTF == 2 ? output_style::json : output_style::text, p);
}

// Carries out the run that the options p and the input files ask for
// through the sink out, made here; returns its exit status.
int carry_out(cmdline_params& p, const std::vector<std::string>& entries, const run_files& f,
              char* argv0, std::unique_ptr<output_sink>& out) {
  std::vector<std::string> FILES;
  std::vector<bool> PURE_FILES;
  for (const auto& entry : entries) {
    bool marked = startsWith(entry, PURE_FILE_MARKER);
    FILES.push_back(marked ? entry.substr(3) : entry);
    PURE_FILES.push_back(!marked);
  }
  open_json_output(p);
  if (p.asked == cmdline_params::info_request::usage) {
    early_sink(p)->message(usage_text());
    return 0;
  }
  if (p.asked == cmdline_params::info_request::version) {
    early_sink(p)->message(std::string("zivor version ") + ZIVOR_VERSION + "\n");
    return 0;
  }
  phpemu::set_cppsystem_debug(p.DEBUG_EXEC);
  json_document::set_input(FILES);

  if (!p.QUIET) std::cerr << "zivor version " << ZIVOR_VERSION << "..." << std::endl;
  if (p.cputime_limit >= 1) {
    phpemu::set_cputime_limit(p.cputime_limit);
    phpemu::set_error_on_timeout(p.error_on_timeout);
  }
  if (p.time_limit >= 1) phpemu::set_wall_clock_limit(p.time_limit);

  run_plan plan = make_run_plan(p);
  if (p.DEBUG_EXEC) std::cerr << describe(plan) << std::flush;
  out = make_output_sink(plan.output.value, p);
  run_state s;
  input_outcome input = prepare_input(p, plan, FILES, PURE_FILES, f, s, *out, argv0);
  if (input.what == input_outcome::finished) return input.status;
  if (input.what == input_outcome::ground_program) solve_loop(p, plan, f, s, *out);
  end_of_run_report(p, f, s, *out);
  return 0;
}

int report_failure(const cmdline_params& p, const std::exception& e,
                   std::unique_ptr<output_sink>& out);

// What a served run cannot be: each one's CPU time would be counted with
// the earlier ones', the JSON document is one per process, the linked
// solver is loaded once per process, and standard input holds the requests.
void check_servable(const cmdline_params& p) {
  const char* refused = p.cputime_limit > 0 ? "--cputime"
                        : p.OUTF == 2       ? "--outf=2"
                        : p.use_cmodels     ? "--cmodels"
                                            : nullptr;
  if (refused)
    throw run_error(run_error_kind::command_line,
                    std::string("Error: --serve cannot be given with ") + refused +
                        ".\n*** Aborting.",
                    1);
}

// Serves the runs asked for on standard input, each with the options of
// this command line followed by the request's arguments, each through a
// sink of its own. The Prolog session is kept from one run to the next
// while their Prolog command is the same.
int serve(const cmdline_params& base, int argc, char** argv, const run_files& f) {
  check_servable(base);
  std::string session_command;
  serve_requests([&](const std::vector<std::string>& request) {
    std::vector<std::string> args(argv, argv + argc);
    args.insert(args.end(), request.begin(), request.end());
    std::vector<char*> av;
    for (auto& a : args) av.push_back(a.data());
    cmdline_params p;
    std::unique_ptr<output_sink> out;
    try {
      std::vector<std::string> entries =
          read_command_line(p, static_cast<int>(av.size()), av.data());
      check_servable(p);
      if (entries.empty())
        throw run_error(run_error_kind::command_line,
                        "Error: a served run reads no standard input: name its file.\n"
                        "*** Aborting.",
                        1);
      auto prolog = prolog_session_command(p);
      std::string wanted = prolog ? prolog->shown() : "";
      if (wanted != session_command) end_prolog_session();
      session_command = wanted;
      clear_names_table();
      return carry_out(p, entries, f, argv[0], out);
    } catch (const std::exception& e) {
      return report_failure(p, e, out);
    }
  });
  end_prolog_session();
  return 0;
}

// Reads the options, then carries out the run through the sink out, or
// serves runs; returns the exit status.
int run(cmdline_params& p, int argc, char** argv, std::unique_ptr<output_sink>& out) {
  const run_files f = make_temp_files();
  std::vector<std::string> entries = read_command_line(p, argc, argv);
  if (p.serve && p.asked == cmdline_params::info_request::none) return serve(p, argc, argv, f);
  return carry_out(p, entries, f, argv[0], out);
}

// Reports a failure: a run_error's message through the run's sink out (the
// run's report, or the JSON document's error) or on standard error,
// anything else through the sink. Returns the run's exit status.
int report_failure(const cmdline_params& p, const std::exception& e,
                   std::unique_ptr<output_sink>& out) {
  std::string message = e.what();
  bool on_standard_error = false;
  int status = 1;
  if (const auto* r = dynamic_cast<const run_error*>(&e)) {
    on_standard_error = r->on_standard_error();
    status = r->status();
  } else if (!dynamic_cast<const std::runtime_error*>(&e)) {
    // Anything else (out of memory, ...) still ends the run cleanly.
    message = "*** Error: " + message;
  }
  if (on_standard_error) {
    std::fflush(stdout);
    if (!message.empty()) std::cerr << message << std::endl;
    return status;
  }
  try {
    // An option error after --outf=2 is the JSON document's error.
    open_json_output(p);
  } catch (const run_error& setup) {
    std::cerr << setup.what() << std::endl;
    return setup.status();
  }
  if (!out) out = early_sink(p);
  if (!message.empty()) out->message(message + "\n");
  return status;
}

// The one end of a run. What could not be printed (a full disk, a closed
// pipe) makes the run a failure, whatever it found; the temporary files go.
[[noreturn]] void end_run(int status) {
  errno = 0;
  if ((std::fflush(stdout) != 0 || std::ferror(stdout)) && status == 0) {
    // The reason is known when this last flush failed, not when an earlier
    // one did.
    std::string reason = errno ? std::string(" (") + std::strerror(errno) + ")" : "";
    std::fprintf(stderr, "***Unable to write the standard output%s. Aborting.\n", reason.c_str());
    status = 1;
  }
  status = json_document::finish(status);
  rm_all_files(ALL_FILES);
  std::exit(status);
}

}  // namespace

int main(int argc, char** argv) {
  append_helpers_dir_to_path();
  // The registry is filled while the handlers are already in place; its
  // room (the eight files of the run and a copy of standard input) is
  // reserved first so that a handler never sees it reallocate.
  ALL_FILES.reserve(9);
  install_abrupt_endings();
  set_constraint_place_finder(preparsed_constraint_place);
  cmdline_params p;
  std::unique_ptr<output_sink> out;
  int status;
  try {
    status = run(p, argc, argv, out);
  } catch (const std::exception& e) {
    status = report_failure(p, e, out);
  }
  end_run(status);
}
