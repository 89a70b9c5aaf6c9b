// sorvane's command line.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sorvane/options.h"

namespace sorvane {
namespace {

// A full command line. --cputime takes a number. --grounder and --solver each take the next
// argument whole, spaces and quotes included. --cputime-aware-solver sets budget_aware_solver,
// --state-aware-solver 0 sets nmodels to 0, and the last plain argument is the file.
TEST(SorvaneOptions, TheHandOverCommandLine) {
  options o = parse_options({"--tarnex", "-a", "--cputime-aware-solver", "--serving-solver", "--cputime", "30",
                             "--grounder", "gringo --output=smodels", "--solver",
                             "zivor --pre-grounded -a --cpsolver 'swipl' ",
                             "--state-aware-solver", "0", "/tmp/tzivor-2-Ab3xYz"});
  EXPECT_TRUE(o.style.tarnex);
  EXPECT_TRUE(o.style.aflag);
  EXPECT_TRUE(o.budget_aware_solver);
  EXPECT_TRUE(o.serving_solver);
  EXPECT_EQ(o.cputime, 30);
  EXPECT_EQ(o.grounder, "gringo --output=smodels");
  EXPECT_EQ(o.solver, "zivor --pre-grounded -a --cpsolver 'swipl' ");
  EXPECT_EQ(o.nmodels, 0);
  EXPECT_EQ(o.file, "/tmp/tzivor-2-Ab3xYz");
}

// With only a file, the model count is 1, the time budget is 0 and a grounder command is already
// set. --help alone is accepted without a file.
TEST(SorvaneOptions, Defaults) {
  options o = parse_options({"prog.lp"});
  EXPECT_FALSE(o.style.tarnex);
  EXPECT_FALSE(o.budget_aware_solver);
  EXPECT_FALSE(o.serving_solver);
  EXPECT_EQ(o.cputime, 0);
  EXPECT_EQ(o.nmodels, 1);
  EXPECT_EQ(o.grounder, "gringo --output=smodels");
  EXPECT_TRUE(parse_options({"--help"}).help);
}

// Each of these throws std::invalid_argument: no file, an option without its value, a value that
// is not a whole number, an unknown option, or a second file.
TEST(SorvaneOptions, RejectsUnusableCommandLines) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--cputime"},
      {"--cputime", "ten", "p.lp"},
      {"--state-aware-solver", "3x", "p.lp"},
      {"--grounder"},
      {"--bogus", "p.lp"},
      {"a.lp", "b.lp"},
  };
  for (const auto& args : bad) {
    SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
    EXPECT_THROW(parse_options(args), std::invalid_argument);
  }
}

}  // namespace
}  // namespace sorvane
