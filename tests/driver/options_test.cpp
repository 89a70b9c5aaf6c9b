// The option scan, solver defaults, checks between options and file list.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "driver/command_lines.h"
#include "driver/options.h"
#include "support/run_errors.h"

namespace {

using strings = std::vector<std::string>;

// Calls read_command_line on "zivor" followed by args.
strings parse(cmdline_params& p, std::initializer_list<const char*> args) {
  // Copies the C strings into the strings vector that the shared helper takes.
  return drivertest::parse(p, strings(args.begin(), args.end()));
}

// The message of the command-line error that the scan raises, with a line
// feed as the run prints it; "(no error)" when the scan succeeds.
std::string failure(cmdline_params& p, std::initializer_list<const char*> args) {
  // raised holds the error that the scan threw, or nothing when the scan succeeded.
  auto e = ztest::raised([&] { parse(p, args); });
  if (!e) return "(no error)";
  // Every command-line error must report its kind as command_line and carry status 1.
  EXPECT_EQ(e->kind(), run_error_kind::command_line);
  EXPECT_EQ(e->status(), 1);
  return std::string(e->what()) + "\n";
}

}  // namespace

TEST(Options, NoArgumentsGiveTheDefaults) {
  cmdline_params p;
  EXPECT_TRUE(parse(p, {}).empty());
  EXPECT_EQ(p.NMODELS, 1);
  EXPECT_EQ(p.SOLVER, "clasp");
  EXPECT_EQ(p.CPSOLVER, "sicstus");
  EXPECT_TRUE(p.cpsolver_by_default);
  EXPECT_FALSE(p.prolog_run_per_solution);
  EXPECT_EQ(p.GROUNDER, "gringo --output=smodels");
  EXPECT_TRUE(p.error_on_timeout);
  EXPECT_TRUE(p.separate_translation);
  EXPECT_TRUE(p.quick_translation);
  EXPECT_EQ(p.AFLAG, "");
  EXPECT_FALSE(p.pure);
}

// -h counts as a help request only when it stands alone; followed by a file, it is passed through
// as a file name. Once a.lp is seen, "-" and "./-n" are also file names. Writing "./" in front is
// how a file named like an option is given.
TEST(Options, ScanStopsAtTheFirstNonOption) {
  cmdline_params a;
  EXPECT_EQ(parse(a, {"-n", "0", "-q", "prog.lp"}), strings{"prog.lp"});
  EXPECT_EQ(a.NMODELS, 0);
  EXPECT_TRUE(a.QUIET);
  cmdline_params c;
  EXPECT_EQ(parse(c, {"-h", "file.lp"}), (strings{"-h", "file.lp"}));
  cmdline_params d;
  EXPECT_EQ(parse(d, {"a.lp", "-", "./-n", "./-x"}), (strings{"a.lp", "-", "./-n", "./-x"}));
}

// --cputime reads a leading integer and ignores what follows. For example "12abc" gives 12, "  -3"
// gives -3 and text with no digits gives 0. Values out of range are clamped to the int limits.
TEST(Options, NumericValues) {
  struct {
    const char* text;
    int value;
  } cases[] = {{"abc", 0}, {"12abc", 12}, {"  -3", -3}, {"+7", 7}, {"", 0},
               {"99999999999999", 2147483647}, {"-99999999999999", -2147483647 - 1}};
  for (const auto& c : cases) {
    cmdline_params p;
    parse(p, {"--cputime", c.text});
    EXPECT_EQ(p.cputime_limit, c.value) << c.text;
  }
}

// -n is stricter: only plain digits, with leading zeros allowed ("007" gives 7). Overflow is still
// clamped to the int maximum.
TEST(Options, NumberOfSolutionsIsANonNegativeInteger) {
  struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0}, {"1", 1}, {"007", 7}, {"99999999999999", 2147483647}};
  for (const auto& c : cases) {
    cmdline_params p;
    parse(p, {"-n", c.text});
    EXPECT_EQ(p.NMODELS, c.value) << c.text;
  }
}

