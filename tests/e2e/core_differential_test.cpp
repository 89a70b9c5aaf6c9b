// Infeasible cores against runs without them, on random programs whose
// constraint problems differ between answer sets in whatever can change the
// meaning of a core (tests/e2e/random_casp.h): every road that uses cores
// prints exactly the solutions that --prolog-run-per-solution, which finds
// none, prints. So does every way of running the Prolog programs: the
// session that keeps the execution program (with the quick translator in
// this process or the Prolog translator, and under a budget), the session
// that loads a program file, and a process per answer set; and -n k prints
// k of those solutions.
//
// The default run holds programs on which a core denial without the domain,
// or without the variables that a list pattern may read, loses solutions.
// A longer search: ZIVOR_CORE_FUZZ_PROGRAMS (programs, 24 by default),
// ZIVOR_CORE_FUZZ_SEED (11 by default) and ZIVOR_CORE_FUZZ_PARTS (parts per
// program run, 6 by default; 1 runs each part on its own).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/random_casp.h"

using ztest::q;

namespace {

int setting(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// The roads that use cores: the solver run that streams answer sets, the
// linked solver, and a solver run per answer set.
const char* const ROADS[] = {"", "--cmodels ", "--solver 'clasp --models=1' "};
// The ways of running the programs, on the streaming road.
const char* const RUNNERS[] = {"--cputime 600 ", "--no-quick-trans ",
                               "--no-separate-translation-step ", "--cpsolver sicstus "};

TEST(CoreDifferential, RandomProgramsGiveTheSolutionsOfRunsWithoutCores) {
  int programs = setting("ZIVOR_CORE_FUZZ_PROGRAMS", 24);
  int parts = std::max(1, setting("ZIVOR_CORE_FUZZ_PARTS", 6));
  std::mt19937 rng(static_cast<unsigned>(setting("ZIVOR_CORE_FUZZ_SEED", 11)));
  ztest::scratch_dir d;
  int failures = 0;
  for (int done = 0; done < programs && failures < 3; done += parts) {
    std::string text = e2e::random_casp_program(rng, parts);
    std::string file = d.write("random.lp", text);
    auto plain = e2e::run_zivor("-q -n 0 --prolog-run-per-solution " + q(file));
    ASSERT_EQ(plain.status, 0) << text << plain.out << plain.err;
    auto expected = ztest::numbered_listing(plain.out);
    std::vector<std::string> configs(std::begin(ROADS), std::end(ROADS));
    configs.insert(configs.end(), std::begin(RUNNERS), std::end(RUNNERS));
    for (const std::string& road : configs) {
      auto r = e2e::run_zivor("-q -n 0 " + road + q(file));
      auto got = ztest::numbered_listing(r.out);
      EXPECT_EQ(r.status, 0) << road << "\n" << text << r.out << r.err;
      EXPECT_EQ(got, expected) << "programs " << done << ".." << done + parts - 1 << ", road '"
                               << road << "':\n"
                               << text << "--- with cores:\n"
                               << r.out << "--- without:\n"
                               << plain.out;
      if (got != expected || r.status != 0) ++failures;
    }
    size_t k = expected.size() / 2 + 1;
    auto some = e2e::run_zivor("-q -n " + std::to_string(k) + " " + q(file));
    auto got = ztest::numbered_listing(some.out);
    EXPECT_EQ(some.status, 0) << some.out << some.err;
    EXPECT_EQ(got.size(), std::min(k, expected.size())) << text << some.out;
    for (const auto& solution : got)
      EXPECT_GE(expected.count(solution), 1u) << text << "-n " << k << ":\n" << some.out;
  }
}

}  // namespace
