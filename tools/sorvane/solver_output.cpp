/*
 * Parses the solver's text into answers: item lines gather into the current answer until
 * "%%endmodel" closes it, so an answer cut off before that line is dropped. Bookkeeping atoms are
 * kept apart from the other items, and "*" lines become messages.
 */
#include "sorvane/solver_output.h"

#include <algorithm>
#include <sstream>

namespace sorvane {

solver_output read_solver_output(const std::string& text) {
  solver_output out;
  solver_answer current;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line == "%%endmodel") {
      // Sorting makes equal sets of applied cr-rules compare equal whatever order the solver
      // printed them in.
      std::sort(current.applied.begin(), current.applied.end());
      out.answers.push_back(current);
      current = solver_answer();
    } else if (line.compare(0, 12, "% Encoding: ") == 0) {
      out.encodings = true;
    } else if (line.compare(0, 1, "*") == 0) {
      out.messages.push_back(line);
    } else if (!line.empty() && line[0] != '%') {  // other "%" lines are comments
      if (line.back() == '.') line.pop_back();
      if (is_applied_atom(line))
        current.applied.push_back(line);
      else
        current.items.push_back(line);
    }
  }
  return out;
}

}  // namespace sorvane
