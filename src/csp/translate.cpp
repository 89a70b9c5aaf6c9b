// The translation step: turns the answer set's constraint atoms into the
// Prolog program that the constraint-solver run loads.
#include "csp/translate.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "asp/search_state.h"
#include "csp/answer_set_facts.h"
#include "csp/cp_solver.h"
#include "csp/csp_choices.h"
#include "csp/error_report.h"
#include "prolog/prolog_texts.h"
#include "util/files.h"
#include "util/phpemu.h"
#include "util/prolog_syntax.h"
#include "util/run_error.h"
#include "util/temp_files.h"
#include "util/tool_status.h"
#include "translator/translation.h"

namespace {

// Set once the constraint part of a loaded search state has been added to
// the recorded solutions, so that only the first translation of a run does.
bool search_state_csp_appended = false;

const char* const MARKER = "=-=-=-=-=";

// The last line of a failed translation's report, after the messages that
// say why.
const char* const TRANSLATION_FAILED = "***Error while translating the CSP definition";

// The three work files of one translation, removed when it ends.
struct work_files {
  std::string in = stage_tmpfname("/tmp/trn-1-XXXXXX");
  std::string out = stage_tmpfname("/tmp/trn-2-XXXXXX");
  std::string err = stage_tmpfname("/tmp/trn-4-XXXXXX");

  ~work_files() {
    for (const auto& f : {in, out, err}) unlink(f.c_str());
    release_stage_files();
  }
  // The translator's output and error output go to out and err.
  phpemu::output_files outputs() const {
    phpemu::output_files to;
    to.out = out;
    to.err = err;
    return to;
  }
};

// What follows the marker line of the Prolog translator's output.
std::string text_after_marker(const std::string& file) {
  std::string text;
  if (!read_whole_file(file, text)) open_err(file);
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    size_t next = nl == std::string::npos ? text.size() : nl + 1;
    if (phpemu::trim(text.substr(at, next - at)) == MARKER) return text.substr(next);
    at = next;
  }
  return "";
}

// A file name as a quoted Prolog atom: a quote, backslash or control
// character cannot end the atom early or change the program. Other bytes are
// written as they are, so that the Prolog system turns the atom back into the
// same bytes of a file name in whatever encoding it runs.
std::string prolog_file_atom(const std::string& name) { return terms::quote_bytes(name, '\''); }

// The atoms of a fact file ("-" for standard input).
answer_set_facts read_facts(const std::string& file) {
  if (file != "-") return read_answer_set_fact_file(file, fact_selection::constraint_part);
  std::string text;
  std::vector<char> buf(100000);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), stdin)) > 0) text.append(buf.data(), n);
  return read_answer_set_facts(text, fact_selection::constraint_part);
}

const char* quick_translator_option(int cpsolver_type) {
  switch (cpsolver_type) {
    case 1: return "-3";
    case 2: return "-bp";
    default: return "-4";
  }
}

// Runs the Prolog system on the translator program; a translation that did
// not come about raises an error (empty when the translator reported the
// failure itself) after its messages have been shown and its output copied
// to out.
void translate_by_prolog(const std::string& CPSOLVER, const work_files& w, output_file& in,
                         output_file& out) {
  in.put(trans_pl);
  in.put(exec_pl);
  in.put(lorv_pl);
  in.put("?- translate_batch.\n");
  in.close();
  std::string cmd = CPSOLVER + " -l " + phpemu::shell_quote(w.in);
  int status = phpemu::timed_cppsystem(cmd, w.outputs());
  prolog_translation result = classify_prolog_translation(status, w.out);
  if (result == prolog_translation::translated) return out.put(text_after_marker(w.out));
  std::string messages = run_messages(w.out, w.err);
  out.copy(w.out);
  out.copy(w.err);
  if (result == prolog_translation::failed) throw std::runtime_error(messages);
  throw std::runtime_error(messages + "***Error while executing the Prolog translator (" +
                           CPSOLVER + "): " +
                           (status == 0 ? "no translation printed" : describe_exit_status(status)) +
                           ". Aborting.");
}

