#include "driver/serve.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "util/files.h"
#include "util/run_error.h"
#include "util/run_requests.h"

namespace {

// A descriptor of its own for fd, kept from the runs' commands.
int keep_aside(int fd) {
  int kept = fcntl(fd, F_DUPFD_CLOEXEC, 3);
  if (kept < 0)
    throw run_error(run_error_kind::system,
                    std::string("***Cannot serve runs: ") + std::strerror(errno) + ". Aborting.", 1);
  return kept;
}

// Points the standard output at the file path; false when it cannot be opened.
bool output_to(const std::string& path) {
  std::fflush(stdout);
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  dup2(fd, STDOUT_FILENO);
  close(fd);
  return true;
}

// Between runs the standard streams lead nowhere: what a run leaves behind
// reaches neither the requests nor the answers.
void to_nowhere(int fd) {
  int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return;
  dup2(null, fd);
  close(null);
}

// The flush of a run's output; a failure makes the run a failed one.
int flushed(int status) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  std::fprintf(stderr, "***Unable to write the output of a run%s%s. Aborting.\n",
               errno ? ": " : "", errno ? std::strerror(errno) : "");
  std::clearerr(stdout);
  return status == 0 ? 1 : status;
}

void answer(int fd, int status) {
  std::string line = status_line(status);
  ssize_t n = write(fd, line.data(), line.size());
  (void)n;  // a client that is gone sends no more requests either
}

}  // namespace

void serve_requests(const std::function<int(const std::vector<std::string>& args)>& run) {
  FILE* requests = fdopen(keep_aside(STDIN_FILENO), "r");
  int answers = keep_aside(STDOUT_FILENO);
  to_nowhere(STDIN_FILENO);
  to_nowhere(STDOUT_FILENO);
  std::string line;
  while (read_line(requests, line)) {
    std::optional<run_request> r = parse_request_line(line);
    int status = 1;
    if (!r) {
      std::fprintf(stderr, "***A request names no output file: \"%s\".\n", line.c_str());
    } else if (!output_to(r->output_file)) {
      std::fprintf(stderr, "***Unable to open file %s. Aborting.\n", r->output_file.c_str());
    } else {
      status = flushed(run(r->args));
      to_nowhere(STDOUT_FILENO);
    }
    std::fflush(stderr);
    answer(answers, status);
  }
  std::fclose(requests);
  close(answers);
}
