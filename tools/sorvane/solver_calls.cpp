#include "sorvane/solver_calls.h"

#include <cstdio>

#include "util/run_requests.h"

namespace sorvane {

namespace {

// The solver's messages on standard error pass through to sorvane's.
void pass_on_error(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace

solver_calls::solver_calls(const options& o) : o_(o) {}

solver_calls::~solver_calls() {
  if (!server_) return;
  try {
    server_->end([](const std::string& line, bool from_error) {
      if (from_error) pass_on_error(line);
      return phpemu::exchange_reply{};
    });
  } catch (const std::exception&) {
    // Ending: its answers are all in; the session object ends it anyway.
  }
}

bool solver_calls::served() const { return o_.serving_solver && !phpemu::budget_armed(); }

int solver_calls::call(const std::vector<std::string>& args, const std::string& output_file) {
  if (served()) return call_served(args, output_file);
  std::string cmd = o_.solver;
  // The ground file is sorvane's own temporary file, a name without quotes.
  for (size_t i = 0; i < args.size(); ++i)
    cmd += " " + (i + 1 == args.size() ? "\"" + args[i] + "\"" : args[i]);
  // The output is written by the process runner, so that a full disk is an
  // error rather than answers cut short.
  phpemu::output_files to;
  to.out = output_file;
  return phpemu::timed_cppsystem(cmd, to);
}

int solver_calls::call_served(const std::vector<std::string>& args,
                              const std::string& output_file) {
  if (!server_) server_ = std::make_unique<phpemu::session>(phpemu::command::shell(o_.solver + " --serve"));
  int status = 1;
  bool answered = false;
  std::string request = request_line(run_request{output_file, args});
  bool talked = server_->talk(request, "request to " + o_.solver, [&](const std::string& line, bool from_error) {
    phpemu::exchange_reply reply;
    if (from_error) {
      pass_on_error(line);
    } else if (auto s = parse_status_line(line)) {
      status = *s;
      answered = reply.done = true;
    } else {
      pass_on_error(line);
    }
    return reply;
  });
  if (talked && answered) return status;
  // The solver ended before it answered: its own status, as a solver run
  // once per call would have ended.
  int ended = server_->ended_status();
  server_.reset();
  return ended == 0 ? 1 : ended;
}

}  // namespace sorvane
