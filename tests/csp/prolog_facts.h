// Answer-set facts as the translation step writes them into Prolog programs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "csp/answer_set_facts.h"

namespace ctest {

inline std::string as_prolog_facts(const std::string& facts,
                                   fact_form form = fact_form::wrapped) {
  char* buf = nullptr;
  size_t len = 0;
  FILE* fp = open_memstream(&buf, &len);
  write_prolog_facts(read_answer_set_facts(facts), form, fp);
  std::fclose(fp);
  std::string text(buf, len);
  std::free(buf);
  return text;
}

}  // namespace ctest
