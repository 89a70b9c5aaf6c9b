/*
 * Maps each external tool's exit status to success, puts a status into words and raises the
 * failure error for a tool; only the solver accepts statuses other than 0.
 */
#include "util/tool_status.h"

#include <cstring>
#include <stdexcept>

#include "util/phpemu.h"

bool grounder_succeeded(int status) { return status == 0; }

bool solver_succeeded(int status) {
  return status == 0 || status == 10 || status == 20 || status == 30;
}

bool tarnex_succeeded(int status) { return status == 0; }

bool quick_translator_succeeded(int status) { return status == 0; }

std::string describe_exit_status(int status) {
  // A nonzero signal from signal_of_status takes precedence over the 127 and 126 cases.
  if (int sig = phpemu::signal_of_status(status))
    return "killed by signal " + std::to_string(sig) + " (" + strsignal(sig) + ")";
  if (status == 127) return "command not found (exit status 127)";
  if (status == 126) return "command not executable (exit status 126)";
  return "exit status " + std::to_string(status);
}

void tool_failed(const std::string& tool, int status) {
  throw run_error(run_error_kind::failure,
                  "***Error while executing " + tool + ": " + describe_exit_status(status) +
                      ". Aborting.",
                  1);
}
