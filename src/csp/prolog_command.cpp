// The command line that runs the Prolog system on a program file.
#include "csp/prolog_command.h"

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "util/files.h"

namespace {

std::string real_dir_of(const std::string& file) {
  char buf[PATH_MAX];
  if (!realpath(file.c_str(), buf)) return "";
  std::string real = buf;
  return real.substr(0, real.rfind('/'));
}

bool readable(const std::string& file) { return access(file.c_str(), R_OK) == 0; }

// The front end's folder when the launcher named launcher is ours: the
// launcher finds it as prolog/ next to its real place. Empty otherwise.
std::string own_front_end(const std::string& launcher) {
  std::string found = path_lookup(launcher);
  if (found.empty()) return "";
  std::string dir = real_dir_of(found) + "/prolog";
  return readable(dir + "/frontend") && readable(dir + "/frontend.pl") ? dir : "";
}

// SWI-Prolog reads and writes terms on the C stack; the launchers give it
// 1 GB (or the hard limit) so that deeply nested terms can be read.
const long long FRONT_END_STACK = 1024LL * 1024 * 1024;

// The folder of our own front end when CPSOLVER was not given and names it;
// empty otherwise. Looked up once: PATH does not change during a run.
std::string front_end_of(const cmdline_params& p) {
  static std::string looked_up, found;
  if (!p.cpsolver_by_default) return "";
  if (looked_up != p.CPSOLVER) {
    looked_up = p.CPSOLVER;
    found = own_front_end(p.CPSOLVER);
  }
  return found;
}

// SWI-Prolog started on the front end in front_end with the arguments
// after the dialect.
phpemu::command front_end_command(const cmdline_params& p, const std::string& front_end,
                                  const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"swipl", "--no-tty"};
  std::string state = front_end + "/frontend.state";
  if (readable(state)) {
    argv.insert(argv.end(), {"-x", state, "--"});
  } else {
    argv.insert(argv.end(), {"--no-packs", front_end + "/frontend.pl"});
  }
  argv.push_back(p.CPSOLVER_TYPE == 2 ? "--dialect=bprolog" : "--dialect=sicstus");
  argv.insert(argv.end(), args.begin(), args.end());
  phpemu::command c = phpemu::command::program(argv);
  c.stack_bytes = FRONT_END_STACK;
  return c;
}

}  // namespace

phpemu::command prolog_command(const cmdline_params& p, const std::string& file) {
  std::vector<std::string> load;
  if (p.CPSOLVER_TYPE == 0 || p.CPSOLVER_TYPE == 1) {
    load = {"-l", file};
  } else if (p.CPSOLVER_TYPE == 2) {
    load = {"-g", "['" + file + "']"};
    if (p.bprolog_stack_size > 0) {
      load.push_back("-s");
      load.push_back(std::to_string(p.bprolog_stack_size));
    }
  }
  const std::string front_end = front_end_of(p);
  if (front_end.empty()) {
    std::string cmd = p.CPSOLVER + " ";
    if (load.size() >= 2) cmd += load[0] + " \"" + load[1] + "\"";
    for (size_t i = 2; i < load.size(); ++i) cmd += " " + load[i];
    return phpemu::command::shell(cmd);
  }
  return front_end_command(p, front_end, load);
}

std::optional<phpemu::command> prolog_session_command(const cmdline_params& p) {
  const std::string front_end = front_end_of(p);
  if (front_end.empty() || (p.CPSOLVER_TYPE != 0 && p.CPSOLVER_TYPE != 1 && p.CPSOLVER_TYPE != 2))
    return std::nullopt;
  return front_end_command(p, front_end, {"--session"});
}
