// private_tmp: runs a command with a /tmp of its own, a fresh tmpfs in a
// private mount namespace, so that what the command leaves in /tmp is its own
// and other runs on the machine, or tests running beside it, cannot disturb it.
//
//   private_tmp [-o TMPFS-OPTIONS] [--list-left] COMMAND [ARG...]
//
// The source and build trees and the working folder stay in sight at their
// own paths even when they lie under /tmp (a fresh clone often does): the
// top folder of each under /tmp is bound into the new /tmp.
//   -o           mount options of the tmpfs, such as "size=16k"; with
//                "nr_inodes=N" the command has N inodes, the folders that
//                keep the trees in sight take theirs on top.
//   --list-left  runs the command as a child, then writes "left in tmp: NAME"
//                on standard error for each entry it left in /tmp, and ends
//                with its status (128 + the signal number when it was killed).
// Without --list-left the command replaces private_tmp. The command finds
// ZIVOR_PRIVATE_TMP=1 in its environment.
//
// As root a mount namespace is enough; otherwise a user namespace that maps
// the user to itself comes with it. Exit status 125: no private /tmp can be
// made here (the reason on standard error), or the command cannot be run.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const int CANNOT = 125;

// Trees to keep in sight besides the working folder.
#ifndef KEPT_SOURCE_DIR
#define KEPT_SOURCE_DIR ""
#endif
#ifndef KEPT_BUILD_DIR
#define KEPT_BUILD_DIR ""
#endif

struct failure {
  std::string what;
  int error;
};

std::string real_path(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : std::string();
}

std::string current_dir() {
  char buf[PATH_MAX];
  return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// The top folders under tmp that hold the kept paths: "/tmp/clone" for
// "/tmp/clone/build".
std::set<std::string> tops_under(const std::string& tmp, const std::vector<std::string>& kept) {
  std::set<std::string> tops;
  for (const auto& k : kept) {
    std::string p = real_path(k);
    if (p.size() <= tmp.size() + 1 || p.compare(0, tmp.size() + 1, tmp + "/") != 0) continue;
    tops.insert(p.substr(0, p.find('/', tmp.size() + 1)));
  }
  return tops;
}

void write_file(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY);
  bool ok = fd >= 0 && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  int error = errno;
  if (fd >= 0) close(fd);
  if (!ok) throw failure{"cannot write " + path, error};
}

void enter_namespace() {
  if (unshare(CLONE_NEWNS) == 0) return;
  uid_t uid = getuid();
  gid_t gid = getgid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) throw failure{"cannot make a mount namespace", errno};
  write_file("/proc/self/setgroups", "deny");
  write_file("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
  write_file("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
}

// The options with nr_inodes raised by extra.
std::string tmpfs_options(const std::string& given, size_t extra) {
  std::string out = "mode=1777";
  std::istringstream in(given);
  std::string option;
  while (std::getline(in, option, ',')) {
    if (option.empty()) continue;
    if (option.compare(0, 10, "nr_inodes=") == 0) {
      size_t end = 0;
      unsigned long long n = std::stoull(option.substr(10), &end);
      if (10 + end != option.size()) throw std::invalid_argument("nr_inodes takes a plain number");
      option = "nr_inodes=" + std::to_string(n + extra);
    }
    out += "," + option;
  }
  return out;
}

// Mounts the new /tmp with the tops bound into it.
void make_private_tmp(const std::string& tmp, const std::set<std::string>& tops,
                      const std::string& options) {
  enter_namespace();
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    throw failure{"cannot make the mounts private", errno};
  // Opened inside the namespace: only its own mounts can be bound.
  std::vector<int> fds;
  for (const auto& top : tops) {
    int fd = open(top.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw failure{"cannot open " + top, errno};
    fds.push_back(fd);
  }
  std::string data = tmpfs_options(options, tops.size());
  if (mount("tmpfs", tmp.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, data.c_str()) != 0)
    throw failure{"cannot mount a tmpfs with " + data + " on " + tmp, errno};
  size_t i = 0;
  for (const auto& top : tops) {
    // The descriptor reaches the folder that the new /tmp hides.
    std::string source = "/proc/self/fd/" + std::to_string(fds[i]);
    if (mkdir(top.c_str(), 0755) != 0 ||
        mount(source.c_str(), top.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
      throw failure{"cannot keep " + top + " in sight", errno};
    close(fds[i++]);
  }
}

// Runs argv as a child; lists what it left in tmp besides the kept tops.
int run_and_list(char** argv, const std::string& tmp, const std::set<std::string>& tops) {
  pid_t pid = fork();
  if (pid < 0) throw failure{"cannot fork", errno};
  if (pid == 0) {
    execvp(argv[0], argv);
    std::cerr << "private_tmp: cannot run " << argv[0] << ": " << std::strerror(errno) << "\n";
    _exit(CANNOT);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) throw failure{"cannot wait for the command", errno};
  if (DIR* d = opendir(tmp.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != ".." && !tops.count(tmp + "/" + name))
        std::cerr << "left in tmp: " << name << "\n";
    }
    closedir(d);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int usage() {
  std::cerr << "usage: private_tmp [-o TMPFS-OPTIONS] [--list-left] COMMAND [ARG...]\n";
  return CANNOT;
}

}  // namespace

int main(int argc, char** argv) {
  std::string options;
  bool list_left = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    std::string a = argv[i];
    if (a == "-o" && i + 1 < argc)
      options = argv[++i];
    else if (a == "--list-left")
      list_left = true;
    else
      return usage();
  }
  if (i == argc) return usage();
  try {
    std::string tmp = real_path("/tmp");
    if (tmp.empty()) throw failure{"cannot find /tmp", errno};
    std::string cwd = current_dir();
    std::set<std::string> tops = tops_under(tmp, {KEPT_SOURCE_DIR, KEPT_BUILD_DIR, cwd});
    make_private_tmp(tmp, tops, options);
    // The working folder as seen through the new mounts.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) throw failure{"cannot enter " + cwd, errno};
    setenv("ZIVOR_PRIVATE_TMP", "1", 1);
    if (list_left) return run_and_list(argv + i, tmp, tops);
    execvp(argv[i], argv + i);
    throw failure{std::string("cannot run ") + argv[i], errno};
  } catch (const failure& f) {
    std::cerr << "private_tmp: " << f.what << ": " << std::strerror(f.error) << "\n";
    return CANNOT;
  } catch (const std::exception& e) {  // a number in -o that is none
    std::cerr << "private_tmp: " << e.what() << "\n";
    return CANNOT;
  }
}
