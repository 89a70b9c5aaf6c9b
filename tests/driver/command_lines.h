// Options records read from command lines, as zivor reads its own.
#pragma once

#include <string>
#include <vector>

#include "driver/options.h"

namespace drivertest {

// Reads "zivor" followed by args into p; returns the input file list.
inline std::vector<std::string> parse(cmdline_params& p, std::vector<std::string> args) {
  args.insert(args.begin(), "zivor");
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  return read_command_line(p, static_cast<int>(args.size()), argv.data());
}

// The options record of "zivor" followed by args.
inline cmdline_params options(const std::vector<std::string>& args) {
  cmdline_params p;
  parse(p, args);
  return p;
}

}  // namespace drivertest
