// Command-line options: scan, solver defaults, checks between options, file list.
#include "driver/options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "util/phpemu.h"
#include "util/run_error.h"

const char* const PURE_FILE_MARKER = "^&^";

namespace {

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
    "             --prolog-run-per-solution",
    "             --cputime <secs>",
    "             --load-search-state <file>",
    "             --save-search-state <file>",
    "             --no-separate-translation-step",
    "             --no-quick-trans",
    "             --load-csp-choices <file>",
    "             --merged-csp-choices <file>",
    "             --save-csp-choices <file>",
    "             --append-csp-choices <file>",
    "             --outf=<0|2>",
    "             -c <name>=<value>, --const <name>=<value>",
    "             --opt-mode=optN",
    "             -t <n>, --threads <n>",
    "             --keep-order",
    "             --time-limit <secs>",
    "             --stats",
    "             --serve",
    "       zivor --preparse-only",
    "       zivor -h",
    "       zivor --help",
    "       zivor --version",
};

// Decimal conversion: leading blanks, sign, digits up to the first other
// character; no digits give 0. Values beyond the int range are clamped
// instead of overflowing.
int to_int(const char* s) {
  long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// A failed check: its lines make the message of the command-line error.
[[noreturn]] void fail_check(std::initializer_list<std::string> lines) {
  std::string message;
  for (const std::string& l : lines) message += (message.empty() ? "" : "\n") + l;
  throw run_error(run_error_kind::command_line, message, 1);
}

// The number of solutions: digits only, 0 meaning all; a larger number than
// an int holds is as good as all. Anything else ends the run: "abc" or "1x"
// taken as a number would silently mean something the user did not write.
int number_of_solutions(const char* text) {
  std::string s = text;
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
    fail_check({"Error: -n takes the number of solutions wanted, 0 for all, not '" + s + "'.",
                "*** Aborting."});
  return to_int(text);
}

// A whole number of digits only, from lowest to highest: the value of
// option. Anything else ends the run.
int whole_number(const char* option, const char* text, int lowest, int highest,
                 const char* meaning) {
  std::string s = text;
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos ||
      to_int(text) < lowest || to_int(text) > highest)
    fail_check({std::string("Error: ") + option + " takes " + meaning + ", not '" + s + "'.",
                "*** Aborting."});
  return to_int(text);
}

// A constant for the grounder: a name as the grounder writes constants
// (lower-case letter first, after any underscores), "=", and a value.
std::string constant_definition(const char* option, const char* text) {
  std::string s = text;
  size_t eq = s.find('=');
  size_t first = s.find_first_not_of('_');
  bool good = eq != std::string::npos && eq + 1 < s.size() && first < eq &&
              std::islower(static_cast<unsigned char>(s[first])) &&
              s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_'") ==
                  eq &&
              s.find('\n') == std::string::npos;
  if (!good)
    fail_check({std::string("Error: ") + option +
                    " takes <name>=<value>, a constant's name (such as n) and its value, not '" +
                    s + "'.",
                "*** Aborting."});
  return s;
}

// Whether the solver command runs clasp (or clingo), which take "-t N".
bool is_clasp_command(const std::string& solver) {
  size_t start = solver.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  std::string program = solver.substr(start, solver.find(' ', start) - start);
  program = program.substr(program.rfind('/') + 1);
  return program == "clasp" || program == "clingo";
}

// The most threads the answer-set solver runs.
const int MAX_THREADS = 64;

// An option of the scan: its name, whether it takes the next argument as its
// value, and what it sets.
struct option_spec {
  const char* name;
  bool takes_value;
  void (*apply)(cmdline_params& p, const char* value);
};

