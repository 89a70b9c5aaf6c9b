// zivor ended by SIGTERM while the Prolog front end is searching: the run
// reports the abort, leaves no temporary file, and the Prolog process does
// not outlive it.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include <vector>

#include "prolog_run.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

pid_t parent_of(pid_t pid) {
  std::string stat = ztest::read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');  // the command name may hold blanks
  int ppid = 0;
  if (close != std::string::npos) std::sscanf(stat.c_str() + close + 1, " %*c %d", &ppid);
  return ppid;
}

// Running (not ended and waiting to be reaped).
bool alive(pid_t pid) {
  std::string stat = ztest::read_file("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

bool descends_from(pid_t pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    pid = parent_of(pid);
    if (pid == ancestor) return true;
  }
  return false;
}

// Prolog processes of the front end started by the zivor process run (other
// runs of zivor may be going on on the machine at the same time).
std::set<pid_t> front_end_runs(pid_t run) {
  std::set<pid_t> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* e = readdir(proc)) {
    pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::string cmdline = ztest::read_file("/proc/" + std::string(e->d_name) + "/cmdline");
    if (cmdline.compare(0, 6, std::string("swipl\0", 6)) == 0 && descends_from(pid, run))
      out.insert(pid);
  }
  closedir(proc);
  return out;
}

// Files of zivor's run: the program file that the Prolog process names in
// its command line, and the files that zivor has open meanwhile (those its
// output goes to, written by zivor from the Prolog process's pipes).
std::set<std::string> files_of_run(pid_t prolog, pid_t run) {
  std::set<std::string> out;
  std::string cmdline = ztest::read_file("/proc/" + std::to_string(prolog) + "/cmdline");
  size_t at = cmdline.find("/tmp/tzivor");
  if (at != std::string::npos) out.insert(cmdline.substr(at, cmdline.find('\0', at) - at));
  std::string fds = "/proc/" + std::to_string(run) + "/fd";
  DIR* dir = opendir(fds.c_str());
  if (!dir) return out;
  while (dirent* e = readdir(dir)) {
    char target[4096];
    ssize_t n = readlink((fds + "/" + e->d_name).c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, n).find("/tmp/tzivor") == 0) out.insert(std::string(target, n));
  }
  closedir(dir);
  return out;
}

// A constraint problem whose search runs for minutes: 30 different values
// in 1..30 can never sum to less than 465.
const char* const ENDLESS = R"(
cspdomain(fd).
i(1..30).
cspvar(v(I), 1, 30) :- i(I).
required(all_different([v/1])).
required(sum([v/1], <, 465)).
)";

// The Prolog session (no file of the run is named on its command line), a
// Prolog process for all solutions of the answer set (its output read from
// pipes: only the program file is the run's), or one process per solution
// (its output written by zivor into two files it holds open).
struct abort_case {
  std::string name;
  std::vector<std::string> options;
  size_t files;
};

class Abort : public ::testing::TestWithParam<abort_case> {};

TEST_P(Abort, SigtermWhileSearchingEndsThePrologRunToo) {
  ztest::scratch_dir dir;
  std::string program = dir.write("endless.lp", ENDLESS);
  std::string err_file = dir.path() + "/err";

  std::string zivor = ztest::zivor();
  std::vector<std::string> options = GetParam().options;
  std::vector<char*> argv = {const_cast<char*>(zivor.c_str())};
  for (std::string& o : options) argv.push_back(const_cast<char*>(o.c_str()));
  argv.push_back(const_cast<char*>(program.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, zivor.c_str(), &files, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&files);
  // Ends the run whichever way the test leaves.
  struct ender {
    pid_t pid;
    bool waited = false;
    int wait() {
      int status = 0;
      if (!waited) waitpid(pid, &status, 0);
      waited = true;
      return status;
    }
    ~ender() {
      if (!waited) {
        kill(pid, SIGTERM);
        wait();
      }
    }
  } run{pid};

  // Wait until the front end has been searching for a while.
  std::set<pid_t> searching;
  for (auto start = clock_type::now(); clock_type::now() - start < std::chrono::seconds(30);) {
    searching = front_end_runs(pid);
    if (!searching.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(searching.empty()) << "no front-end run started; stderr: " << ztest::read_file(err_file);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_EQ(front_end_runs(pid), searching) << "the search ended by itself";
  // Other runs may be making temporary files at the same time, so only the
  // files known to belong to this run are checked.
  std::set<std::string> ours = files_of_run(*searching.begin(), pid);
  ASSERT_EQ(ours.size(), GetParam().files);

  kill(pid, SIGTERM);
  int status = run.wait();
  auto ended = clock_type::now();
  while (std::any_of(searching.begin(), searching.end(), alive) &&
         clock_type::now() - ended < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  double outlived = std::chrono::duration<double>(clock_type::now() - ended).count();

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(ztest::read_file(err_file).find("*** Aborted"), std::string::npos);
  EXPECT_LT(outlived, 1.0) << "the Prolog run outlived zivor";
  for (const auto& f : ours) EXPECT_NE(access(f.c_str(), F_OK), 0) << f << " left behind";
}

INSTANTIATE_TEST_SUITE_P(Runs, Abort,
                         ::testing::Values(abort_case{"session", {}, 0},
                                           abort_case{"process_per_answer_set",
                                                      {"--no-separate-translation-step",
                                                       "--save-csp-choices", "/dev/null"},
                                                      1},
                                           abort_case{"process_per_solution",
                                                      {"--prolog-run-per-solution"}, 3}),
                         [](const ::testing::TestParamInfo<abort_case>& i) { return i.param.name; });

}  // namespace
