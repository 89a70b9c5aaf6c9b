// The command line that hands a CR-Prolog program to sorvane, and the way
// values with shell characters survive both shell levels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/command_lines.h"
#include "driver/crprolog.h"
#include "driver/options.h"
#include "support/run.h"
#include "util/phpemu.h"
#include "util/tool_status.h"

namespace {

using drivertest::options;

// Program file argument for every command below. It always ends the built sorvane command line.
const std::string T = "/tmp/tzivor-2-Ab3xYz";

}  // namespace

// The default GROUNDER is "gringo --output=smodels". Setting it to plain "gringo" makes the quoted
// --grounder value predictable. The two blanks after sorvane are the empty slot where --tarnex and
// -a would go.
TEST(CrprologCommand, DefaultOptions) {
  cmdline_params p = options({});
  p.GROUNDER = "gringo";  // the command as the original grounder name gives it
  EXPECT_EQ(crprolog_command(p, "zivor", T),
            "sorvane  --cputime-aware-solver --cputime 0 --grounder \"gringo\" --solver "
            "\"zivor --pre-grounded -a --cpsolver 'sicstus' \" --state-aware-solver 1 "
            "/tmp/tzivor-2-Ab3xYz");
}

// rfind from position 0 tests for a prefix. Without -a the slot keeps a trailing blank, so two
// blanks follow --tarnex.
TEST(CrprologCommand, TarnexOptions) {
  EXPECT_EQ(crprolog_command(options({"--tarnex", "-a"}), "zivor", T)
                .rfind("sorvane --tarnex -a --cputime-aware-solver ", 0),
            0u);
  EXPECT_EQ(crprolog_command(options({"--tarnex"}), "zivor", T)
                .rfind("sorvane --tarnex  --cputime-aware-solver ", 0),
            0u);
}

// The solver value always starts with --pre-grounded -a, and each forwarded value is
// single-quoted. --bprolog turns the solver name into 'bp'. Options missing from the expected
// strings are not forwarded: --merged-csp-choices, --debug-times, --run-asp-only and --gopts.
TEST(CrprologCommand, ForwardedSolverOptions) {
  struct {
    std::vector<std::string> args;
    std::string solver_value;
  } cases[] = {
      {{"--bprolog:1000", "-q", "--no-quick-trans"},
       "zivor --pre-grounded -a --bprolog:1000 --cpsolver 'bp' -q --no-quick-trans "},
      {{"--load-csp-choices", "c.pl", "--no-separate-translation-step", "--merged-csp-choices"},
       "zivor --pre-grounded -a --cpsolver 'sicstus' --no-separate-translation-step "
       "--load-csp-choices 'c.pl' "},
      {{"--sicstus3", "--show-encoding-only", "--no-separate-translation-step",
        "--append-csp-choices", "d.pl", "--debug-times", "--run-asp-only", "--gopts", "x"},
       "zivor --pre-grounded -a --sicstus3 --cpsolver 'sicstus' --no-separate-translation-step "
       "--show-encoding-only --append-csp-choices 'd.pl' "},
      {{"--bprolog", "--no-separate-translation-step", "--save-csp-choices", "s.pl"},
       "zivor --pre-grounded -a --bprolog --cpsolver 'bp' --no-separate-translation-step "
       "--save-csp-choices 's.pl' "},
  };
  for (const auto& c : cases) {
    std::string cmd = crprolog_command(options(c.args), "zivor", T);
    EXPECT_NE(cmd.find(" --solver \"" + c.solver_value + "\" --state-aware-solver 1 "),
              std::string::npos)
        << cmd;
  }
}

// -n 0 turns --state-aware-solver from its default 1 into 0. A negative budget such as -4 is
// written as 0.
TEST(CrprologCommand, BudgetAndNumberOfAnswers) {
  std::string cmd = crprolog_command(options({"--cputime", "30", "-n", "0"}), "zivor", T);
  EXPECT_NE(cmd.find(" --cputime 30 "), std::string::npos);
  EXPECT_NE(cmd.find(" --state-aware-solver 0 "), std::string::npos);
  cmd = crprolog_command(options({"--cputime", "-4"}), "zivor", T);
  EXPECT_NE(cmd.find(" --cputime 0 "), std::string::npos);
}

