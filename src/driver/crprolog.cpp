// The hand-over of CR-Prolog programs to sorvane. Its solver command calls
// zivor back, so values travel through two shells: the one that starts
// sorvane, and the one in which sorvane runs the solver command.
#include "driver/crprolog.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/helpers_path.h"
#include "driver/options.h"
#include "output/json_document.h"
#include "output/json_witness.h"
#include "util/files.h"
#include "util/ground_terms.h"
#include "util/phpemu.h"
#include "util/prolog_syntax.h"
#include "util/tool_status.h"

namespace {

// Escapes text for a place between double quotes in the outer shell, which
// then hands it on unchanged.
std::string in_double_quotes(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\' || c == '$' || c == '`') out += '\\';
    out += c;
  }
  return out;
}

// Escapes a value that the solver command holds between single quotes, so
// that the inner shell sees it as one unchanged word.
std::string in_single_quotes(const std::string& s) {
  return phpemu::str_replace("'", "'\\''", s);
}

// A word of the solver command: kept as it is when the inner shell takes it
// as one word unchanged, quoted otherwise.
std::string as_word(const std::string& s) {
  bool plain = !s.empty() && s.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOP"
                                                 "QRSTUVWXYZ0123456789_-+./:,=@%") ==
                                 std::string::npos;
  return plain ? s : phpemu::shell_quote(s);
}

std::string quoted_option(const char* option, const std::string& value) {
  return std::string(option) + " '" + in_single_quotes(value) + "' ";
}

// The options that the callback receives, each ending in a blank.
std::string extra_solver_opts(const cmdline_params& p) {
  std::string o;
  if (p.CPSOLVER_TYPE == 1) o += "--sicstus3 ";
  if (p.CPSOLVER_TYPE == 2) {
    o += "--bprolog";
    if (p.bprolog_stack_size > 0) o += ":" + std::to_string(p.bprolog_stack_size);
    o += " ";
  }
  // A Prolog command of the user's own; without one the callback takes the
  // front end that zivor comes with, and with it the lasting Prolog session.
  if (!p.cpsolver_by_default) o += quoted_option("--cpsolver", p.CPSOLVER);
  if (p.QUIET) o += "-q ";
  if (!p.separate_translation) o += "--no-separate-translation-step ";
  if (!p.quick_translation) o += "--no-quick-trans ";
  if (p.show_encoding_only) o += "--show-encoding-only ";
  if (p.load_csp_choices) o += quoted_option("--load-csp-choices", p.CSP_CHOICES_IN);
  if (p.save_csp_choices) o += quoted_option("--save-csp-choices", p.CSP_CHOICES_OUT);
  if (p.append_csp_choices) o += quoted_option("--append-csp-choices", p.CSP_CHOICES_OUT);
  return o;
}

// A line of an answer in the fact style: an atom or a constraint value,
// ended by a full stop.
bool is_fact_line(const std::string& line) {
  return line.size() > 1 && line.back() == '.' && line[0] != '*' && line[0] != '%' &&
         line[0] != ' ';
}

// Adds the fact (without its full stop) to the witness: cspeq(Name,Value)
// and cspineq(Constraint) are constraint values, anything else an atom.
void add_fact(json_witness& w, const std::string& fact) {
  term_parts t = split_term(fact);
  if (t.name == "cspeq" && t.args.size() == 2) {
    w.constraint_part = true;
    w.assignment.emplace_back(t.args[0], t.args[1]);
  } else if (t.name == "cspineq" && t.args.size() == 1) {
    w.constraint_part = true;
    w.constraints.push_back(terms::answer_set_text_as_user_text(t.args[0]));
  } else {
    w.value.push_back(fact);
  }
}

// Reads sorvane's answers in the fact style: each block of facts closed by
// "%%endmodel" is a witness; every other line is printed as a message.
// Returns the number of witnesses.
int witnesses_from_facts(const std::string& answers_file, output_sink& out) {
  FILE* fp = std::fopen(answers_file.c_str(), "rb");
  if (!fp) open_err(answers_file);
  int count = 0;
  std::vector<std::string> block;
  std::string line;
  while (read_line(fp, line)) {
    if (line == "%%endmodel") {
      pending_witness() = json_witness();
      for (const auto& fact : block) add_fact(pending_witness(), fact.substr(0, fact.size() - 1));
      write_pending_witness();
      ++count;
      block.clear();
    } else if (is_fact_line(line)) {
      block.push_back(line);
    } else {
      for (const auto& fact : block) out.message(fact + "\n");
      block.clear();
      if (line != "%*** no models found.") out.message(line + "\n");
    }
  }
  std::fclose(fp);
  for (const auto& fact : block) out.message(fact + "\n");
  return count;
}

// sorvane's end-of-run lines: its verdict, or the no-models line of the
// one-per-line styles.
bool is_end_of_run_line(const std::string& line) {
  return line == "True" || line == "False" || line == "*** no models found." ||
         line == "%*** no models found.";
}

// Shows sorvane's output as it comes, except its end-of-run lines: from the
// first one on, the lines are held until sorvane has ended, and those lines
// are shown only when it ended well, so that no verdict follows a failure.
class verdict_holder {
 public:
  explicit verdict_holder(output_sink& out) : out_(out) {}
  void take(const std::string& line) {
    holding_ = holding_ || is_end_of_run_line(line);
    if (holding_)
      held_.push_back(line);
    else
      show(line);
  }
  void end(bool succeeded) {
    for (const auto& line : held_)
      if (succeeded || !is_end_of_run_line(line)) show(line);
    held_.clear();
  }

 private:
  void show(const std::string& line) { out_.message(line + "\n"); }

  output_sink& out_;
  bool holding_ = false;
  std::vector<std::string> held_;
};

const char* const SORVANE_ERROR = "***Error while executing sorvane: ";

// sorvane must be there to be run: its own statuses include the grounder's
// and the solver's, 127 among them, which the shell's "not found" would be
// taken for.
void check_sorvane_found() {
  if (path_lookup("sorvane").empty())
    throw run_error(run_error_kind::failure,
                    std::string(SORVANE_ERROR) + "command not found. Aborting.", 1);
}

// Returns when sorvane ended well (status 0). A used-up budget ends the run
// as the budget does. Otherwise the error names sorvane and how it ended,
// with sorvane's own status when it ended by itself, and status 1 when it
// was killed.
void check_sorvane_status(const cmdline_params& p, int status) {
  if (status == 0) return;
  // sorvane ends with status 2 when the budget it was given ran out.
  if (status == 2 && p.cputime_limit > 0) phpemu::end_for_budget("sorvane");
  bool killed = phpemu::signal_of_status(status) != 0;
  throw run_error(run_error_kind::failure,
                  SORVANE_ERROR +
                      (killed ? describe_exit_status(status)
                              : "exit status " + std::to_string(status)) +
                      ". Aborting.",
                  killed ? 1 : status);
}

// Whether the sorvane that the PATH gives is the one that came with this
// zivor: only that one is sure to take --serving-solver. Another one (an
// installation of another version) gets the command line that every
// sorvane takes.
bool own_sorvane() {
  struct stat found, own;
  std::string path = path_lookup("sorvane");
  return !path.empty() && stat(path.c_str(), &found) == 0 &&
         stat((helpers_dir() + "/sorvane").c_str(), &own) == 0 && found.st_dev == own.st_dev &&
         found.st_ino == own.st_ino;
}

}  // namespace

std::string crprolog_command(const cmdline_params& p, const std::string& argv0,
                             const std::string& TFILE1, bool serving_solver) {
  std::string tarnex_opts = p.TARNEX ? "--tarnex " + p.AFLAG : "";
  std::string solver = as_word(argv0) + " --pre-grounded -a " + extra_solver_opts(p);
  // The callback serves sorvane's calls one after another (--serve).
  return "sorvane " + tarnex_opts + " --cputime-aware-solver" +
         (serving_solver ? " --serving-solver" : "") + " --cputime " +
         std::to_string(std::max(p.cputime_limit, 0)) + " --grounder \"" +
         in_double_quotes(grounder_command(p)) + "\"" + " --solver \"" + in_double_quotes(solver) +
         "\"" + " --state-aware-solver " + std::to_string(p.NMODELS) + " " + TFILE1;
}

int call_crprolog(cmdline_params p, char* argv0, std::string TFILE1, output_sink& sink) {
  std::string cmd = crprolog_command(p, argv0, TFILE1, own_sorvane());
  phpemu::set_cputime_limit(0);
  check_sorvane_found();
  verdict_holder out(sink);
  int status = phpemu::conversation(
      phpemu::command::shell(cmd), [&](const std::string& line, bool from_error) {
        if (from_error) {
          std::fwrite(line.data(), 1, line.size(), stderr);
          std::fputc('\n', stderr);
        } else {
          out.take(line);
        }
        return phpemu::exchange_reply{};
      });
  out.end(status == 0);
  check_sorvane_status(p, status);
  return status;
}

int call_crprolog_json(cmdline_params p, char* argv0, std::string TFILE1,
                       std::string answers_file, output_sink& out) {
  p.TARNEX = true;
  p.AFLAG = "-a";
  std::string cmd = crprolog_command(p, argv0, TFILE1, own_sorvane());
  phpemu::set_cputime_limit(0);
  check_sorvane_found();
  phpemu::output_files to;
  to.out = answers_file;
  int status = phpemu::cppsystem(cmd, to);
  int count = witnesses_from_facts(answers_file, out);
  check_sorvane_status(p, status);
  json_document::set_verdict(p.NMODELS > 0 && count >= p.NMODELS, count);
  return status;
}
