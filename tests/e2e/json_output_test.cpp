// The JSON document of --outf=2: standard output is one valid document
// however the run ends (a verdict, an error, the budget, a signal, a closed
// pipe), and its witnesses are the solutions that the text output prints.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"

using nlohmann::json;
using testing::HasSubstr;
using ztest::q;

namespace {

// Parses the whole of out as one JSON document (trailing text is an error).
json document(const std::string& out) {
  // json::parse reads the whole string and throws on invalid JSON or on text after the document,
  // so a second document or stray text also lands in the catch.
  try {
    return json::parse(out);
  } catch (const json::exception& e) {
    // ADD_FAILURE is non-fatal, so the test goes on; the empty object it returns makes later
    // member checks fail with their own messages instead of stopping the test.
    ADD_FAILURE() << "not one JSON document: " << e.what() << "\n" << out;
    return json::object();
  }
}

// Keeps the raw process result (status, out, err) beside its parsed standard output so that a
// failure can print both.
struct json_run {
  ztest::result r;
  json doc;
};

// Every JSON run gets "-q --outf=2" in front of the caller's arguments; stdin_text defaults to
// empty for runs that read a file.
json_run run_json(const std::string& args, const std::string& stdin_text = "") {
  json_run j;
  j.r = e2e::run_zivor("-q --outf=2 " + args, stdin_text);
  j.doc = document(j.r.out);
  return j;
}

json witness_list(const json& doc) {
  // Witnesses are read only from a document with exactly one call. A run that failed before its
  // search has "Call": [], which gives an empty list here, as does the [{}] of a run that failed
  // during it.
  if (!doc.contains("Call") || doc["Call"].size() != 1) return json::array();
  return doc["Call"][0].value("Witnesses", json::array());
}

// The witnesses as the text output's items: the atoms, name=value for each
// assigned variable, and the constraints left over.
ztest::answer_sets witness_sets(const json& doc) {
  ztest::answer_sets sets;
  // Each witness becomes the same set of strings that numbered_listing builds from the text
  // output, so the two outputs can be compared as equal multisets.
  for (const auto& w : witness_list(doc)) {
    ztest::answer_set s;
    // at() throws if a witness has no "Value", so every witness is required to list its atoms.
    for (const auto& v : w.at("Value")) s.insert(v.get<std::string>());
    // A missing "Assignment" counts as empty, so witnesses of --run-asp-only, which have none,
    // still convert.
    const json assignment = w.value("Assignment", json::object());
    for (const auto& [name, value] : assignment.items())
      s.insert(name + "=" + (value.is_string() ? value.get<std::string>() : value.dump()));
    for (const auto& c : w.value("Constraints", json::array())) s.insert(c.get<std::string>());
    sets.insert(s);
  }
  return sets;
}

std::vector<std::string> messages(const json& doc) {
  // A document without "Messages" gives an empty vector rather than an error.
  return doc.value("Messages", std::vector<std::string>{});
}

// The members every document has, with the run's number of models.
void expect_frame(const json& doc, int models, const char* more) {
  EXPECT_THAT(doc.value("Solver", ""), testing::StartsWith("zivor version "));
  // More is "yes" when the model limit stopped the search and "no" when every model was found, as
  // the cases below show.
  EXPECT_EQ(doc["Models"]["Number"], models);
  EXPECT_EQ(doc["Models"]["More"], more);
  EXPECT_EQ(doc["Calls"], 1);
  EXPECT_TRUE(doc["Time"]["Total"].is_number() && doc["Time"]["CPU"].is_number());
}

// Worked count: x in -5..5 with x < -3 leaves -5 and -4; "it's" + q(1) == 4 with ranges 0..3 and
// 0..2 leaves (2,2) and (3,1); a ; b gives two answer sets, so 2*2*2 = 8 witnesses. The quoted
// name containing an apostrophe has to survive as a JSON key.
const char* const CONSTRAINTS =
    "cspdomain(fd).\ncspvar(x, -5, 5).\ncspvar(\"it's\", 0, 3).\ncspvar(q(1), 0, 2).\n"
    "required(x < -3).\nrequired(\"it's\" + q(1) == 4).\na ; b.\n";

}  // namespace