// Each of these is refused: letters, a sign, a leading blank, a decimal point, and the empty
// string.
TEST(Options, BadNumberOfSolutionsIsAnError) {
  for (const char* text : {"abc", "-1", "1x", "", " 3", "+7", "2.5"}) {
    cmdline_params p;
    EXPECT_EQ(failure(p, {"-n", text, "a.lp"}),
              std::string("Error: -n takes the number of solutions wanted, 0 for all, not '") +
                  text + "'.\n*** Aborting.\n");
  }
}

// Once a file is seen, any later option is refused, even --version and --help. --pure-file is the
// exception, and in the fourth case the first option after it is the one reported.
TEST(Options, OptionAfterTheFilesIsAnError) {
  struct {
    std::initializer_list<const char*> args;
    const char* option;
  } cases[] = {{{"prog.lp", "-n", "0"}, "-n"},
               {{"-q", "a.lp", "b.lp", "--pure"}, "--pure"},
               {{"a.lp", "--bprolog:5"}, "--bprolog:5"},
               {{"a.lp", "--pure-file", "b.lp", "--cputime", "3"}, "--cputime"},
               {{"a.lp", "--version"}, "--version"},
               {{"a.lp", "--outf=2"}, "--outf=2"},
               {{"a.lp", "--outf", "0"}, "--outf"},
               {{"a.lp", "--help"}, "--help"}};
  for (const auto& c : cases) {
    cmdline_params p;
    EXPECT_EQ(failure(p, c.args),
              std::string("Error: option ") + c.option +
                  " must come before the input files (a file of that name can be given as ./" +
                  c.option + ").\n*** Aborting.\n");
  }
}

// A help or version request leaves the file list empty, even when files follow it.
TEST(Options, HelpAndVersionStopTheScan) {
  struct {
    std::initializer_list<const char*> args;
    cmdline_params::info_request asked;
  } cases[] = {{{"--help"}, cmdline_params::info_request::usage},
               {{"-q", "--help", "a.lp"}, cmdline_params::info_request::usage},
               {{"-h"}, cmdline_params::info_request::usage},
               {{"--version"}, cmdline_params::info_request::version},
               {{"-n", "2", "--version", "x.lp"}, cmdline_params::info_request::version},
               {{"-n", "2", "x.lp"}, cmdline_params::info_request::none}};
  for (const auto& c : cases) {
    cmdline_params p;
    strings files = parse(p, c.args);
    EXPECT_EQ(p.asked, c.asked) << *c.args.begin();
    if (c.asked != cmdline_params::info_request::none) {
      EXPECT_TRUE(files.empty());
    }
  }
  EXPECT_EQ(std::string(ZIVOR_VERSION), "1.6.20b30");
}

// A value option takes the next argument whatever it looks like. Here --pure becomes the value of
// --gopts and does not set pure.
TEST(Options, ValueIsTakenWhateverItLooksLike) {
  cmdline_params p;
  EXPECT_EQ(parse(p, {"--grounder", "-x", "--gopts", "--pure", "a.lp"}), strings{"a.lp"});
  EXPECT_EQ(p.GROUNDER, "-x");
  EXPECT_EQ(p.GOPTS, "--pure");
  EXPECT_FALSE(p.pure);
}

