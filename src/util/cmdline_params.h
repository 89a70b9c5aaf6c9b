// The options record of a run, filled once from the command line.
#pragma once

#include <string>
#include <vector>

class cmdline_params {
 public:
  bool QUIET = false;
  bool DEBUG_EXEC = false;
  bool DEBUG_TIMES = false;
  bool SHOW_GROUNDER_STDERR = false;
  std::string AFLAG;
  int NMODELS = 1;
  bool PREPARSE_ONLY = false;
  bool PRE_GROUNDED = false;
  bool TARNEX = false;
  int cputime_limit = 0;
  bool error_on_timeout = true;
  std::string SEARCH_STATE_IN;
  std::string SEARCH_STATE_OUT;
  std::string CSP_CHOICES_IN;
  std::string CSP_CHOICES_OUT;
  bool run_asp_only = false;
  bool show_encoding_only = false;
  bool show_cpsolver_output = false;
  // One Prolog run for each constraint solution instead of one for all the
  // solutions of an answer set.
  bool prolog_run_per_solution = false;
  bool save_search_state = false;
  bool load_search_state = false;
  bool merged_csp_choices = false;
  bool append_csp_choices = false;
  bool save_csp_choices = false;
  bool load_csp_choices = false;
  bool separate_translation = true;
  bool quick_translation = true;
  int CPSOLVER_TYPE = 0;
  bool use_cmodels = false;
  bool pure = false;
  bool pure_monolithic = false;
  int bprolog_stack_size = 0;
  // gringo 5 writes the lparse/smodels format only when asked to.
  std::string GROUNDER = "gringo --output=smodels";
  std::string GOPTS;
  std::string SOLVER;
  std::string CPSOLVER;
  // Output format: 0 the text output, 2 one JSON document (--outf=2).
  int OUTF = 0;
  // Constants for the grounder, each "name=value" (-c, --const).
  std::vector<std::string> CONSTANTS;
  // Threads of the answer-set solver and Prolog sessions of the constraint
  // solving (-t, --threads); 1 is a single-threaded search and one session.
  int threads = 1;
  // With several Prolog sessions, answer sets are printed in the order they
  // were found rather than as their problems are solved (--keep-order).
  bool keep_order = false;
  // Only the optimal answer sets of a program that optimizes are printed
  // (--opt-mode=optN); otherwise every answer set, best first.
  bool only_optimal = false;
  // Wall-clock limit of the whole run in seconds (--time-limit); 0: none.
  int time_limit = 0;
  // Statistics after the verdict (--stats).
  bool stats = false;
  // CPSOLVER was not given: it names the front end that zivor comes with.
  bool cpsolver_by_default = false;
  // Answers one run after another, each asked for on standard input.
  bool serve = false;
  // The run only shows the usage text or the version line.
  enum class info_request { none, usage, version };
  info_request asked = info_request::none;

  cmdline_params() = default;
  cmdline_params(const cmdline_params&) = default;
  ~cmdline_params() = default;
};
