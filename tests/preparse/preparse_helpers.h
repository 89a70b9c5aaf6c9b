// Running the pre-parser on program texts in tests.
#pragma once

#include <string>
#include <vector>

#include "preparse/preparse.h"
#include "support/run.h"

// Pre-parses `text` (written to a file in dir) into a file and returns the
// file's text; is_crprolog receives the pre-parser's verdict when given.
inline std::string preparsed(const ztest::scratch_dir& dir, const std::string& text,
                             bool* is_crprolog = nullptr) {
  const std::string in = dir.write("in.lp", text);
  const std::string out = dir.path() + "/out.lp";
  bool cr = false;
  zivor_preparse({in}, {true}, out, "-", &cr);
  if (is_crprolog) *is_crprolog = cr;
  return ztest::read_file(out);
}

inline std::string preparsed(const std::string& text, bool* is_crprolog = nullptr) {
  ztest::scratch_dir dir;
  return preparsed(dir, text, is_crprolog);
}
