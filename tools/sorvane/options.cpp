/*
 * Turns the command-line words into an options value in a single pass. Flags set fields, and
 * options that need a value consume the following word. The one word that does not look like an
 * option is the program file. Every problem is thrown as std::invalid_argument carrying the
 * message that main prints.
 */
#include "sorvane/options.h"

#include <stdexcept>

namespace sorvane {

namespace {

// std::stoi throws for text that is not a number or is out of range, and that case is turned into
// used = 0 so the same message results. used must cover the whole value: "5s" is rejected and "-3"
// accepted. stoi skips leading blanks, so " 5" is accepted too.
int to_int(const std::string& option, const std::string& value) {
  size_t used = 0;
  int n = 0;
  try {
    n = std::stoi(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (value.empty() || used != value.size())
    throw std::invalid_argument("option " + option + " expects a whole number, not '" + value + "'");
  return n;
}

}  // namespace

options parse_options(const std::vector<std::string>& args) {
  options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // value advances i past the word it returns, so in "--cputime 10 prog.lp" the loop goes on at
    // prog.lp. An option at the end with no word after it throws.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument("option " + a + " requires a value");
      return args[++i];
    };
    if (a == "-h" || a == "--help") {
      o.help = true;
    } else if (a == "--tarnex") {
      o.style.tarnex = true;
    } else if (a == "-a") {
      o.style.aflag = true;
    } else if (a == "--cputime-aware-solver") {
      o.budget_aware_solver = true;
    } else if (a == "--serving-solver") {
      o.serving_solver = true;
    } else if (a == "--cputime") {
      // A later occurrence of an option overrides an earlier one.
      o.cputime = to_int(a, value());
    } else if (a == "--grounder") {
      o.grounder = value();
    } else if (a == "--solver") {
      o.solver = value();
    } else if (a == "--state-aware-solver") {
      o.nmodels = to_int(a, value());
    } else if (a.size() > 1 && a[0] == '-') {
      throw std::invalid_argument("unknown option " + a);
    } else if (!o.file.empty()) {
      throw std::invalid_argument("only one program file can be given ('" + o.file + "', '" + a + "')");
    } else {
      o.file = a;
    }
  }
  // --help needs no file, because main prints the help before reading one.
  if (o.file.empty() && !o.help) throw std::invalid_argument("no program file given");
  return o;
}

// Fixed help text; parse_options does not use it.
std::string usage_text() {
  return "Usage: sorvane [--tarnex [-a]] [--cputime-aware-solver] [--serving-solver] [--cputime <secs>]\n"
         "               [--grounder <command>] [--solver <command>] [--state-aware-solver <n>] <file>\n"
         "Solves a CR-Prolog program: its answer sets are those of its regular rules together\n"
         "with a set of its consistency-restoring rules (\"head +- body.\", optionally labelled\n"
         "\"name: head +- body.\") that is minimal by set inclusion among the sets that make the\n"
         "program consistent, its constraint part included. Sets are tried by growing size.\n"
         "Options:\n"
         "  --tarnex                every answer one item per line, closed by \"::endmodel\"\n"
         "  -a                      with --tarnex: items as facts, closed by \"%%endmodel\";\n"
         "                          constraint values as cspeq/cspineq in every style\n"
         "  --cputime-aware-solver  the solver accepts \"--cputime <secs>\"; it is given what is\n"
         "                          left of the budget at each call\n"
         "  --serving-solver        the solver command, given \"--serve\" and started once, carries\n"
         "                          out every call (requests on its standard input); not\n"
         "                          under a budget, where each call is a process of its own\n"
         "  --cputime <secs>        CPU-time budget of the whole run, 0 for none (default 0);\n"
         "                          when it runs out the run ends with exit status 2\n"
         "  --grounder <command>    grounder writing lparse/smodels output\n"
         "                          (default \"gringo --output=smodels\")\n"
         "  --solver <command>      solver for ground programs with constraint parts, called as\n"
         "                          <command> -q -n <k> --tarnex [--cputime <secs>] <ground file>\n"
         "                          (default \"zivor --pre-grounded -a\")\n"
         "  --state-aware-solver <n>  number of answers wanted, 0 for all (default 1)\n"
         "  -h, --help              this text\n"
         "Without --tarnex the answers are numbered (\"Answer: N\", \"Stable Model: ...\") and the\n"
         "run ends with \"True\" when <n> answers were printed, \"False\" when there are no more.\n"
         "Exit status: 0 normal end; 2 budget used up; the grounder's or the solver's status\n"
         "when it fails; 1 other errors.\n";
}

}  // namespace sorvane
