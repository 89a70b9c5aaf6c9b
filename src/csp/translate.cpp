// The translation step: turns the answer set's constraint atoms into the
// Prolog program that the constraint-solver run loads.
#include "csp/translate.h"

#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "asp/search_state.h"
#include "csp/answer_set_facts.h"
#include "csp/csp_choices.h"
#include "driver/temp_files.h"
#include "prolog/prolog_texts.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// Set once the constraint part of a loaded search state has been added to
// the recorded solutions, so that only the first translation of a run does.
bool search_state_csp_appended = false;

const char* const MARKER = "=-=-=-=-=";

void put(FILE* fp, const std::string& text) { std::fwrite(text.data(), 1, text.size(), fp); }

FILE* open_or_raise(const std::string& file, const char* mode) {
  FILE* fp = std::fopen(file.c_str(), mode);
  if (!fp) open_err(file);
  return fp;
}

// The three work files of one translation, removed when it ends.
struct work_files {
  std::string in = phpemu::tmpfname("/tmp/trn-1-XXXXXX");
  std::string out = phpemu::tmpfname("/tmp/trn-2-XXXXXX");
  std::string err = phpemu::tmpfname("/tmp/trn-4-XXXXXX");
  FILE* in_fp = nullptr;
  FILE* out_fp = nullptr;

  work_files() { register_stage_files({in, out, err}); }
  void close() {
    if (in_fp) std::fclose(in_fp);
    if (out_fp) std::fclose(out_fp);
    in_fp = out_fp = nullptr;
  }
  ~work_files() { remove(); }
  void remove() {
    close();
    for (const auto& f : {in, out, err}) unlink(f.c_str());
    release_stage_files();
  }
  // The file names and redirections that follow the translator's name.
  std::string redirections() const {
    return "\"" + in + "\" > \"" + out + "\" 2>\"" + err + "\"";
  }
};

// Copies what follows the marker line of the Prolog translator's output.
void copy_after_marker(FILE* from, FILE* to) {
  std::string line;
  bool found = false;
  while (!found && read_line(from, line)) found = phpemu::trim(line) == MARKER;
  if (!found) return;
  std::vector<char> buf(100000);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), from)) > 0) std::fwrite(buf.data(), 1, n, to);
}

// A file name as a quoted Prolog atom: a quote, backslash or control
// character cannot end the atom early or change the program. Other bytes are
// written as they are, so that the Prolog system turns the atom back into the
// same bytes of a file name in whatever encoding it runs.
std::string prolog_file_atom(const std::string& name) {
  std::string out = "'";
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '\'' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%X\\", u);
      out += buf;
    } else {
      out += c;
    }
  }
  return out + "'";
}

// The atoms of a fact file ("-" for standard input).
answer_set_facts read_facts(const std::string& file) {
  if (file != "-") return read_answer_set_fact_file(file);
  std::string text;
  std::vector<char> buf(100000);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), stdin)) > 0) text.append(buf.data(), n);
  return read_answer_set_facts(text);
}

const char* quick_translator_option(int cpsolver_type) {
  switch (cpsolver_type) {
    case 1: return "-3";
    case 2: return "-bp";
    default: return "-4";
  }
}

// Runs the Prolog system on the translator program; raises an empty error
// when the translator reports failure.
void translate_by_prolog(const std::string& CPSOLVER, work_files& w, FILE* ofp) {
  put(w.in_fp, trans_pl);
  put(w.in_fp, exec_pl);
  put(w.in_fp, lorv_pl);
  put(w.in_fp, "?- translate_batch.\n");
  std::fclose(w.in_fp);
  w.in_fp = nullptr;
  phpemu::cppsystem(CPSOLVER + " -l " + w.redirections());
  if (my_egrep("^\\+\\+failed", w.out, false, false)) {
    std::fflush(stdout);
    phpemu::cppsystem("grep '^\\*\\*\\*' " + phpemu::shell_quote(w.out));
    myreadfile(w.out, ofp);
    myreadfile(w.err, ofp);
    throw std::runtime_error("");
  }
  w.out_fp = open_or_raise(w.out, "rb");
  copy_after_marker(w.out_fp, ofp);
}

// Runs the quick translator; its failure ends the run.
void translate_quickly(int cpsolver_type, work_files& w, FILE* ofp) {
  std::fclose(w.in_fp);
  w.in_fp = nullptr;
  int status = phpemu::cppsystem(std::string("pelvane ") + quick_translator_option(cpsolver_type) +
                                 " " + w.redirections());
  if (status != 0) {
    // The quick translator's own messages tell what could not be translated.
    std::fflush(stdout);
    my_grep_startsWith("***", w.out, 0, false, true);
    std::printf("***Error while executing pelvane! (code=%d)\n", status);
    std::fflush(stdout);
    w.remove();
    rm_all_files(ALL_FILES);
    std::exit(1);
  }
  myreadfile(w.out, ofp);
}

