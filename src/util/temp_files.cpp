// Temporary-file registry and its clean-up, at exit and from the handlers
// that end a run early.
#include "util/temp_files.h"

#include <signal.h>
#include <unistd.h>

#include "util/files.h"
#include "util/phpemu.h"

std::vector<std::string> ALL_FILES;

namespace {
constexpr int MAX_STAGE_FILES = 4;
char stage_paths[MAX_STAGE_FILES][4096];
volatile sig_atomic_t stage_count = 0;

void unlink_stage_files() {
  for (int i = 0; i < stage_count; ++i) unlink(stage_paths[i]);
}
}  // namespace

std::string registered_tmpfname(const std::string& tmpl) {
  ALL_FILES.push_back(phpemu::tmpfname(tmpl));
  return ALL_FILES.back();
}

void file_cleanup() {
  rm_all_files(ALL_FILES);
  unlink_stage_files();
}

std::string stage_tmpfname(const std::string& tmpl) {
  std::string f = phpemu::tmpfname(tmpl);
  int n = stage_count;
  if (n < MAX_STAGE_FILES && f.size() < sizeof stage_paths[0]) {
    // The path is complete before the count shows it to a handler.
    f.copy(stage_paths[n], f.size());
    stage_paths[n][f.size()] = '\0';
    stage_count = n + 1;
  }
  return f;
}

void release_stage_files() { stage_count = 0; }

void unlink_registered_files() {
  for (const auto& f : ALL_FILES) unlink(f.c_str());
  unlink_stage_files();
}
