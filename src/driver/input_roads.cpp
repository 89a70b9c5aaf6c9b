// The four roads from the input files to a ground program: pre-grounded,
// the one-answer-set shortcut, plain, and constraint (pre-parsed), and the
// grounding step of the last two.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "driver/crprolog.h"
#include "driver/run.h"
#include "driver/temp_files.h"
#include "output/model_output.h"
#include "preparse/preparse.h"
#include "util/files.h"
#include "util/phpemu.h"

namespace {

// A file name as one unchanged shell word that no command takes for an
// option: names beginning with "-" (other than "-" itself, standard input)
// get a "./" in front.
std::string file_word(const std::string& name) {
  if (name.size() > 1 && name[0] == '-') return phpemu::shell_quote("./" + name);
  return phpemu::shell_quote(name);
}

std::string quoted_path(const std::string& path) { return "\"" + path + "\""; }

// PARSED becomes the input files (or standard input) copied byte for byte.
void copy_pre_grounded(const std::vector<std::string>& FILES, const std::string& PARSED) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(PARSED.c_str(), "wb"), std::fclose);
  if (!out) open_err(PARSED);
  if (FILES.empty()) myreadfile("", out.get());
  for (const auto& file : FILES) myreadfile(file, out.get());
}

// Raises the open error unless file can be read. The grounder would only
// warn about it and go on with the other files.
void check_readable(const std::string& file) {
  std::unique_ptr<FILE, int (*)(FILE*)> fp(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!fp) open_err(file);
}

// Grounder and solver in one command line for the single answer set wanted.
[[noreturn]] void shortcut(const cmdline_params& p, const std::vector<std::string>& FILES,
                           const run_files& f, run_state& s) {
  std::string file_list;
  for (const auto& file : FILES) {
    check_readable(file);
    file_list += file_word(file) + " ";
  }
  std::string cmd = p.pure_monolithic
                        ? p.SOLVER + " " + p.GOPTS + " " + file_list
                        : p.GROUNDER + " " + p.GOPTS + " " + file_list + " | " + p.SOLVER;
  phpemu::timed_cppsystem(cmd + " > " + quoted_path(f.ASP_MOD));
  s.alg_result = output_pure_aset(p, f.ASP_MOD, f.TFILE1, s.MODELS);
  if (s.alg_result) s.MODELS = 1;
  throw shortcut_exception("");
}

// TFILE1 becomes the input files (or standard input) one after the other.
// A file that cat cannot read ends the run with the open error rather than
// being grounded as an empty program.
void concatenate_plain(std::vector<std::string> FILES, const std::string& TFILE1) {
  if (FILES.empty()) FILES.push_back("-");
  bool first = true;
  for (const auto& file : FILES) {
    if (phpemu::cppsystem("cat " + file_word(file) + " " + (first ? ">" : ">>") + " " +
                          TFILE1) != 0)
      open_err(file);
    first = false;
  }
}

// Pre-parses into TFILE1; ends the run for --preparse-only and CR-Prolog.
void preparse(const cmdline_params& p, const std::vector<std::string>& FILES,
              const std::vector<bool>& PURE_FILES, const std::string& TFILE1, char* argv0) {
  bool is_crprolog = false;
  zivor_preparse(FILES, PURE_FILES, TFILE1, "-", &is_crprolog);
  if (p.PREPARSE_ONLY) {
    phpemu::readfile(TFILE1);
    end_run(0);
  }
  if (is_crprolog) end_run(call_crprolog(p, argv0, TFILE1));
}

// The grounder reads TFILE1 and writes PARSED; a failure ends the run.
void ground(const cmdline_params& p, const run_files& f) {
  std::string cmd = p.GROUNDER + " " + p.GOPTS + " < " + quoted_path(f.TFILE1) + "  > " +
                    quoted_path(f.PARSED) + " 2> " + quoted_path(f.TFILE2);
  if (phpemu::timed_cppsystem(cmd) != 0) {
    std::printf("*** Error during execution of the grounder:\n");
    phpemu::readfile(f.PARSED);
    phpemu::readfile(f.TFILE2);
    std::printf("***<---- End of output\n");
    end_run(1);
  }
  if (p.SHOW_GROUNDER_STDERR) phpemu::readfile(f.TFILE2);
}

}  // namespace

void prepare_input(const cmdline_params& p, const std::vector<std::string>& FILES,
                   const std::vector<bool>& PURE_FILES, const run_files& f, run_state& s,
                   char* argv0) {
  if (p.PRE_GROUNDED) {
    copy_pre_grounded(FILES, f.PARSED);
    return;
  }
  if (p.pure && p.NMODELS == 1 && !p.use_cmodels) shortcut(p, FILES, f, s);
  if (p.pure)
    concatenate_plain(FILES, f.TFILE1);
  else
    preparse(p, FILES, PURE_FILES, f.TFILE1, argv0);
  ground(p, f);
}
