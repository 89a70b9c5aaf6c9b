// Command-line options: scan, solver defaults, checks between options, file list.
#include "util/cmdline_params.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "util/phpemu.h"

// Put in front of the name of each file that follows --pure-file in the list that processCmdLine
// returns, so the caller can tell those files from the others.
const char* const PURE_FILE_MARKER = "^&^";

namespace {

// Printed, one entry per line, only when -h is the one and only argument.
const char* const USAGE[] = {
    "Usage: zivor [<options>] [[[--pure-file] <ZIVOR file1>] [[--pure-file] <ZIVOR file2>...]]",
    "          where <options> are:",
    "             --pre-grounded",
    "             --debug-exec",
    "             --debug-times",
    "             --show-grounder-stderr",
    "             --grounder <path>",
    "             --gopts <string>",
    "             --solver <path>",
    "             --cmodels",
    "             --cpsolver <path>",
    "             [--sicstus3|--bprolog[:<stack size>]]",
    "             -n <nmodels>",
    "             --tarnex",
    "             -a",
    "             -q",
    "             --pure",
    "             --pure-monolithic",
    "             --run-asp-only",
    "             --show-encoding-only",
    "             --show-cpsolver-output",
    "             --cputime <secs>",
    "             --load-search-state <file>",
    "             --save-search-state <file>",
    "             --no-separate-translation-step",
    "             --no-quick-trans",
    "             --load-csp-choices <file>",
    "             --merged-csp-choices <file>",
    "             --save-csp-choices <file>",
    "             --append-csp-choices <file>",
    "       zivor --preparse-only",
    "       zivor -h",
};

// Decimal conversion: leading blanks, sign, digits up to the first other
// character; no digits give 0. Values beyond the int range are clamped
// instead of overflowing.
int to_int(const char* s) {
  // With no end pointer, anything after the digits is ignored: "12s" gives 12 and "abc" gives 0. A
  // value past the long range comes back clamped to LONG_MAX or LONG_MIN, and the checks below
  // then clamp it to the int range.
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// The lines go to standard output, not standard error, and the process ends at once with status 1.
[[noreturn]] void fail_check(std::initializer_list<const char*> lines) {
  for (const char* l : lines) std::printf("%s\n", l);
  std::exit(1);
}

}  // namespace

std::vector<std::string> cmdline_params::processCmdLine(int argc, char** argv) {
  // "-h" counts only as the sole argument. In "zivor -h f", the option loop does not know "-h",
  // stops there and returns both words as file names.
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
    for (const char* line : USAGE) std::printf("%s\n", line);
    std::exit(0);
  }

  // Shared by the value lambda and by both loops below. After the option loop it indexes the first
  // argument that is not an option.
  int i = 1;
  // The value of an option that takes one; reports a missing value.
  auto value = [&](const char* option) -> const char* {
    // The value is always the next word, even when that word looks like an option. "-n -q" sets
    // NMODELS to to_int("-q"), which is 0, and -q is not seen as a flag.
    if (i + 1 >= argc) {
      std::printf("Error: option %s requires a value.\n*** Aborting.\n", option);
      std::exit(1);
    }
    return argv[++i];
  };