const option_spec OPTIONS[] = {
    {"-n", true, [](cmdline_params& p, const char* v) { p.NMODELS = number_of_solutions(v); }},
    {"-a", false, [](cmdline_params& p, const char*) { p.AFLAG = "-a"; }},
    {"-q", false, [](cmdline_params& p, const char*) { p.QUIET = true; }},
    {"--debug-exec", false, [](cmdline_params& p, const char*) { p.DEBUG_EXEC = true; }},
    {"--debug-times", false, [](cmdline_params& p, const char*) { p.DEBUG_TIMES = true; }},
    {"--show-grounder-stderr", false,
     [](cmdline_params& p, const char*) { p.SHOW_GROUNDER_STDERR = true; }},
    {"--preparse-only", false, [](cmdline_params& p, const char*) { p.PREPARSE_ONLY = true; }},
    {"--pre-grounded", false, [](cmdline_params& p, const char*) { p.PRE_GROUNDED = true; }},
    {"--grounder", true, [](cmdline_params& p, const char* v) { p.GROUNDER = v; }},
    {"--gopts", true, [](cmdline_params& p, const char* v) { p.GOPTS = v; }},
    {"--solver", true, [](cmdline_params& p, const char* v) { p.SOLVER = v; }},
    {"--cmodels", false, [](cmdline_params& p, const char*) { p.use_cmodels = true; }},
    {"--cpsolver", true, [](cmdline_params& p, const char* v) { p.CPSOLVER = v; }},
    {"--sicstus3", false, [](cmdline_params& p, const char*) { p.CPSOLVER_TYPE = 1; }},
    {"--tarnex", false, [](cmdline_params& p, const char*) { p.TARNEX = true; }},
    {"--cputime", true, [](cmdline_params& p, const char* v) { p.cputime_limit = to_int(v); }},
    {"--noerror-on-timeout", false,
     [](cmdline_params& p, const char*) { p.error_on_timeout = false; }},
    {"--run-asp-only", false, [](cmdline_params& p, const char*) { p.run_asp_only = true; }},
    {"--show-encoding-only", false,
     [](cmdline_params& p, const char*) { p.show_encoding_only = true; }},
    {"--show-cpsolver-output", false,
     [](cmdline_params& p, const char*) { p.show_cpsolver_output = true; }},
    {"--prolog-run-per-solution", false,
     [](cmdline_params& p, const char*) { p.prolog_run_per_solution = true; }},
    {"--load-search-state", true,
     [](cmdline_params& p, const char* v) {
       p.SEARCH_STATE_IN = v;
       p.load_search_state = true;
     }},
    {"--save-search-state", true,
     [](cmdline_params& p, const char* v) {
       p.SEARCH_STATE_OUT = v;
       p.save_search_state = true;
     }},
    {"--no-separate-translation-step", false,
     [](cmdline_params& p, const char*) { p.separate_translation = false; }},
    {"--no-quick-trans", false, [](cmdline_params& p, const char*) { p.quick_translation = false; }},
    {"--load-csp-choices", true,
     [](cmdline_params& p, const char* v) {
       p.CSP_CHOICES_IN = v;
       p.load_csp_choices = true;
     }},
    {"--merged-csp-choices", false,
     [](cmdline_params& p, const char*) { p.merged_csp_choices = true; }},
    {"--save-csp-choices", true,
     [](cmdline_params& p, const char* v) {
       p.CSP_CHOICES_OUT = v;
       p.save_csp_choices = true;
     }},
    {"--append-csp-choices", true,
     [](cmdline_params& p, const char* v) {
       p.CSP_CHOICES_OUT = v;
       p.append_csp_choices = true;
     }},
    {"--pure", false, [](cmdline_params& p, const char*) { p.pure = true; }},
    {"-c", true,
     [](cmdline_params& p, const char* v) { p.CONSTANTS.push_back(constant_definition("-c", v)); }},
    {"--const", true,
     [](cmdline_params& p, const char* v) {
       p.CONSTANTS.push_back(constant_definition("--const", v));
     }},
    {"-t", true,
     [](cmdline_params& p, const char* v) {
       p.threads = whole_number("-t", v, 1, MAX_THREADS, "a number of threads from 1 to 64");
     }},
    {"--threads", true,
     [](cmdline_params& p, const char* v) {
       p.threads = whole_number("--threads", v, 1, MAX_THREADS, "a number of threads from 1 to 64");
     }},
    {"--opt-mode", true,
     [](cmdline_params& p, const char* v) {
       if (std::strcmp(v, "optN") != 0)
         fail_check({std::string("Error: --opt-mode takes optN (only the optimal answer sets; "
                                 "without it every answer set comes, best first), not '") +
                         v + "'.",
                     "*** Aborting."});
       p.only_optimal = true;
     }},
    {"--time-limit", true,
     [](cmdline_params& p, const char* v) {
       p.time_limit = whole_number("--time-limit", v, 0, INT_MAX, "a number of seconds, 0 for none");
     }},
    {"--stats", false, [](cmdline_params& p, const char*) { p.stats = true; }},
    {"--keep-order", false, [](cmdline_params& p, const char*) { p.keep_order = true; }},
    {"--serve", false, [](cmdline_params& p, const char*) { p.serve = true; }},
    {"--pure-monolithic", false,
     [](cmdline_params& p, const char*) {
       p.pure = true;
       p.pure_monolithic = true;
     }},
};