// An explicit --cpsolver clears cpsolver_by_default and sets CPSOLVER_TYPE to 0.
TEST(Options, EveryFlagAndValue) {
  cmdline_params p;
  parse(p, {"-a", "-q", "--debug-times", "--show-grounder-stderr", "--preparse-only",
            "--pre-grounded", "--gopts", "-c n=3", "--solver", "clasp --seed=2", "--cmodels",
            "--cpsolver", "/opt/x", "--tarnex", "--noerror-on-timeout", "--run-asp-only",
            "--show-encoding-only", "--show-cpsolver-output", "--prolog-run-per-solution",
            "--load-search-state", "in.s",
            "--save-search-state", "out.s", "--no-separate-translation-step",
            "--no-quick-trans", "--load-csp-choices", "c1", "--merged-csp-choices",
            "--save-csp-choices", "c2", "--pure-monolithic"});
  EXPECT_EQ(p.AFLAG, "-a");
  EXPECT_TRUE(p.QUIET && p.DEBUG_TIMES && p.SHOW_GROUNDER_STDERR && p.PREPARSE_ONLY &&
              p.PRE_GROUNDED && p.use_cmodels && p.TARNEX && p.run_asp_only &&
              p.show_encoding_only && p.show_cpsolver_output && p.load_search_state &&
              p.save_search_state && p.load_csp_choices && p.merged_csp_choices &&
              p.save_csp_choices && p.pure && p.pure_monolithic && p.prolog_run_per_solution);
  EXPECT_FALSE(p.cpsolver_by_default);
  EXPECT_FALSE(p.error_on_timeout || p.separate_translation || p.quick_translation ||
               p.append_csp_choices);
  EXPECT_EQ(p.GOPTS, "-c n=3");
  EXPECT_EQ(p.SOLVER, "clasp --seed=2");  // given, so --cmodels does not replace it
  EXPECT_EQ(p.CPSOLVER, "/opt/x");
  EXPECT_EQ(p.CPSOLVER_TYPE, 0);
  EXPECT_EQ(p.SEARCH_STATE_IN, "in.s");
  EXPECT_EQ(p.SEARCH_STATE_OUT, "out.s");
  EXPECT_EQ(p.CSP_CHOICES_IN, "c1");
  EXPECT_EQ(p.CSP_CHOICES_OUT, "c2");
}

// Any argument starting with --bprolog selects type 2, and the number after the colon is the stack
// size, 0 when it is missing. A later --sicstus3 switches the type back to 1 and the name to
// sicstus. An explicit --cpsolver replaces only the name.
TEST(Options, PrologKindsAndDefaults) {
  struct {
    std::initializer_list<const char*> args;
    int type, stack;
    const char* cpsolver;
  } cases[] = {
      {{"--bprolog:500"}, 2, 500, "bp"},
      {{"--bprolog:"}, 2, 0, "bp"},
      {{"--bprologX"}, 2, 0, "bp"},
      {{"--bprolog", "--sicstus3"}, 1, 0, "sicstus"},
      {{"--sicstus3"}, 1, 0, "sicstus"},
      {{"--cpsolver", "/opt/bp/bp"}, 0, 0, "/opt/bp/bp"},
      {{"--bprolog:9", "--cpsolver", "sicstus"}, 2, 9, "sicstus"},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    parse(p, c.args);
    EXPECT_EQ(p.CPSOLVER_TYPE, c.type) << *c.args.begin();
    EXPECT_EQ(p.bprolog_stack_size, c.stack) << *c.args.begin();
    EXPECT_EQ(p.CPSOLVER, c.cpsolver) << *c.args.begin();
  }
}

TEST(Options, SolverDefaultFollowsCmodels) {
  cmdline_params a;
  parse(a, {"--cmodels"});
  EXPECT_EQ(a.SOLVER, "cmodels");
  cmdline_params b;
  parse(b, {"--cmodels", "--solver", "mysolver"});
  EXPECT_EQ(b.SOLVER, "mysolver");
}

// Repeating a flag or a value option is allowed; the last value wins, and x is still returned as a
// file.
TEST(Options, LaterOccurrencesOverwrite) {
  cmdline_params p;
  parse(p, {"-n", "3", "-n", "5", "--save-search-state", "a", "--save-search-state", "b",
            "--pure", "--pure", "x"});
  EXPECT_EQ(p.NMODELS, 5);
  EXPECT_EQ(p.SEARCH_STATE_OUT, "b");
  EXPECT_TRUE(p.pure);
}

