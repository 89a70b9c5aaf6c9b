// The JSON document of --outf=2 as an output sink.
#pragma once

#include "output/sink.h"

// The output sink of --outf=2: each override hands its part to json_document, which holds and
// writes the document, so this class keeps no state beyond the base class's costs.
class json_sink : public output_sink {
 public:
  void solution(int number, const std::vector<std::string>& atoms,
                const std::vector<result_element>* values) override;
  void verdict(bool found, int models) override;
  void message(const std::string& text) override;
  void encoding(int number, const std::string& program) override;
  void optimum(int optimal, const std::vector<long long>& best) override;
  void statistics(const run_statistics& stats) override;
};
