// Makes the commands that the stages run through the shell (tarnex) findable,
// as the zivor program does at start-up.
#pragma once

#include <cstdlib>
#include <string>

#include "support/run.h"

namespace asptest {

inline void put_helpers_on_path() {
  const char* path = std::getenv("PATH");
  std::string p = std::string(path ? path : "/usr/bin:/bin") + ":" + ztest::helpers_dir();
  setenv("PATH", p.c_str(), 1);
}

}  // namespace asptest
