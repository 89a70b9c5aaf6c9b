// sorvane: answer sets of CR-Prolog programs, computed with a grounder and a
// solver for ground programs with constraint parts (zivor in pre-grounded mode).
#include <cstdio>
#include <string>
#include <stdexcept>

#include "util/abrupt_ending.h"
#include "sorvane/cr_program.h"
#include "sorvane/options.h"
#include "sorvane/search.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/run_error.h"
#include "util/temp_files.h"

namespace {

sorvane::work_files make_work_files() {
  // Called inside main's try block after the options and the program have been checked, so a run
  // that stops earlier creates no work files.
  ALL_FILES.reserve(4);
  install_abrupt_endings();
  sorvane::work_files f;
  f.program = registered_tmpfname("/tmp/tzivor-cr-0-XXXXXX");
  f.ground = registered_tmpfname("/tmp/tzivor-cr-1-XXXXXX");
  f.grounder_errors = registered_tmpfname("/tmp/tzivor-cr-2-XXXXXX");
  f.solver_output = registered_tmpfname("/tmp/tzivor-cr-3-XXXXXX");
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  sorvane::options o;
  try {
    // The program name is left out. An invalid_argument becomes a message on standard output with
    // a hint to use --help, and the exit status is 1.
    o = sorvane::parse_options(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::printf("*** sorvane: %s\nTry 'sorvane --help'.\n", e.what());
    return 1;
  }
  if (o.help) {
    std::fputs(sorvane::usage_text().c_str(), stdout);
    return 0;
  }

  std::string text;
  if (!read_whole_file(o.file, text)) {
    std::printf("*** sorvane: cannot read the program file %s\n", o.file.c_str());
    return 1;
  }
  sorvane::cr_program p = sorvane::read_cr_program(text);
  // prefer/2 is rejected before any work file is made or any external command is run.
  if (p.uses_prefer) {
    std::printf(
        "*** sorvane: the program states preferences between cr-rules with prefer/2, which\n"
        "*** sorvane: this solver does not support; remove them (or rename the relation).\n");
    return 1;
  }

  try {
    sorvane::work_files f = make_work_files();
    // The limit is only set for a positive budget, so 0 means no limit.
    if (o.cputime > 0) {
      phpemu::set_cputime_limit(o.cputime);
      phpemu::set_error_on_timeout(true);  // used up: exit status 2, no message
    }
    return sorvane::solve(p, o, f);
  } catch (const run_error& e) {
    // The message is printed only when it is non-empty; the error object picks the stream and the
    // exit status.
    if (*e.what()) std::fprintf(e.on_standard_error() ? stderr : stdout, "%s\n", e.what());
    return e.status();
  } catch (const std::runtime_error& e) {
    std::printf("%s\n", e.what());
    return 1;
  }
}