void write_tail(const cmdline_params& p, const std::string& CP_SOLS, FILE* fp) {
  if (p.load_csp_choices) {
    put(fp, "lorv_prolog_stack_load(yes).\n");
    put(fp, "lorv_prolog_stack_load(file(" + prolog_file_atom(p.CSP_CHOICES_IN) + ")).\n");
  } else {
    put(fp, "lorv_prolog_stack_load(no).\n");
  }
  if (p.save_csp_choices || p.append_csp_choices) {
    put(fp, "lorv_prolog_stack_save(yes).\n");
    put(fp, "lorv_prolog_stack_save(file(" + prolog_file_atom(p.CSP_CHOICES_OUT) + ")).\n");
    put(fp, std::string("lorv_prolog_stack_save_append(") +
                (p.append_csp_choices ? "yes" : "no") + ").\n");
    put(fp, ":- fdbg_on([no_constraint_hook,labeling_hook(my_fdbg_label_show)]).\n");
  } else {
    put(fp, "lorv_prolog_stack_save(no).\n");
  }
  put(fp, std::string("lorv_prolog_stack_type(") + (p.merged_csp_choices ? "merged" : "single") +
              ").\n");
  put(fp, ":- load_recorded_solutions(" + prolog_file_atom(CP_SOLS) + ").\n");
  std::string solver;
  if (p.CPSOLVER_TYPE == 0 || p.CPSOLVER_TYPE == 1)
    solver = "sicstus";
  else if (p.CPSOLVER_TYPE == 2)
    solver = "bprolog";
  if (p.cputime_limit < 1)
    put(fp, "?- batch(" + solver + ").\n");
  else
    put(fp, "?- batch_to(" + solver + ", " + std::to_string(phpemu::get_cputime_left() * 1000) +
                ").\n");
}

}  // namespace

int translate(std::string CPSOLVER, int cpsolver_type, std::vector<std::string> FILES,
              bool quick_trans, std::string ofile) {
  FILE* ofp = stdout;
  try {
    if (!ofile.empty()) ofp = open_or_raise(ofile, "wb");
    work_files w;
    w.in_fp = open_or_raise(w.in, "wb");
    // The quick translator reads the atoms as plain facts; the Prolog
    // translator's program holds them as data facts.
    fact_form form = quick_trans ? fact_form::plain : fact_form::wrapped;
    for (const auto& f : FILES) write_prolog_facts(read_facts(f), form, w.in_fp);
    if (quick_trans)
      translate_quickly(cpsolver_type, w, ofp);
    else
      translate_by_prolog(CPSOLVER, w, ofp);
  } catch (const std::runtime_error& e) {
    std::printf("%s\n", e.what());
    if (ofp != stdout) std::fclose(ofp);
    return 1;
  }
  if (ofp != stdout) std::fclose(ofp);
  return 0;
}

int translate(std::string CPSOLVER, int cpsolver_type, std::string FILE, bool quick_trans,
              std::string ofile) {
  return translate(CPSOLVER, cpsolver_type, std::vector<std::string>{FILE}, quick_trans, ofile);
}

bool translate_to_csp(cmdline_params p, std::string /*ASP_MOD*/, std::string TFILE1,
                      std::string CP_SOLS, std::string PL_TRANS) {
  if (p.separate_translation) {
    if (p.DEBUG_TIMES) std::cerr << "Before translation: " << date() << "\n";
    int result = translate(p.CPSOLVER, p.CPSOLVER_TYPE, TFILE1, p.quick_translation, PL_TRANS);
    if (p.DEBUG_TIMES) std::cerr << "After translation: " << date() << "\n";
    if (result == 1) {
      std::printf("***Error while translating the CSP definition:\n");
      std::fflush(stdout);
      phpemu::readfile(TFILE1);
      std::printf("***<---- Program end.\n***Result was:\n");
      std::fflush(stdout);
      phpemu::readfile(PL_TRANS);
      std::printf("***<---- Result end.\n");
      return false;
    }
    FILE* fp = open_or_raise(PL_TRANS, "ab");
    put(fp, exec_pl);
    write_tail(p, CP_SOLS, fp);
    std::fclose(fp);
  } else {
    FILE* fp = open_or_raise(PL_TRANS, "wb");
    try {
      answer_set_facts facts = read_answer_set_fact_file(TFILE1);
      if (p.load_csp_choices) check_csp_choices(p.CSP_CHOICES_IN, p.merged_csp_choices, facts);
      write_prolog_facts(facts, fact_form::wrapped, fp);
    } catch (...) {
      std::fclose(fp);
      throw;
    }
    put(fp, trans_pl);
    put(fp, exec_pl);
    put(fp, lorv_pl);
    write_tail(p, CP_SOLS, fp);
    std::fclose(fp);
  }
  if (p.load_search_state && !search_state_csp_appended) {
    append_search_state_csp(p.SEARCH_STATE_IN, CP_SOLS);
    search_state_csp_appended = true;
  }
  return true;
}
