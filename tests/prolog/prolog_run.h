// Running the Prolog front ends on program texts in the tests.
#pragma once

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace ptest {

inline std::string launcher(const std::string& name) {
  return ztest::helpers_dir() + "/" + name;
}

// Writes program into dir and runs "sicstus -l FILE".
inline ztest::result sicstus(const ztest::scratch_dir& dir, const std::string& program) {
  std::string file = dir.write("prog.pl", program);
  return ztest::run(ztest::q(launcher("sicstus")) + " -l " + ztest::q(file));
}

// Writes program into dir and runs bp -g "['FILE']" with further arguments.
inline ztest::result bp(const ztest::scratch_dir& dir, const std::string& program,
                        const std::string& args = "") {
  std::string file = dir.write("prog.pl", program);
  return ztest::run(ztest::q(launcher("bp")) + " -g " + ztest::q("['" + file + "']") + " " + args);
}

// The lines of text that begin with prefix, without it.
inline std::vector<std::string> tagged(const std::string& text, const std::string& prefix) {
  std::vector<std::string> out;
  for (const auto& l : ztest::lines(text))
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l.substr(prefix.size()));
  return out;
}

// "1,2,3" -> {1,2,3}
inline std::vector<int> ints(const std::string& csv) {
  std::vector<int> v;
  std::stringstream in(csv);
  std::string item;
  while (std::getline(in, item, ',')) v.push_back(std::stoi(item));
  return v;
}

}  // namespace ptest