// --merged-csp-choices takes no value, so c.pl is the first file. In the first case the check
// fails because --load-csp-choices is missing.
TEST(Options, MergedChoicesTakesNoValue) {
  cmdline_params p;
  EXPECT_EQ(failure(p, {"--merged-csp-choices", "c.pl", "a.lp"}),
            "Error: --merged-csp-choices requires --load-csp-choices.\n*** Aborting.\n");
  cmdline_params q;
  EXPECT_EQ(parse(q, {"--no-separate-translation-step", "--load-csp-choices", "x",
                      "--merged-csp-choices", "c.pl", "a.lp"}),
            (strings{"c.pl", "a.lp"}));
  EXPECT_TRUE(q.merged_csp_choices);
}

// --pure-file puts the "^&^" mark in front of the next name. When nothing follows it, it is
// dropped. When it is followed by another --pure-file, that second one becomes the marked name.
TEST(Options, PureFileMarks) {
  cmdline_params a;
  EXPECT_EQ(parse(a, {"a.lp", "--pure-file", "b.lp", "c.lp"}),
            (strings{"a.lp", "^&^b.lp", "c.lp"}));
  cmdline_params b;
  EXPECT_EQ(parse(b, {"a.lp", "--pure-file"}), strings{"a.lp"});
  cmdline_params c;
  EXPECT_EQ(parse(c, {"--pure-file", "--pure-file", "x"}), (strings{"^&^--pure-file", "x"}));
}

// Both spellings of --outf are accepted and may be repeated.
TEST(Options, TextOutputFormat) {
  cmdline_params p;
  EXPECT_EQ(parse(p, {"--outf=0", "--outf", "0", "a.lp"}), strings{"a.lp"});
  EXPECT_EQ(p.OUTF, 0);
}

// Only exactly "0" or "2" is accepted, so "02" is refused.
TEST(Options, OutputFormatValues) {
  struct {
    std::initializer_list<const char*> args;
    const char* text;
  } cases[] = {
      {{"--outf=1", "a.lp"}, "Error: --outf takes 0 (text output) or 2 (JSON output), not '1'."},
      {{"--outf="}, "Error: --outf takes 0 (text output) or 2 (JSON output), not ''."},
      {{"--outf", "02"}, "Error: --outf takes 0 (text output) or 2 (JSON output), not '02'."},
      {{"--outf"}, "Error: option --outf requires a value."},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    EXPECT_EQ(failure(p, c.args), std::string(c.text) + "\n*** Aborting.\n");
  }
}

// From --outf=2 on, standard output is the JSON document: the format stays
// set when a later check fails, so that the failure is the document's error.
TEST(Options, JsonOutputHoldsFromTheOptionOn) {
  for (std::initializer_list<const char*> args :
       {std::initializer_list<const char*>{"--outf=2", "--tarnex", "a.lp"},
        {"--outf", "2", "-a"}}) {
    cmdline_params p;
    EXPECT_EQ(failure(p, args),
              "Error: --outf=2 cannot be combined with --tarnex or -a: the JSON document has a "
              "form of its own.\n*** Aborting.\n");
    EXPECT_EQ(p.OUTF, 2);
  }
  // Here the -n error comes before --outf=2 is reached, so OUTF stays 0.
  cmdline_params before;
  EXPECT_NE(failure(before, {"-n", "x", "--outf=2"}), "(no error)");
  EXPECT_EQ(before.OUTF, 0);
}

