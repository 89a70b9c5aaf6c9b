// Locating the helpers folder from /proc/self/exe and adding it to PATH.
#include "driver/helpers_path.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

std::string helpers_dir() {
  std::vector<char> buf(4096);
  ssize_t n;
  while ((n = readlink("/proc/self/exe", buf.data(), buf.size())) ==
         static_cast<ssize_t>(buf.size()))
    buf.resize(buf.size() * 2);
  if (n <= 0) return "";
  std::string exe(buf.data(), n);
  std::string::size_type slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  return exe.substr(0, slash) + "/../libexec/zivor";
}

void append_helpers_dir_to_path() {
  std::string dir = helpers_dir();
  if (dir.empty()) return;
  const char* old = std::getenv("PATH");
  std::string path;
  if (old) {
    path = old;
  } else {
    // Without PATH the shell searches its default path; keep searching it.
    std::size_t len = confstr(_CS_PATH, nullptr, 0);
    if (len > 0) {
      std::vector<char> def(len);
      confstr(_CS_PATH, def.data(), len);
      path = def.data();
    }
  }
  path += path.empty() ? dir : ":" + dir;
  setenv("PATH", path.c_str(), 1);
}
