// Answer-set facts as the translation step writes them into Prolog programs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "csp/answer_set_facts.h"

namespace ctest {

inline std::string as_prolog_facts(const std::string& facts) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&buf, &len);
  write_prolog_facts(read_answer_set_facts(facts), fact_form::wrapped, fp);
  std::fclose(fp);
  std::string text(buf, len);
  std::free(buf);
  return text;
}

}  // namespace ctest