// EXPECT_EXIT runs the body in a child process, so the armed budget and the changed PATH do not
// reach other tests. missing stays -1 unless the exact message arrives.
TEST(CrprologHandOver, DisarmsTheBudgetAndReturnsTheStatus) {
  EXPECT_EXIT(
      {
        phpemu::set_cputime_limit(100);
        cmdline_params p = options({"--cputime", "100"});
        ztest::scratch_dir d;
        std::string bin = d.path() + "/bin";
        ztest::run("mkdir " + ztest::q(bin));
        setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
        char argv0[] = "zivor";
        std::unique_ptr<output_sink> out = make_output_sink(output_style::text, p);
        // No sorvane on this PATH: the error that names it, with status 1.
        int missing = -1;
        try {
          // With no sorvane on PATH, call_crprolog throws a run_error instead of returning a
          // status.
          call_crprolog(p, argv0, T, *out);
        } catch (const run_error& e) {
          if (std::string(e.what()) == "***Error while executing sorvane: command not found. Aborting.")
            missing = e.status();
        }
        // A sorvane that ends well: its status, 0.
        d.write("bin/sorvane", "#!/bin/sh\nexit 0\n");
        ztest::run("chmod +x " + ztest::q(bin + "/sorvane"));
        int status = call_crprolog(p, argv0, T, *out);
        std::exit(missing == 1 && status == 0 && !phpemu::budget_armed() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// A stand-in sorvane prints the grounder value it received and runs the
// solver value through a shell, where a stand-in zivor prints its arguments
// one per line: every value must arrive exactly as given.
TEST(CrprologCommand, ValuesSurviveBothShellLevels) {
  ztest::scratch_dir d;
  std::string bin = d.path() + "/bin";
  ztest::run("mkdir " + ztest::q(bin));
  std::string sorvane = d.write("bin/sorvane",
                                "#!/bin/sh\n"
                                "while [ $# -gt 0 ]; do\n"
                                "  case \"$1\" in\n"
                                "    --grounder) printf 'G:%s\\n' \"$2\"; shift 2 ;;\n"
                                "    --solver) solver=\"$2\"; shift 2 ;;\n"
                                "    *) shift ;;\n"
                                "  esac\n"
                                "done\n"
                                "eval \"$solver\"\n");
  std::string fake_zivor = d.write("bin/fz", "#!/bin/sh\nfor a; do printf 'A:%s\\n' \"$a\"; done\n");
  ztest::run("chmod +x " + ztest::q(sorvane) + " " + ztest::q(fake_zivor));

  // The value holds a blank, both kinds of quote, $, backquotes and a backslash. Any of them would
  // be changed by a shell if quoting failed at either level.
  const std::string nasty = "a b'c\"d$HOME`x`\\e";
  // --no-separate-translation-step must be present, or the option check refuses
  // --load-csp-choices.
  cmdline_params p = options({"--no-separate-translation-step", "--cpsolver", nasty,
                              "--load-csp-choices", "it's $x", "--grounder", "gr \"$1\" `q` \\"});
  std::string argv0 = d.path() + "/bin/fz";
  std::string cmd = crprolog_command(p, argv0, T);
  auto r = ztest::run("PATH=" + ztest::q(bin) + ":$PATH; " + cmd);
  EXPECT_EQ(r.out,
            "G:gr \"$1\" `q` \\\n"
            "A:--pre-grounded\nA:-a\nA:--cpsolver\nA:" + nasty + "\n"
            "A:--no-separate-translation-step\nA:--load-csp-choices\nA:it's $x\n")
      << cmd << "\n" << r.err;
}

TEST(CrprologCommand, ProgramNameWithBlanksStaysOneWord) {
  ztest::scratch_dir d;
  std::string dir = d.path() + "/my dir";
  ztest::run("mkdir " + ztest::q(dir));
  std::string fz = d.write("my dir/z", "#!/bin/sh\necho called \"$1\"\n");
  ztest::run("chmod +x " + ztest::q(fz));
  std::string sorvane = d.write("sorvane", "#!/bin/sh\nwhile [ \"$1\" != --solver ]; do shift; done\neval \"$2\"\n");
  ztest::run("chmod +x " + ztest::q(sorvane));
  auto r = ztest::run("PATH=" + ztest::q(d.path()) + ":$PATH; " +
                      crprolog_command(options({}), fz, T));
  EXPECT_EQ(r.out, "called --pre-grounded\n") << r.err;
}
