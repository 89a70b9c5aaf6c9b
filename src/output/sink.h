// What a run prints on standard output goes through one sink, chosen once
// from the run plan's output style: the text listing (plain or for tarnex)
// or the JSON document.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "csp/result_lines.h"
#include "output/run_statistics.h"
#include "util/cmdline_params.h"
#include "util/message_out.h"

enum class output_style { text, tarnex, json };

class output_sink : public message_out {
 public:
  virtual ~output_sink() = default;
  // A solution, whole: number counts the solutions from 1; atoms are the
  // answer set's atoms (the sink prints the shown ones); values, when the
  // answer set's constraint problem was solved, the result lines of its
  // solution.
  virtual void solution(int number, const std::vector<std::string>& atoms,
                        const std::vector<result_element>* values) = 0;
  // The verdict as the run finishes: found is false once no answer set was
  // left before the limit on the solutions was reached; models is the number
  // of solutions printed.
  virtual void verdict(bool found, int models) = 0;
  // message (message_out): a tool's messages, an error report, the program
  // of --preparse-only, the usage.
  // The Prolog program of answer set number (--show-encoding-only), in the
  // file program.
  virtual void encoding(int number, const std::string& program) = 0;

  // The costs of the answer set whose solutions follow, highest priority
  // first (none for a program that does not optimize), and whether it is
  // known to be optimal.
  void set_costs(std::vector<long long> costs, bool optimal) {
    costs_ = std::move(costs);
    optimal_ = optimal;
  }
  // Before the verdict, when the best answer set printed is known to be
  // optimal: optimal is the number of solutions printed of optimal answer
  // sets, best their costs.
  virtual void optimum(int optimal, const std::vector<long long>& best) = 0;
  // After the verdict, with --stats.
  virtual void statistics(const run_statistics& stats) = 0;

 protected:
  std::vector<long long> costs_;
  bool optimal_ = false;
};

// The encoding of answer set number, whose program is in the file program,
// under its heading.
std::string encoding_text(int number, const std::string& program);

// The sink of this style; the text sinks write to out.
std::unique_ptr<output_sink> make_output_sink(output_style style, const cmdline_params& p,
                                              FILE* out = stdout);