TEST(JsonOutput, VerdictsAndWitnessesMatchTheTextOutput) {
  struct {
    const char* name;
    const char* program;
    const char* options;
    const char* result;
    int models;
    const char* more;
  } cases[] = {
      {"all found", "a ; b.\nc.\n", "-n 0", "SATISFIABLE", 2, "no"},
      {"limit reached", "a ; b.\nc.\n", "-n 1", "SATISFIABLE", 1, "yes"},
      {"-n k", "{ p(1..3) }.\n", "-n 3", "SATISFIABLE", 3, "yes"},
      {"unsatisfiable", "a.\n:- a.\n", "-n 0", "UNSATISFIABLE", 0, "no"},
      {"no constraint solution", "cspdomain(fd).\ncspvar(x,1,3).\nrequired(x > 5).\na ; b.\n",
       "-n 0", "UNSATISFIABLE", 0, "no"},
      {"constraint values", CONSTRAINTS, "-n 0", "SATISFIABLE", 8, "no"},
      {"plain program", "a ; b.\n", "--pure -n 0", "SATISFIABLE", 2, "no"},
      {"shortcut road", "a ; b.\n", "--pure", "SATISFIABLE", 1, "yes"},
      {"shown atoms", "p(1..2).\n{ q(X) : p(X) } = 1.\n#show q/1.\n", "-n 0", "SATISFIABLE", 2,
       "no"},
      {"shown terms", "p(1..2).\n{ q(X) : p(X) } = 1.\n#show.\n#show X : q(X).\n", "-n 0",
       "SATISFIABLE", 2, "no"},
      {"empty answer set", "{ a }.\n:- a.\n", "-n 0", "SATISFIABLE", 1, "no"},
  };
  ztest::scratch_dir d;
  for (const auto& c : cases) {
    // The path is quoted for the shell, and the same quoted string is reused for the text run
    // below.
    std::string file = q(d.write("p.lp", c.program));
    json_run j = run_json(std::string(c.options) + " " + file);
    EXPECT_EQ(j.r.status, 0) << c.name << j.r.out;
    EXPECT_EQ(j.doc["Result"], c.result) << c.name;
    expect_frame(j.doc, c.models, c.more);
    EXPECT_FALSE(j.doc.contains("Error")) << c.name;
    // Input holds the bare path, so the first and last characters that q added are stripped before
    // comparing.
    EXPECT_EQ(j.doc["Input"], json::array({file.substr(1, file.size() - 2)})) << c.name;
    EXPECT_EQ(witness_list(j.doc).size(), static_cast<size_t>(c.models)) << c.name;
    // The limit counts solutions; which ones are found is the text run's too.
    ztest::result text = e2e::run_zivor(std::string("-q ") + c.options + " " + file);
    EXPECT_EQ(witness_sets(j.doc), ztest::numbered_listing(text.out)) << c.name << j.r.out;
    // A call with no model leaves out the "Witnesses" member entirely rather than writing an empty
    // array.
    EXPECT_EQ(j.doc["Call"][0].contains("Witnesses"), c.models > 0) << c.name;
  }
}