// An argument that looks like an option but is none: "-" alone is standard
// input, "-h" is a file name where it is not the sole argument, and
// "--pure-file" marks the file after it.
bool is_unknown_option(const std::string& a) {
  return a.size() > 1 && a[0] == '-' && a != "-h" && a != "--pure-file";
}

[[noreturn]] void unknown_option(const std::string& a) {
  fail_check({"Error: unknown option " + a + " (a file whose name begins with - can be given as ./" +
                  a + ").",
              "*** Aborting."});
}

const option_spec* find_option(const std::string& a) {
  for (const option_spec& o : OPTIONS)
    if (a == o.name) return &o;
  return nullptr;
}

// "--bprolog" is the one option matched by its beginning.
bool is_bprolog_option(const std::string& a) { return a.compare(0, 9, "--bprolog") == 0; }

// "--outf" takes its value in the same argument ("--outf=2") or in the next.
bool is_outf_option(const std::string& a) { return a == "--outf" || a.compare(0, 7, "--outf=") == 0; }

// The output format: 0 (text) or 2 (JSON). Once 2 is seen it stays, so
// that every later message of the run, option errors included, is part of
// the JSON document.
void set_output_format(cmdline_params& p, const std::string& value) {
  if (value != "0" && value != "2")
    fail_check({"Error: --outf takes 0 (text output) or 2 (JSON output), not '" + value + "'.",
                "*** Aborting."});
  if (value == "2") p.OUTF = 2;
}

// Whether an argument of the file list is one of the options: written after
// a file name it would otherwise be taken for a file. ("-h" asks for the
// usage text only as the sole argument; anywhere else it is a file name.)
bool is_option(const std::string& a) {
  size_t eq = a.compare(0, 2, "--") == 0 ? a.find('=') : std::string::npos;
  return find_option(a) || (eq != std::string::npos && find_option(a.substr(0, eq))) || is_bprolog_option(a) || is_outf_option(a) || a == "--help" ||
         a == "--version";
}

}  // namespace

std::string grounder_command(const cmdline_params& p) {
  std::string cmd = p.GROUNDER;
  for (const std::string& c : p.CONSTANTS) cmd += " -c " + phpemu::shell_quote(c);
  return cmd;
}

std::string usage_text() {
  std::string text;
  for (const char* line : USAGE) text += std::string(line) + "\n";
  return text;
}

const char* const ZIVOR_VERSION = "1.6.20b30";