// The usage text itself, checked line by line.
TEST(Options, UsageTextLines) {
  // In the regex, " {13}" means 13 blanks. With ^ and $ the pattern must match the whole usage
  // text, not just part of it.
  const std::string expected =
      "^Usage: zivor \\[<options>\\] \\[\\[\\[--pure-file\\] <ZIVOR file1>\\] "
      "\\[\\[--pure-file\\] <ZIVOR file2>\\.\\.\\.\\]\\]\n"
      " {10}where <options> are:\n"
      " {13}--pre-grounded\n {13}--debug-exec\n {13}--debug-times\n"
      " {13}--show-grounder-stderr\n {13}--grounder <path>\n {13}--gopts <string>\n"
      " {13}--solver <path>\n {13}--cmodels\n {13}--cpsolver <path>\n"
      " {13}\\[--sicstus3\\|--bprolog\\[:<stack size>\\]\\]\n {13}-n <nmodels>\n"
      " {13}--tarnex\n {13}-a\n {13}-q\n {13}--pure\n {13}--pure-monolithic\n"
      " {13}--run-asp-only\n {13}--show-encoding-only\n {13}--show-cpsolver-output\n"
      " {13}--prolog-run-per-solution\n {13}--cputime <secs>\n {13}--load-search-state <file>\n"
      " {13}--save-search-state <file>\n {13}--no-separate-translation-step\n"
      " {13}--no-quick-trans\n {13}--load-csp-choices <file>\n"
      " {13}--merged-csp-choices <file>\n {13}--save-csp-choices <file>\n"
      " {13}--append-csp-choices <file>\n {13}--outf=<0\\|2>\n"
      " {13}-c <name>=<value>, --const <name>=<value>\n {13}--opt-mode=optN\n"
      " {13}-t <n>, --threads <n>\n {13}--keep-order\n {13}--time-limit <secs>\n {13}--stats\n {13}--serve\n"
      " {7}zivor --preparse-only\n"
      " {7}zivor -h\n"
      " {7}zivor --help\n {7}zivor --version\n$";
  EXPECT_THAT(usage_text(), ::testing::ContainsRegex(expected));
}

// The first message spans two lines with an indented second line, and the whole text is compared.
TEST(Options, FailedChecksPrintTheirLines) {
  struct {
    std::initializer_list<const char*> args;
    const char* text;
  } cases[] = {
      {{"--save-csp-choices", "c.pl"},
       "Error: --no-separate-translation-step MUST be specified\n"
       "       together with --load-csp-choices, --save-csp-choices and "
       "--append-csp-choices.\n*** Aborting.\n"},
      {{"--no-separate-translation-step", "--save-csp-choices", "c.pl", "--append-csp-choices",
        "d.pl"},
       "Error: --save-csp-choices and --append-csp-choices cannot \n"
       "be specified together.\n*** Aborting.\n"},
      {{"--no-separate-translation-step", "--merged-csp-choices"},
       "Error: --merged-csp-choices requires --load-csp-choices.\n*** Aborting.\n"},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    EXPECT_EQ(failure(p, c.args), c.text);
  }
}

TEST(Options, ValueOptionAsLastArgumentIsAnError) {
  // A value option in last place, with nothing after it, is an error for each of these options.
  for (const char* opt : {"-n", "--grounder", "--gopts", "--solver", "--cpsolver", "--cputime",
                          "--load-search-state", "--save-search-state", "--load-csp-choices",
                          "--save-csp-choices", "--append-csp-choices"}) {
    cmdline_params p;
    EXPECT_EQ(failure(p, {"-q", opt}),
              std::string("Error: option ") + opt + " requires a value.\n*** Aborting.\n");
  }
}

// An argument that looks like an option and is none is refused wherever it
// stands, with the way to name a file of that name.
TEST(Options, UnknownOptionIsAnError) {
  for (std::initializer_list<const char*> args :
       {std::initializer_list<const char*>{"-v", "a.lp"},
        {"-q", "--verbose"},
        {"a.lp", "-x"},
        {"--pure", "a.lp", "--nonsense=3"}}) {
    // The expected name is the last dash argument other than -q and --pure. After a file, as with
    // -x, an unknown option is reported as unknown rather than as coming too late.
    const char* option = "";
    for (const char* a : args)
      if (a[0] == '-' && std::string(a) != "-q" && std::string(a) != "--pure") option = a;
    cmdline_params p;
    EXPECT_EQ(failure(p, args),
              std::string("Error: unknown option ") + option +
                  " (a file whose name begins with - can be given as ./" + option +
                  ").\n*** Aborting.\n");
  }
  cmdline_params s;
  EXPECT_EQ(failure(s, {"--stats=2"}), "Error: option --stats takes no value.\n*** Aborting.\n");
}

