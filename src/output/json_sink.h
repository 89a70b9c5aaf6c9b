// The JSON document of --outf=2 as an output sink.
#pragma once

#include "output/sink.h"

class json_sink : public output_sink {
 public:
  void verdict(bool found, int models) override;
};