// Runs the quick translator; its failure ends the run (a run_error).
void translate_quickly(int cpsolver_type, const work_files& w, output_file& in,
                       output_file& out) {
  in.close();
  // Started directly: a shell in between costs as much again as the
  // translation of a small problem. --debug-exec shows the shell line it
  // stands for.
  const char* option = quick_translator_option(cpsolver_type);
  phpemu::command pelvane = phpemu::command::program({"pelvane", option, w.in});
  pelvane.text = std::string("pelvane ") + option + " " + phpemu::shell_quote(w.in);
  int status = phpemu::timed_run(pelvane, w.outputs());
  if (!quick_translator_succeeded(status)) {
    // The quick translator's own messages tell what could not be translated
    // and name the constraint.
    throw run_error(run_error_kind::failure,
                    run_messages(w.out, w.err) + "***Error while executing pelvane! (code=" +
                        std::to_string(status) + ")",
                    1);
  }
  out.copy(w.out);
}

// The quick translator run in this process on the answer set's atoms: the
// program. Facts that cannot be read fail the translation with its report;
// the quick translator's refusal ends the run as its process's does.
std::string translate_in_process(int cpsolver_type, const std::vector<std::string>& atoms) {
  std::string facts;
  try {
    std::string text;
    for (const auto& atom : atoms) text += atom + ".\n";
    facts = prolog_facts(read_answer_set_facts(text, fact_selection::constraint_part),
                         fact_form::plain);
  } catch (const run_error&) {
    throw;
  } catch (const std::runtime_error& e) {
    std::string report = e.what();
    if (!report.empty() && report.back() != '\n') report += '\n';
    throw run_error(run_error_kind::failure, report + TRANSLATION_FAILED, 1);
  }
  pelvane::prolog_kind kind = cpsolver_type == 1   ? pelvane::prolog_kind::sicstus3
                              : cpsolver_type == 2 ? pelvane::prolog_kind::bprolog
                                                   : pelvane::prolog_kind::sicstus4;
  pelvane::translation t = pelvane::translate_facts(facts, kind, "the answer set's facts");
  if (t.status != 0)
    throw run_error(run_error_kind::failure,
                    (t.status == 1 ? run_message_text(t.messages, "")
                                   : run_message_text("", t.messages)) +
                        "***Error while executing pelvane! (code=" + std::to_string(t.status) +
                        ")",
                    1);
  return t.program;
}

// The lines after the translated problem and the execution program: the
// choice-stack settings, the recorded solutions and the goal.
std::string program_tail(const cmdline_params& p, const solution_plan& plan,
                         const std::string& CP_SOLS) {
  std::string fp;
  if (p.load_csp_choices) {
    fp += "lorv_prolog_stack_load(yes).\n";
    fp += "lorv_prolog_stack_load(file(" + prolog_file_atom(p.CSP_CHOICES_IN) + ")).\n";
  } else {
    fp += "lorv_prolog_stack_load(no).\n";
  }
  if (p.save_csp_choices || p.append_csp_choices) {
    fp += "lorv_prolog_stack_save(yes).\n";
    fp += "lorv_prolog_stack_save(file(" + prolog_file_atom(p.CSP_CHOICES_OUT) + ")).\n";
    fp += std::string("lorv_prolog_stack_save_append(") + (p.append_csp_choices ? "yes" : "no") +
          ").\n";
    fp += ":- fdbg_on([no_constraint_hook,labeling_hook(my_fdbg_label_show)]).\n";
  } else {
    fp += "lorv_prolog_stack_save(no).\n";
  }
  fp += std::string("lorv_prolog_stack_type(") + (p.merged_csp_choices ? "merged" : "single") +
        ").\n";
  if (plan.solutions_recorded)
    fp += ":- load_recorded_solutions(" + prolog_file_atom(CP_SOLS) + ").\n";
  std::string solver;
  if (p.CPSOLVER_TYPE == 0 || p.CPSOLVER_TYPE == 1)
    solver = "sicstus";
  else if (p.CPSOLVER_TYPE == 2)
    solver = "bprolog";
  std::string batch = plan.streams() ? "batch_all" : "batch";
  std::string args = solver + (plan.cores ? ", core" : "");
  if (p.cputime_limit < 1)
    fp += "?- " + batch + "(" + args + ").\n";
  else
    fp += "?- " + batch + "_to(" + args + ", " +
          std::to_string(static_cast<long long>(phpemu::cputime_left_checked()) * 1000) + ").\n";
  return fp;
}

}  // namespace

