// Calls that end a run by raising a run_error, as the tests see them.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "util/run_error.h"

namespace ztest {

// The run_error that call raises; none when it returns.
template <typename Call>
std::optional<run_error> raised(Call&& call) {
  try {
    call();
  } catch (const run_error& e) {
    return e;
  }
  return std::nullopt;
}

// In a death test's child: runs call and ends the process as zivor's
// ending does with what it raised (its message on standard error, where
// the death test reads it, and its status), with 0 when it returns.
template <typename Call>
[[noreturn]] void end_as_the_run_does(Call&& call) {
  if (auto e = raised(call)) {
    if (*e->what()) std::fprintf(stderr, "%s\n", e->what());
    std::exit(e->status());
  }
  std::exit(0);
}

}  // namespace ztest