TEST(JsonOutput, ConstraintValuesAreNumbersOnlyWhereExact) {
  ztest::scratch_dir d;
  json_run fd = run_json("-n 0 " + q(d.write("fd.lp", CONSTRAINTS)));
  ASSERT_EQ(witness_list(fd.doc).size(), 8u) << fd.r.out;
  for (const auto& w : witness_list(fd.doc)) {
    const json& a = w.at("Assignment");
    EXPECT_TRUE(a.at("x").is_number_integer());
    // Only -5 and -4 satisfy x < -3 in the range -5..5.
    EXPECT_THAT(a.at("x").get<int>(), testing::AnyOf(-5, -4));
    // The key keeps the variable's name exactly as written, quotes included.
    EXPECT_EQ(a.at("\"it's\"").get<int>() + a.at("q(1)").get<int>(), 4);
    EXPECT_EQ(w.at("Constraints"), json::array());
  }

  // Over the rationals, 3 * x == 1 forces x to 1/3, which has no exact JSON number.
  json_run q_run = run_json(q(d.write("q.lp",
                                      "cspdomain(q).\ncspvar(x, 0, 10).\ncspvar(y, 0, 10).\n"
                                      "required(3 * x == 1).\nrequired(y >= x).\n")));
  ASSERT_EQ(witness_list(q_run.doc).size(), 1u) << q_run.r.out;
  const json w = witness_list(q_run.doc)[0];
  EXPECT_TRUE(w["Assignment"]["x"].is_string()) << w;  // a rational: exact only as text
  EXPECT_FALSE(w["Constraints"].empty()) << w;         // y is left with its bounds

  json_run r_run = run_json(q(d.write("r.lp", "cspdomain(r).\ncspvar(x, 0, 10).\n"
                                               "required(x * 2 == 5).\n")));
  ASSERT_EQ(witness_list(r_run.doc).size(), 1u) << r_run.r.out;
  // 5/2 = 2.5 is exact as a binary double, so the reals domain may give it as a number.
  EXPECT_EQ(witness_list(r_run.doc)[0]["Assignment"]["x"], 2.5);

  // 99999999999999999999 is above the largest 64-bit unsigned integer (about 1.8e19), so an exact
  // value has to be written as a string.
  json_run big = run_json(q(d.write("big.lp", "cspdomain(fd).\ncspvar(x, 0, 100000000000000000000).\n"
                                               "required(x >= 99999999999999999999).\n")));
  ASSERT_EQ(witness_list(big.doc).size(), 1u) << big.r.out;
  EXPECT_EQ(witness_list(big.doc)[0]["Assignment"]["x"], "99999999999999999999");
}

// A run that fails before its search begins has no call; one that fails
// during the search has the call, without witnesses.
TEST(JsonOutput, FailedRunsAreDocumentsWithTheError) {
  struct {
    const char* name;
    const char* program;  // null: the file is missing
    const char* options;
    const char* in_messages;  // after the file name, when the message names it
    bool searched;
  } cases[] = {
      {"syntax", "a.\np(\"abc).\n", "", ":2:", false},
      {"grounder", "a.\n\np(X) :- q.\n", "", ":3:1", false},
      {"bytes that are not UTF-8", "a.\np(\xff\xfe\x80) :- .\n", "", ":2:3", false},
      {"missing file", nullptr, "", ". Aborting.", false},
      {"missing file, plain road", nullptr, "--pure", ". Aborting.", false},
      {"missing file, ground program", nullptr, "--pre-grounded", ". Aborting.", false},
      {"translator", "cspdomain(fd).\ncspdomain(q).\ncspvar(x,0,3).\n", "", "", true},
      {"Prolog", "cspdomain(fd).\ncspvar(x,0,3).\n", "--cpsolver /nonexistent/prolog", "", true},
  };
  ztest::scratch_dir d;
  for (const auto& c : cases) {
    // For the missing-file cases the path is made up and never written.
    std::string file = c.program ? d.write("e.lp", c.program) : d.path() + "/missing.lp";
    // Taken before the run, so tmp.now() later lists only temporary files that this run created
    // and left behind.
    e2e::new_temp_files tmp;
    json_run j = run_json(std::string(c.options) + " -n 0 " + q(file));
    EXPECT_EQ(j.r.status, 1) << c.name;
    EXPECT_EQ(j.doc["Result"], "UNKNOWN") << c.name;
    // The call array tells the two failure points apart: [] before the search, one empty call
    // object once the search began.
    EXPECT_EQ(j.doc["Call"], c.searched ? json::array({json::object()}) : json::array())
        << c.name << j.r.out;
    EXPECT_EQ(j.doc["Calls"], c.searched ? 1 : 0) << c.name;
    ASSERT_TRUE(j.doc.contains("Error") && j.doc["Error"].is_string()) << c.name << j.r.out;
    EXPECT_NE(j.doc["Error"], "") << c.name;
    std::vector<std::string> m = messages(j.doc);
    ASSERT_FALSE(m.empty()) << c.name;
    // Error repeats the first message with its leading spaces and tabs removed.
    EXPECT_EQ(j.doc["Error"], m[0].substr(m[0].find_first_not_of(" \t"))) << c.name;
    // Cases with an empty in_messages skip the check, since their message need not name the file.
    if (*c.in_messages) {
      std::string all;
      for (const auto& line : m) all += line + "\n";
      // E.g. the syntax case needs the path followed by ":2:", the line of the unterminated
      // string.
      EXPECT_THAT(all, HasSubstr(file + c.in_messages)) << c.name << all;
    }
    EXPECT_TRUE(witness_list(j.doc).empty()) << c.name;
    EXPECT_THAT(tmp.now(), testing::IsEmpty()) << c.name;
  }
}

