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

#include <chrono>
#include <thread>

#include "prolog_run.h"

extern char** environ;

namespace {

using clock_type = std::chrono::steady_clock;

// Process ids of front-end runs on zivor's temporary program files.
std::set<pid_t> front_end_runs() {
  std::set<pid_t> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  while (dirent* e = readdir(proc)) {
    pid_t pid = std::atoi(e->d_name);
    if (pid <= 0) continue;
    std::string cmdline = ztest::read_file("/proc/" + std::string(e->d_name) + "/cmdline");
    for (char& c : cmdline)
      if (c == '\0') c = ' ';
    if (cmdline.find("--dialect=sicstus") != std::string::npos &&
        cmdline.find("/tmp/tzivor") != std::string::npos)
      out.insert(pid);
  }
  closedir(proc);
  return out;
}

std::set<pid_t> minus(const std::set<pid_t>& a, const std::set<pid_t>& b) {
  std::set<pid_t> out;
  for (pid_t p : a)
    if (!b.count(p)) out.insert(p);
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

TEST(Abort, SigtermWhileSearchingEndsThePrologRunToo) {
  ztest::scratch_dir dir;
  std::string program = dir.write("endless.lp", ENDLESS);
  std::string err_file = dir.path() + "/err";
  auto temp_before = ztest::leftover_temp_files();
  auto runs_before = front_end_runs();

  std::string zivor = ztest::zivor();
  char* argv[] = {const_cast<char*>(zivor.c_str()), const_cast<char*>(program.c_str()), nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, zivor.c_str(), &files, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&files);

  // Wait until the front end has been searching for a while.
  std::set<pid_t> searching;
  for (auto start = clock_type::now(); clock_type::now() - start < std::chrono::seconds(30);) {
    searching = minus(front_end_runs(), runs_before);
    if (!searching.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_FALSE(searching.empty()) << "no front-end run started; stderr: " << ztest::read_file(err_file);
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  ASSERT_FALSE(minus(front_end_runs(), runs_before).empty()) << "the search ended by itself";

  kill(pid, SIGTERM);
  int status;
  waitpid(pid, &status, 0);
  auto ended = clock_type::now();
  while (!minus(front_end_runs(), runs_before).empty() &&
         clock_type::now() - ended < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  double outlived = std::chrono::duration<double>(clock_type::now() - ended).count();

  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_NE(ztest::read_file(err_file).find("*** Aborted"), std::string::npos);
  EXPECT_LT(outlived, 1.0) << "the Prolog run outlived zivor";
  std::set<std::string> left;
  for (const auto& f : ztest::leftover_temp_files())
    if (!temp_before.count(f)) left.insert(f);
  EXPECT_TRUE(left.empty()) << *left.begin();
}

}  // namespace
