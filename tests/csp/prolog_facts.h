// Answer-set facts as the translation step writes them into Prolog programs.
#pragma once

#include <string>

#include "csp/answer_set_facts.h"

namespace ctest {

inline std::string as_prolog_facts(const std::string& facts,
                                   fact_form form = fact_form::wrapped) {
  return prolog_facts(read_answer_set_facts(facts), form);
}

}  // namespace ctest
