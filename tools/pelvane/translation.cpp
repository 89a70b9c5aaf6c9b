#include "translation.h"

#include <pthread.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "term.h"

namespace pelvane {

namespace {

// Facts of the constraint relations must be readable; other atoms of the
// answer set only matter as data and are skipped when they are not.
bool relevant(const std::string& fact) {
  for (const char* p : {"cspdomain(", "cspvar(", "required(", "label_order(", "label_option("})
    if (fact.compare(0, std::strlen(p), p) == 0) return true;
  return false;
}

struct job {
  const std::string& facts_text;
  prolog_kind kind;
  const std::string& source;
  translation result;
};

void translate_here(job& j) {
  std::vector<term> facts;
  fact_reader reader(j.facts_text);
  while (true) {
    try {
      term t;
      if (!reader.next(t)) break;
      facts.push_back(std::move(t));
    } catch (const syntax_error& e) {
      if (relevant(reader.fact_text())) {
        j.result.messages += "***cannot read the fact on line " + std::to_string(reader.line()) +
                             " of " + j.source + ": " + e.what() + "\n";
        j.result.status = 1;
        return;
      }
    }
  }
  std::ostringstream program, messages;
  try {
    write_program(facts, j.kind, program, messages);
    j.result.status = 0;
    j.result.program = program.str();
  } catch (const translation_failure&) {
    j.result.status = 1;
  }
  j.result.messages += messages.str();
}

void* translate_on_thread(void* p) {
  translate_here(*static_cast<job*>(p));
  return nullptr;
}

// Whether the brackets of text nest so deep that the translation needs a
// stack of its own (brackets inside quotes count too: that only errs on
// the safe side).
bool nests_deeply(const std::string& text) {
  const int SHALLOW = 1000;
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[') {
      if (++depth >= SHALLOW) return true;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == '\n') {
      depth = 0;  // one fact per line
    }
  }
  return false;
}

}  // namespace

translation translate_facts(const std::string& facts_text, prolog_kind kind,
                            const std::string& source) {
  job j{facts_text, kind, source, {}};
  if (!nests_deeply(facts_text)) {
    translate_here(j);
    return j.result;
  }
  // The translation recurses over the nesting of terms.
  pthread_attr_t attr;
  pthread_t thread;
  bool ran = pthread_attr_init(&attr) == 0 &&
             pthread_attr_setstacksize(&attr, size_t(256) << 20) == 0 &&
             pthread_create(&thread, &attr, translate_on_thread, &j) == 0;
  pthread_attr_destroy(&attr);
  if (!ran || pthread_join(thread, nullptr) != 0) {
    j.result = translation{};
    j.result.messages = "pelvane: cannot start the translation\n";
  }
  return j.result;
}

}  // namespace pelvane