std::vector<std::string> read_command_line(cmdline_params& p, int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "-h") == 0) {
    p.asked = cmdline_params::info_request::usage;
    return {};
  }
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "--version") {
      p.asked = a == "--help" ? cmdline_params::info_request::usage
                              : cmdline_params::info_request::version;
      return {};
    }
    if (is_bprolog_option(a)) {
      p.CPSOLVER_TYPE = 2;
      size_t colon = a.find(':');
      if (colon != std::string::npos) p.bprolog_stack_size = to_int(a.c_str() + colon + 1);
      continue;
    }
    if (is_outf_option(a)) {
      if (a == "--outf" && i + 1 >= argc)
        fail_check({"Error: option --outf requires a value.", "*** Aborting."});
      set_output_format(p, a == "--outf" ? argv[++i] : a.substr(7));
      continue;
    }
    // A long option may carry its value in the same argument: "--const=n=5".
    std::string name = a;
    size_t eq = a.compare(0, 2, "--") == 0 ? a.find('=') : std::string::npos;
    if (eq != std::string::npos) name = a.substr(0, eq);
    const option_spec* o = find_option(name);
    if (!o) {
      if (is_unknown_option(a)) unknown_option(a);
      break;
    }
    std::string value;
    if (eq != std::string::npos) {
      if (!o->takes_value)
        fail_check({"Error: option " + name + " takes no value.", "*** Aborting."});
      value = a.substr(eq + 1);
    } else if (o->takes_value) {
      if (i + 1 >= argc)
        fail_check({"Error: option " + a + " requires a value.", "*** Aborting."});
      value = argv[++i];
    }
    o->apply(p, value.c_str());
  }

  if (p.SOLVER.empty()) p.SOLVER = p.use_cmodels ? "cmodels" : "clasp";
  if (p.CPSOLVER.empty()) {
    p.CPSOLVER = (p.CPSOLVER_TYPE == 2) ? "bp" : "sicstus";
    p.cpsolver_by_default = true;
  }

  if (p.separate_translation &&
      (p.load_csp_choices || p.save_csp_choices || p.append_csp_choices))
    fail_check({"Error: --no-separate-translation-step MUST be specified",
                "       together with --load-csp-choices, --save-csp-choices and "
                "--append-csp-choices.",
                "*** Aborting."});
  if (p.save_csp_choices && p.append_csp_choices)
    fail_check({"Error: --save-csp-choices and --append-csp-choices cannot ",
                "be specified together.", "*** Aborting."});
  if (p.merged_csp_choices && !p.load_csp_choices)
    fail_check({"Error: --merged-csp-choices requires --load-csp-choices.", "*** Aborting."});
  if (!p.CONSTANTS.empty() && p.PRE_GROUNDED)
    fail_check({"Error: -c/--const gives a constant to the grounder, and --pre-grounded input "
                "is not grounded.",
                "*** Aborting."});
  if (p.threads > 1 && !p.use_cmodels) {
    if (!is_clasp_command(p.SOLVER))
      fail_check({"Error: -t is given to the answer-set solver as clasp's -t, and the solver "
                  "command '" + p.SOLVER + "' is not clasp.",
                  "*** Aborting."});
    p.SOLVER += " -t " + std::to_string(p.threads);
  }
  if (p.OUTF == 2 && (p.TARNEX || !p.AFLAG.empty()))
    fail_check({"Error: --outf=2 cannot be combined with --tarnex or -a: the JSON document "
                "has a form of its own.",
                "*** Aborting."});

  std::vector<std::string> files;
  for (; i < argc; ++i) {
    if (std::strcmp(argv[i], "--pure-file") == 0) {
      if (i + 1 < argc) files.push_back(std::string(PURE_FILE_MARKER) + argv[++i]);
    } else if (is_option(argv[i])) {
      fail_check({std::string("Error: option ") + argv[i] +
                      " must come before the input files (a file of that name can be given "
                      "as ./" + argv[i] + ").",
                  "*** Aborting."});
    } else if (is_unknown_option(argv[i])) {
      unknown_option(argv[i]);
    } else {
      files.push_back(argv[i]);
    }
  }
  return files;
}
