/*
 * Runs tarnex through the shell on ASP_MOD and ends the run through tool_failed whenever
 * tarnex_succeeded rejects its status.
 */
#include "asp/tarnex_command.h"

#include "util/phpemu.h"
#include "util/tool_status.h"

void run_tarnex(const std::string& options, const std::string& ASP_MOD,
                const std::string& out_file) {
  phpemu::output_files to;
  to.out = out_file;
  int status = phpemu::timed_cppsystem("tarnex " + options + " < \"" + ASP_MOD + "\"", to);
  if (!tarnex_succeeded(status)) tool_failed("tarnex", status);
}