// "CPU" counts the commands that the run ran too: here nearly all of it is
// the Prolog system's search, in the session that serves the whole run and
// in a process of its own per answer set (--cputime). The document's figure
// is compared with the CPU time of the whole process tree, as this process
// sees it once zivor has been waited for.
TEST(JsonOutput, CpuTimeCountsTheCommandsItRan) {
  ztest::scratch_dir d;
  const std::string file = q(d.write("search.lp",
                                     "cspdomain(fd).\ncspvar(x(1..9), 1, 9).\n"
                                     "required(all_different([x/1])).\n"
                                     "required(x(1)*x(2)*x(3) + x(4)*x(5)*x(6) + x(7)*x(8)*x(9) "
                                     "== 214).\nrequired(x(1) < x(4)).\nrequired(x(4) < x(7)).\n"));
  // Sums user and system time, in seconds, of all children that this process has waited for; the
  // microsecond parts are divided by 1e6.
  auto cpu_of_children = [] {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec +
           (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
  };
  for (const char* options : {"-n 1", "-n 1 --cputime 600"}) {
    // Taking the difference around one run leaves out earlier children of the test process.
    const double before = cpu_of_children();
    json_run j = run_json(std::string(options) + " " + file);
    const double measured = cpu_of_children() - before;
    ASSERT_EQ(j.r.status, 0) << options << j.r.out;
    ASSERT_EQ(witness_list(j.doc).size(), 1u) << options;
    const double reported = j.doc["Time"]["CPU"].get<double>();
    // Below 0.2 s the bounds that follow would mostly measure timer noise.
    ASSERT_GT(measured, 0.2) << options << ": the search should take some CPU time";
    // The reported figure may fall short of the process tree's figure by up to 40% but may exceed
    // it by only 0.05 s.
    EXPECT_GE(reported, 0.6 * measured) << options;
    EXPECT_LE(reported, measured + 0.05) << options;
  }
}

TEST(JsonOutput, OptionErrorsAfterTheOptionAreDocuments) {
  ztest::scratch_dir d;
  std::string file = q(d.write("p.lp", "a.\n"));
  // An unknown option, an option that needs a value given a bad one, an option after the file, and
  // --cputime with no value at all.
  for (std::string options : {"--tarnex " + file, "-a " + file, "-n x " + file, file + " -n 2",
                              std::string("--cputime")}) {
    json_run j = run_json(options);
    EXPECT_EQ(j.r.status, 1) << options;
    EXPECT_THAT(j.doc.value("Error", ""), testing::StartsWith("Error: ")) << options << j.r.out;
  }
  // The value is checked before anything is printed as a document.
  for (const char* value : {"--outf=1", "--outf=json", "--outf"}) {
    // When --outf itself is invalid, its value was not accepted, so the error is printed as text.
    ztest::result r = e2e::run_zivor(std::string("-q ") + value + " " + file);
    EXPECT_EQ(r.status, 1) << value;
    EXPECT_THAT(r.out, testing::StartsWith("Error: ")) << value;
  }
  ztest::result r = e2e::run_zivor("-q --outf 0 " + file);
  EXPECT_EQ(r.status, 0);
  // --outf 0 gives the plain text format.
  EXPECT_EQ(r.out, "Answer: 1\nStable Model: a \nTrue\n");
  json_run separate = run_json("--outf 2 " + file);  // both forms of the option
  EXPECT_EQ(separate.doc["Result"], "SATISFIABLE");
}

TEST(JsonOutput, TextModesKeepTheirTextInMessages) {
  ztest::scratch_dir d;
  std::string file = q(d.write("p.lp", "cspdomain(fd).\ncspvar(x,1,2).\na ; b.\n"));

  json_run pre = run_json("--preparse-only " + file);
  EXPECT_EQ(pre.r.status, 0);
  EXPECT_EQ(pre.doc["Result"], "UNKNOWN");
  // In preparse mode the text that the text run prints becomes the Messages, line by line.
  EXPECT_EQ(messages(pre.doc), ztest::lines(e2e::run_zivor("-q --preparse-only " + file).out));

  json_run asp = run_json("--run-asp-only -n 0 " + file);
  EXPECT_EQ(asp.r.status, 0);
  EXPECT_EQ(asp.doc["Result"], "SATISFIABLE");
  ASSERT_EQ(witness_list(asp.doc).size(), 1u) << asp.r.out;  // one constraint problem
  // Only the answer set is computed, so the witness lists atoms and constraints without an
  // assignment.
  EXPECT_FALSE(witness_list(asp.doc)[0].contains("Assignment"));
  EXPECT_EQ(witness_sets(asp.doc),
            ztest::numbered_listing(e2e::run_zivor("-q --run-asp-only -n 0 " + file).out));

  json_run enc = run_json("--show-encoding-only -n 0 " + file);
  EXPECT_EQ(enc.r.status, 0);
  EXPECT_EQ(enc.doc["Models"]["Number"], 1);  // one constraint problem
  EXPECT_TRUE(witness_list(enc.doc).empty());
  EXPECT_THAT(messages(enc.doc), testing::Contains("% Encoding: 1"));

  // The program comes from standard input, which the document names "stdin".
  json_run from_stdin = run_json("--pure -n 0", "a ; b.\n");
  EXPECT_EQ(from_stdin.doc["Input"], json::array({"stdin"}));
  EXPECT_EQ(witness_list(from_stdin.doc).size(), 2u);
}

TEST(JsonOutput, CrPrologAnswersAreWitnessesOfOneDocument) {
  std::string file = q(ztest::source_dir() + "/examples/crprolog/meeting.lp");
  json_run j = run_json("-n 0 " + file);
  EXPECT_EQ(j.r.status, 0) << j.r.out;
  EXPECT_EQ(j.doc["Result"], "SATISFIABLE");
  EXPECT_EQ(j.doc["Models"]["More"], "no");
  ztest::result text = e2e::run_zivor("-q -n 0 " + file);
  EXPECT_EQ(witness_sets(j.doc), ztest::numbered_listing(text.out));
  // Only the first witness is checked for its single assigned variable.
  EXPECT_EQ(witness_list(j.doc)[0]["Assignment"].size(), 1u);

  json_run one = run_json("-n 1 " + file);
  EXPECT_EQ(one.doc["Models"]["More"], "yes");
  EXPECT_EQ(witness_list(one.doc).size(), 1u);
}

TEST(JsonOutput, BudgetUsedUpClosesTheDocument) {
  ztest::scratch_dir d;
  std::string file = q(d.write("p.lp", "{a}.\n"));
  for (const char* told : {"", "--noerror-on-timeout "}) {
    e2e::new_temp_files tmp;
    // The solver is a shell loop that never ends, so the one-second budget is what ends the run.
    json_run j = run_json(std::string(told) + "--cputime 1 -n 0 --solver " +
                          q("sh -c 'while :; do :; done'") + " " + file);
    // Status 2 and "TIME LIMIT": 1 come out with or without --noerror-on-timeout.
    EXPECT_EQ(j.r.status, 2) << told;
    EXPECT_EQ(j.doc["Result"], "UNKNOWN") << told;
    EXPECT_EQ(j.doc["TIME LIMIT"], 1) << told;
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }
}

TEST(JsonOutput, TerminationSignalClosesTheDocumentWithWhatWasFound) {
  ztest::scratch_dir d;
  std::string file = q(d.write("p.lp", "cspdomain(fd).\ncspvar(x,1,3).\na ; b.\n"));
  // The Prolog system's first run answers (the three solutions of one
  // answer set), the next one hangs.
  std::string pidfile = d.path() + "/pid";
  // The first call leaves a marker file and runs sicstus; each later call writes its pid and
  // sleeps, so the second answer set's Prolog run hangs.
  std::string prolog = d.write("prolog.sh", "#!/bin/sh\nif [ -e " + q(d.path() + "/called") +
                                                " ]; then echo $$ > " + q(pidfile) +
                                                "; exec sleep 30; fi\ntouch " +
                                                q(d.path() + "/called") + "\nexec sicstus \"$@\"\n");
  ASSERT_EQ(ztest::run("chmod +x " + q(prolog)).status, 0);
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // Removing the marker and the pid file lets each signal start again from a Prolog system that
    // answers once.
    ztest::run("rm -f " + q(d.path() + "/called") + " " + q(pidfile));
    e2e::new_temp_files tmp;
    e2e::background z("", "-q --outf=2 -n 0 --cpsolver " + q(prolog) + " " + file);
    // The pid file appears only once the second Prolog run has begun, by which point the three
    // witnesses of the first answer set have been found.
    std::string child = ztest::lines(e2e::wait_for_file(pidfile, 20)).at(0);
    kill(z.pid(), sig);
    EXPECT_EQ(z.wait(5), 1) << sig;
    json doc = document(z.out());
    EXPECT_EQ(doc["Result"], "SATISFIABLE") << sig;
    EXPECT_EQ(doc["INTERRUPTED"], 1) << sig;
    EXPECT_EQ(doc["Models"]["Number"], 3) << sig;
    ASSERT_EQ(witness_list(doc).size(), 3u) << sig;
    EXPECT_TRUE(witness_list(doc)[0]["Assignment"]["x"].is_number_integer());
    // The signal is reported on standard error alone, so standard output stays one document.
    EXPECT_EQ(z.err(), "*** Aborted\n");
    // The hanging Prolog child must also be gone, within one second.
    EXPECT_TRUE(e2e::ended_within(child, 1));
    EXPECT_THAT(tmp.now(), testing::IsEmpty());
  }

  // Before any witness: the grounder hangs.
  std::string grounder = d.write("grounder.sh", "#!/bin/sh\necho $$ > " + q(pidfile) +
                                                    "\nexec sleep 30\n");
  ASSERT_EQ(ztest::run("chmod +x " + q(grounder) + "; rm -f " + q(pidfile)).status, 0);
  // A grounder that never finishes means the signal arrives before any answer set.
  e2e::background z("", "-q --outf=2 -n 0 --grounder " + q(grounder) + " " + file);
  e2e::wait_for_file(pidfile, 20);
  kill(z.pid(), SIGTERM);
  EXPECT_EQ(z.wait(5), 1);
  json doc = document(z.out());
  EXPECT_EQ(doc["Result"], "UNKNOWN");
  EXPECT_EQ(doc["INTERRUPTED"], 1);
  EXPECT_TRUE(witness_list(doc).empty());
}

TEST(JsonOutput, ClosedOutputPipeEndsTheRunQuietly) {
  e2e::new_temp_files tmp;
  std::string queens = q(ztest::source_dir() + "/examples/queens.lp");
  // The reader is gone before the first witness is written.
  ztest::result r = ztest::run("(" + e2e::zivor() + " -q --outf=2 -n 0 " + queens +
                               "; echo \"status $?\" >&2) | true");
  // 141 is 128 plus signal 13, SIGPIPE.
  EXPECT_EQ(r.err, "status 141\n");  // ended by SIGPIPE, as without --outf=2
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}

TEST(JsonOutput, DocumentThatCannotBeWrittenIsAFailure) {
  ztest::scratch_dir d;
  std::string file = q(d.write("p.lp", "a ; b.\n"));
  e2e::new_temp_files tmp;
  // Every write to /dev/full fails with ENOSPC, so the document can never be written.
  ztest::result r = ztest::run(e2e::zivor() + " -q --outf=2 -n 0 " + file + " > /dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "***Unable to write the standard output (No space left on device). Aborting.\n");
  EXPECT_THAT(tmp.now(), testing::IsEmpty());
}
