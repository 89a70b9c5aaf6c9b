// Runs the in-process reader on a text and captures what it prints.
#pragma once

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "asp/tarnex_reader.h"

namespace asptest {

struct reader_result {
  bool found;
  std::string out;
};

inline reader_result read_text(const std::string& text, bool one_per_line, bool A_prolog_like,
                               int model_num) {
  FILE* in = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), in);
  std::rewind(in);
  testing::internal::CaptureStdout();
  bool found = tarnex_to(in, stdout, one_per_line, A_prolog_like, model_num);
  std::fflush(stdout);
  std::string out = testing::internal::GetCapturedStdout();
  std::fclose(in);
  return {found, out};
}

}  // namespace asptest