// -c and --const, in either spelling, collect constants in the order given. -t 4 is appended to
// the clasp command. With --cmodels the solver string is left as it is.
TEST(Options, ClingoStyleOptions) {
  cmdline_params p;
  EXPECT_EQ(parse(p, {"-c", "n=5", "--const", "max_v='a b'", "--const=_k2=f(1)", "-t", "4",
                      "--opt-mode=optN", "--time-limit", "30", "--stats", "a.lp"}),
            strings{"a.lp"});
  EXPECT_EQ(p.CONSTANTS, (strings{"n=5", "max_v='a b'", "_k2=f(1)"}));
  EXPECT_EQ(p.threads, 4);
  EXPECT_EQ(p.SOLVER, "clasp -t 4");
  EXPECT_TRUE(p.only_optimal);
  EXPECT_EQ(p.time_limit, 30);
  EXPECT_TRUE(p.stats);
  cmdline_params linked;
  parse(linked, {"--threads=2", "--cmodels", "--time-limit=0"});
  EXPECT_EQ(linked.threads, 2);
  EXPECT_EQ(linked.SOLVER, "cmodels");  // the linked solver gets the threads itself
  EXPECT_EQ(linked.time_limit, 0);
  cmdline_params defaults;
  parse(defaults, {});
  EXPECT_TRUE(defaults.CONSTANTS.empty());
  EXPECT_EQ(defaults.threads, 1);
  EXPECT_FALSE(defaults.only_optimal || defaults.stats);
  EXPECT_EQ(defaults.time_limit, 0);
}

// Constant names must start with a lowercase letter and contain no hyphen, and a value must follow
// the "=". Thread counts run from 1 to 64. -t is refused with a solver that is not clasp, and -c
// is refused with --pre-grounded.
TEST(Options, ClingoStyleBadValues) {
  struct {
    std::initializer_list<const char*> args;
    const char* text;
  } cases[] = {
      {{"-c", "n"}, "Error: -c takes <name>=<value>, a constant's name (such as n) and its value, not 'n'."},
      {{"-c", "n="}, "Error: -c takes <name>=<value>, a constant's name (such as n) and its value, not 'n='."},
      {{"--const", "N=3"}, "Error: --const takes <name>=<value>, a constant's name (such as n) and its value, not 'N=3'."},
      {{"--const", "=3"}, "Error: --const takes <name>=<value>, a constant's name (such as n) and its value, not '=3'."},
      {{"-c", "a-b=3"}, "Error: -c takes <name>=<value>, a constant's name (such as n) and its value, not 'a-b=3'."},
      {{"-t", "0"}, "Error: -t takes a number of threads from 1 to 64, not '0'."},
      {{"-t", "65"}, "Error: -t takes a number of threads from 1 to 64, not '65'."},
      {{"--threads", "two"}, "Error: --threads takes a number of threads from 1 to 64, not 'two'."},
      {{"--opt-mode=opt"}, "Error: --opt-mode takes optN (only the optimal answer sets; without it every answer set comes, best first), not 'opt'."},
      {{"--opt-mode", "enum"}, "Error: --opt-mode takes optN (only the optimal answer sets; without it every answer set comes, best first), not 'enum'."},
      {{"--time-limit", "-5"}, "Error: --time-limit takes a number of seconds, 0 for none, not '-5'."},
      {{"--time-limit=1.5"}, "Error: --time-limit takes a number of seconds, 0 for none, not '1.5'."},
      {{"--pre-grounded", "-c", "n=1"}, "Error: -c/--const gives a constant to the grounder, and --pre-grounded input is not grounded."},
      {{"--solver", "mysolver", "-t", "2"}, "Error: -t is given to the answer-set solver as clasp's -t, and the solver command 'mysolver' is not clasp."},
      {{"-c"}, "Error: option -c requires a value."},
      {{"--time-limit"}, "Error: option --time-limit requires a value."},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    EXPECT_EQ(failure(p, c.args), std::string(c.text) + "\n*** Aborting.\n");
  }
}