  // The first word that matches no option ends the scan. Every word after it is a file name, even
  // one that starts with "-".
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-n") NMODELS = to_int(value("-n"));
    else if (a == "-a") AFLAG = "-a";
    else if (a == "-q") QUIET = true;
    else if (a == "--debug-exec") phpemu::set_cppsystem_debug(true);
    else if (a == "--debug-times") DEBUG_TIMES = true;
    else if (a == "--show-grounder-stderr") SHOW_GROUNDER_STDERR = true;
    else if (a == "--preparse-only") PREPARSE_ONLY = true;
    else if (a == "--pre-grounded") PRE_GROUNDED = true;
    else if (a == "--grounder") GROUNDER = value("--grounder");
    else if (a == "--gopts") GOPTS = value("--gopts");
    else if (a == "--solver") SOLVER = value("--solver");
    else if (a == "--cmodels") use_cmodels = true;
    else if (a == "--cpsolver") CPSOLVER = value("--cpsolver");
    else if (a == "--sicstus3") CPSOLVER_TYPE = 1;
    else if (a.compare(0, 9, "--bprolog") == 0) {
      // Any argument that begins with --bprolog is taken. "--bprolog:4000" sets a stack size of
      // 4000, and "--bprolog" alone leaves it at 0.
      CPSOLVER_TYPE = 2;
      size_t colon = a.find(':');
      if (colon != std::string::npos) bprolog_stack_size = to_int(a.c_str() + colon + 1);
    }
    else if (a == "--tarnex") TARNEX = true;
    else if (a == "--cputime") cputime_limit = to_int(value("--cputime"));
    else if (a == "--noerror-on-timeout") error_on_timeout = false;
    else if (a == "--run-asp-only") run_asp_only = true;
    else if (a == "--show-encoding-only") show_encoding_only = true;
    else if (a == "--show-cpsolver-output") show_cpsolver_output = true;
    else if (a == "--load-search-state") {
      SEARCH_STATE_IN = value("--load-search-state");
      load_search_state = true;
    }
    else if (a == "--save-search-state") {
      SEARCH_STATE_OUT = value("--save-search-state");
      save_search_state = true;
    }
    else if (a == "--no-separate-translation-step") separate_translation = false;
    else if (a == "--no-quick-trans") quick_translation = false;
    else if (a == "--load-csp-choices") {
      CSP_CHOICES_IN = value("--load-csp-choices");
      load_csp_choices = true;
    }
    else if (a == "--merged-csp-choices") merged_csp_choices = true;
    else if (a == "--save-csp-choices") {
      CSP_CHOICES_OUT = value("--save-csp-choices");
      save_csp_choices = true;
    }
    else if (a == "--append-csp-choices") {
      CSP_CHOICES_OUT = value("--append-csp-choices");
      append_csp_choices = true;
    }
    else if (a == "--pure") pure = true;
    else if (a == "--pure-monolithic") {
      // --pure-monolithic implies --pure.
      pure = true;
      pure_monolithic = true;
    }
    else break;
  }

  // The defaults come after the whole scan, so --cmodels or --bprolog counts wherever it appears
  // relative to --solver or --cpsolver. A path given explicitly always wins.
  if (SOLVER.empty()) SOLVER = use_cmodels ? "cmodels" : "clasp";
  if (CPSOLVER.empty()) CPSOLVER = (CPSOLVER_TYPE == 2) ? "bp" : "sicstus";

  // separate_translation starts out true, so any of the three CSP-choices options needs
  // --no-separate-translation-step somewhere on the line.
  if (separate_translation && (load_csp_choices || save_csp_choices || append_csp_choices))
    fail_check({"Error: --no-separate-translation-step MUST be specified",
                "       together with --load-csp-choices, --save-csp-choices and "
                "--append-csp-choices.",
                "*** Aborting."});
  // Both options write CSP_CHOICES_OUT, and only one of them may name it.
  if (save_csp_choices && append_csp_choices)
    fail_check({"Error: --save-csp-choices and --append-csp-choices cannot ",
                "be specified together.", "*** Aborting."});
  if (merged_csp_choices && !load_csp_choices)
    fail_check({"Error: --merged-csp-choices requires --load-csp-choices.", "*** Aborting."});

  std::vector<std::string> files;
  for (; i < argc; ++i) {
    // A --pure-file with no word after it adds nothing to the list.
    if (std::strcmp(argv[i], "--pure-file") == 0) {
      if (i + 1 < argc) files.push_back(std::string(PURE_FILE_MARKER) + argv[++i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  // Only file names are returned; every option lands in this object's members.
  return files;
}
