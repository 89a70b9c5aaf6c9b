// A pipeline whose last stage's output is read while it runs.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "util/line_reader.h"
#include "util/phpemu.h"
#include "util/process_internals.h"

namespace phpemu {

using namespace internal;

// State behind the handle: the running stages, the joined command text that is echoed at start and
// end, and the read end of the last stage's pipe, which is null once closed.
struct streamed_pipeline::impl : lasting_command {
  running_stages stages;
  std::string cmd;
  FILE* out = nullptr;
  explicit impl(size_t n) : stages(n) {}

  void stop() override {
    // A null out means finish or an earlier stop has already run, so a second stop, including the
    // destructor's, does nothing.
    if (!out) return;
    stages.kill_all();
    std::fclose(out);
    out = nullptr;
    stages.wait_all(false);
    streamed_pgid = 0;
    echo("Done: ", cmd);
  }
};

streamed_pipeline::streamed_pipeline(const std::vector<std::string>& cmds)
    : impl_(std::make_unique<impl>(cmds.size())) {
  impl_->cmd = joined_pipeline(cmds);
  std::vector<command> texts = with_cpu_limit(shell_stages(cmds));
  flush_standard_streams();
  int link[2];
  if (pipe2(link, O_CLOEXEC) != 0) throw std::runtime_error("***Cannot make a pipe. Aborting.");
  echo("Exec: ", impl_->cmd);
  bool started = impl_->stages.start(texts, -1, link[1], -1, false, &streamed_pgid);
  // The parent's copy of the write end is closed whether or not the start worked, so the reader
  // sees end of file once the last stage exits.
  close(link[1]);
  if (!started) {
    close(link[0]);
    streamed_pgid = 0;
    throw std::runtime_error("***Cannot start " + impl_->cmd + ". Aborting.");
  }
  impl_->out = fdopen(link[0], "r");
}

streamed_pipeline::~streamed_pipeline() { stop(); }

FILE* streamed_pipeline::out() const { return impl_->out; }

std::vector<int> streamed_pipeline::finish() {
  // Closing before waiting keeps a stage that is still writing from blocking on a full pipe.
  if (impl_->out) std::fclose(impl_->out);
  impl_->out = nullptr;
  impl_->stages.wait_all(false);
  streamed_pgid = 0;
  echo("Done: ", impl_->cmd);
  return timed_exit_statuses(impl_->stages.statuses(), impl_->cmd);
}

void streamed_pipeline::stop() {
  if (impl_) impl_->stop();
}

}  // namespace phpemu
