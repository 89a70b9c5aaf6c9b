// zivor: start-up (temporary files, options, banner, budget), then the
// input roads and the solve loop inside one guarded region.
#include <cstdio>
#include <exception>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/helpers_path.h"
#include "driver/run.h"
#include "util/cmdline_params.h"
#include "util/files.h"
#include "util/json_document.h"
#include "util/phpemu.h"
#include "util/temp_files.h"
#include "util/tool_status.h"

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

}  // namespace

int main(int argc, char** argv) {
  append_helpers_dir_to_path();
  // The registry is filled while the handlers are already in place; its
  // room is reserved first so that a handler never sees it reallocate.
  ALL_FILES.reserve(8);
  setup_termination_traps();
  const run_files f = make_temp_files();

  cmdline_params p;
  std::vector<std::string> FILES;
  std::vector<bool> PURE_FILES;
  for (const auto& entry : p.processCmdLine(argc, argv)) {
    bool marked = startsWith(entry, PURE_FILE_MARKER);
    FILES.push_back(marked ? entry.substr(3) : entry);
    PURE_FILES.push_back(!marked);
  }
  json_document::set_input(FILES);

  if (!p.QUIET) std::cerr << "zivor version " << ZIVOR_VERSION << "..." << std::endl;
  if (p.cputime_limit >= 1) {
    phpemu::set_cputime_limit(p.cputime_limit);
    phpemu::set_error_on_timeout(p.error_on_timeout);
  }

  run_state s;
  try {
    try {
      prepare_input(p, FILES, PURE_FILES, f, s, argv[0]);
      solve_loop(p, f, s);
    } catch (const shortcut_exception&) {
    }
    end_of_run_report(p, f, s);
  } catch (const phpemu::timeout_error& e) {
    std::fflush(stdout);
    std::cerr << e.what() << std::endl;
    end_run(2);
  } catch (const tool_status_error& e) {
    std::printf("%s\n", e.what());
    end_run(e.status());
  } catch (const std::runtime_error& e) {
    std::printf("%s\n", e.what());
    end_run(1);
  } catch (const std::exception& e) {
    // Anything else (out of memory, ...) still ends the run cleanly.
    std::printf("*** Error: %s\n", e.what());
    end_run(1);
  }
}