prolog_translation classify_prolog_translation(int status, const std::string& output) {
  if (status != 0) return prolog_translation::broken;
  if (my_egrep("^\\+\\+failed", output, false)) return prolog_translation::failed;
  // The marker line, blanks around it allowed, begins the translation.
  if (!my_egrep("^[[:space:]]*=-=-=-=-=[[:space:]]*$", output, false))
    return prolog_translation::broken;
  return prolog_translation::translated;
}

std::optional<std::string> translate(std::string CPSOLVER, int cpsolver_type,
                                     std::vector<std::string> FILES, bool quick_trans,
                                     std::string ofile) {
  std::unique_ptr<output_file> out;
  try {
    out = std::make_unique<output_file>(ofile, output_file::replace);
    work_files w;
    output_file in(w.in, output_file::replace);
    // The quick translator reads the atoms as plain facts; the Prolog
    // translator's program holds them as data facts.
    fact_form form = quick_trans ? fact_form::plain : fact_form::wrapped;
    for (const auto& f : FILES) in.put(prolog_facts(read_facts(f), form));
    if (quick_trans)
      translate_quickly(cpsolver_type, w, in, *out);
    else
      translate_by_prolog(CPSOLVER, w, in, *out);
    out->close();
  } catch (const run_error&) {
    throw;  // the budget, the machine or the quick translator end the run
  } catch (const std::runtime_error& e) {
    // The messages of a failed translation are whole lines; what failed
    // follows them on a line of its own.
    std::string report = e.what();
    if (!report.empty() && report.back() != '\n') report += '\n';
    try {
      if (out && out->is_open()) out->close();  // what it holds is shown in the report
    } catch (const std::runtime_error& closing) {
      report += std::string(closing.what()) + "\n";
    }
    return report;
  }
  return std::nullopt;
}

std::optional<std::string> translate(std::string CPSOLVER, int cpsolver_type, std::string FILE,
                                     bool quick_trans, std::string ofile) {
  return translate(CPSOLVER, cpsolver_type, std::vector<std::string>{FILE}, quick_trans, ofile);
}

namespace {

// The constraint part of a loaded search state joins the recorded solutions
// with the first translation of the run.
void record_loaded_solutions(const cmdline_params& p, const std::string& CP_SOLS) {
  if (!p.load_search_state || search_state_csp_appended) return;
  append_search_state_csp(p.SEARCH_STATE_IN, CP_SOLS);
  search_state_csp_appended = true;
}

}  // namespace

std::string translate_to_text(const cmdline_params& p, const solution_plan& plan,
                              const std::vector<std::string>& atoms, const std::string& CP_SOLS) {
  if (p.DEBUG_TIMES) std::cerr << "Before translation: " << date() << "\n";
  std::string text = translate_in_process(p.CPSOLVER_TYPE, atoms);
  if (p.DEBUG_TIMES) std::cerr << "After translation: " << date() << "\n";
  text += program_tail(p, plan, CP_SOLS);
  record_loaded_solutions(p, CP_SOLS);
  return text;
}

void translate_to_csp(cmdline_params p, const solution_plan& plan, std::string TFILE1,
                      std::string CP_SOLS, std::string PL_TRANS) {
  if (p.separate_translation) {
    if (p.DEBUG_TIMES) std::cerr << "Before translation: " << date() << "\n";
    std::optional<std::string> report =
        translate(p.CPSOLVER, p.CPSOLVER_TYPE, TFILE1, p.quick_translation, PL_TRANS);
    if (p.DEBUG_TIMES) std::cerr << "After translation: " << date() << "\n";
    if (report) throw run_error(run_error_kind::failure, *report + TRANSLATION_FAILED, 1);
    output_file fp(PL_TRANS, output_file::append);
    fp.put(exec_pl);
    fp.put(program_tail(p, plan, CP_SOLS));
    fp.close();
  } else {
    output_file fp(PL_TRANS, output_file::replace);
    answer_set_facts facts = read_answer_set_fact_file(TFILE1, fact_selection::constraint_part);
    if (p.load_csp_choices) check_csp_choices(p.CSP_CHOICES_IN, p.merged_csp_choices, facts);
    fp.put(prolog_facts(facts, fact_form::wrapped));
    fp.put(trans_pl);
    fp.put(exec_pl);
    fp.put(lorv_pl);
    fp.put(program_tail(p, plan, CP_SOLS));
    fp.close();
  }
  record_loaded_solutions(p, CP_SOLS);
}
