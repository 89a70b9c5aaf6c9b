// Running the translators on fact files in the tests: the separate
// translation (quick or by the Prolog system, for each kind of Prolog
// system) and the combined program, each program listing all its solutions
// on the Prolog front end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "csp/translate.h"
#include "prolog/prolog_texts.h"
#include "prolog_facts.h"
#include "support/run.h"

namespace ttest {

const char* const LIST_ALL =
    "?- forall(solve(S), (msort(S, T), writeq(T), nl)), halt.\n";

struct solutions {
  bool ok = false;              // the program was made and ran to its end
  std::set<std::string> found;  // each solution as its sorted list
  std::string out;              // everything the runs wrote on standard output
  std::string shown;            // what a failed translation showed on standard output
};

class Translators : public ::testing::Test {
 protected:
  ztest::scratch_dir dir;

  void SetUp() override {
    const char* path = std::getenv("PATH");
    std::string p = std::string(path ? path : "/usr/bin:/bin") + ":" + ztest::helpers_dir();
    setenv("PATH", p.c_str(), 1);
  }

  solutions run_program(const std::string& program, const std::string& launch) {
    std::string file = dir.write("run.pl", program + LIST_ALL);
    auto r = ztest::run(launch + " " + ztest::q(file));
    solutions s;
    s.ok = r.status == 0;
    s.out = r.out;
    for (const auto& l : ztest::lines(r.out))
      if (!l.empty() && l[0] == '[') s.found.insert(l);
    return s;
  }

  // Separate translation (quick or by the Prolog system), then a run of the
  // translated program with the execution program behind it.
  solutions separate(const std::string& facts, bool quick, int kind = 0) {
    std::string f = dir.write("facts", facts);
    std::string out = dir.path() + "/translated.pl";
    testing::internal::CaptureStdout();
    int r = translate("sicstus", kind, f, quick, out);
    std::string msgs = testing::internal::GetCapturedStdout();
    if (r != 0) return solutions{false, {}, ztest::read_file(out), msgs};
    std::string launch = kind == 2 ? "bp -g" : "sicstus -l";
    if (kind == 2) {
      std::string file = dir.write("run.pl", ztest::read_file(out) + exec_pl + LIST_ALL);
      auto res = ztest::run("bp -g " + ztest::q("['" + file + "']"));
      solutions s;
      s.ok = res.status == 0;
      for (const auto& l : ztest::lines(res.out))
        if (!l.empty() && l[0] == '[') s.found.insert(l);
      return s;
    }
    return run_program(ztest::read_file(out) + exec_pl, launch);
  }

  // The combined program: facts (as the translation step writes them),
  // translator, execution and choice-stack programs, control facts.
  solutions combined(const std::string& facts) {
    return run_program(ctest::as_prolog_facts(facts) + trans_pl + exec_pl + lorv_pl +
                           "lorv_prolog_stack_load(no).\nlorv_prolog_stack_save(no).\n"
                           "lorv_prolog_stack_type(single).\n",
                       "sicstus -l");
  }
};

}  // namespace ttest
