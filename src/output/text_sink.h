// The text output: the numbered listing, or the listing read by tarnex
// (one item per line, with -a as facts).
#pragma once

#include <cstdio>

#include "output/sink.h"

class text_sink : public output_sink {
 public:
  // tarnex: the listing read by tarnex; a_flag: its items as facts;
  // shows_verdict: the numbered listing ends with "True" or "False" (not
  // after the encodings alone).
  text_sink(FILE* out, bool tarnex, bool a_flag, bool shows_verdict)
      : out_(out), tarnex_(tarnex), a_flag_(a_flag), shows_verdict_(shows_verdict) {}
  void solution(int number, const std::vector<std::string>& atoms,
                const std::vector<result_element>* values) override;
  void verdict(bool found, int models) override;
  void message(const std::string& text) override;
  void encoding(int number, const std::string& program) override;
  void optimum(int optimal, const std::vector<long long>& best) override;
  void statistics(const run_statistics& stats) override;

 private:
  FILE* out_;
  bool tarnex_, a_flag_, shows_verdict_;
};
