// The pre-parser's files: inputs parsed or copied, standard input, the
// output and error files, the show directives.
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "preparse/show_directives.h"
#include "preparse_helpers.h"
#include "ruleparser/parser.h"
#include "util/run_error.h"

namespace {

// The grounder is never told to hide an atom: a #show that hides atoms
// becomes marker facts in front of the program, and a shown term is wrapped.
TEST(ShowDirectives, HidingShowsBecomeMarkerFacts) {
  // One case: the show lines appended to the program, the marker facts expected before it, and
  // what stays of the show lines after it.
  struct c {
    const char* shows;
    const char* markers;
    const char* kept;  // what stays in the program of the show lines
  };
  // A #show of signatures, or a bare #show., only hides. It is removed and becomes zivor__hide
  // plus one zivor__show per signature, in front of the program. A #show of a term, or one with a
  // condition, stays with its term wrapped in zivor__term and hides nothing. Shows inside comments
  // count for nothing, and other directives such as #const stay.
  for (const auto& t : std::vector<c>{
           {"#show p/1.", "zivor__hide.\nzivor__show(p, 1).\n\n", ""},
           {"#show -p/2.", "zivor__hide.\nzivor__show(-p, 2).\n\n", ""},
           {"#show - _p' / 2 .", "zivor__hide.\nzivor__show(-_p', 2).\n\n", ""},
           {"#show.", "zivor__hide.\n\n", ""},
           {"#show p / 1 .", "zivor__hide.\nzivor__show(p, 1).\n\n", ""},
           {"  #show q/0. % why", "zivor__hide.\nzivor__show(q, 0).\n\n", ""},
           {"#showp/1.", "zivor__hide.\nzivor__show(p, 1).\n\n", ""},
           {"#show p/1. #show q/2.\n#show.", "zivor__hide.\nzivor__show(p, 1).\nzivor__show(q, 2).\n\n",
            ""},
           {"#const n = 1. #show p/1.", "zivor__hide.\nzivor__show(p, 1).\n\n", "#const n = 1.\n\n"},
           {"", "", ""},
           {"#const n = 1.", "", "#const n = 1.\n\n"},
           {"% #show p/1.", "", ""},
           {"#const n = 1. /* #show p/1. */", "", "#const n = 1.\n\n"},
           {"#show X : p(X).", "", "#show zivor__term(X) : p(X).\n\n"},
           {"#show p(1).", "", "#show zivor__term(p(1)).\n\n"},
           {"#show (a,\"b:c.\") : p(1), q.", "", "#show zivor__term((a,\"b:c.\")) : p(1), q.\n\n"},
           {"#show f(X..Y) : p(X), Y = X + 1.", "", "#show zivor__term(f(X..Y)) : p(X), Y = X + 1.\n\n"},
           {"#show -p/1 : q.", "", "#show zivor__term(-p/1) : q.\n\n"},
           {"#show p/1. #show t : p(1).", "zivor__hide.\nzivor__show(p, 1).\n\n",
            "#show zivor__term(t) : p(1).\n\n"},
           // The show goes on in the next line.
           {"#show pair(X,X) : % why\n  p(X).", "", "#show zivor__term(pair(X,X)) : % why\n  p(X).\n\n"},
       }) {
    // Each program is p(1). followed by the show lines; every parsed statement prints with a blank
    // line after it.
    std::string text = preparsed(std::string("p(1).\n") + t.shows + "\n");
    EXPECT_EQ(text, std::string(t.markers) + "p(1).\n\n" + t.kept) << t.shows;
  }
}

// Random directive texts: whatever their quotes, comments and brackets,
// the rewriting keeps every statement that is no #show as written, and
// leaves no hiding #show behind.
TEST(ShowDirectives, RandomTextsKeepWhatIsNoShow) {
  // A fixed seed makes every run draw the same texts, so a failure can be replayed.
  std::mt19937 rng(20260601);
  const std::vector<std::string> tokens = {"#show", " ", ".", "..", "p", "/", "1", "-", ":", ",",
                                           "(", ")", "\"", "\\", "%", "/*", "*/", "#const n=2",
                                           "X", "\n"};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    // Each text has between 0 and 11 tokens, so the empty text is among them.
    for (int n = rng() % 12; n > 0; --n) text += tokens[rng() % tokens.size()];
    show_choice choice;
    std::string out = rewrite_show_directives(text, choice);
    // Texts without #show come back byte for byte and choose no hiding.
    if (text.find("#show") == std::string::npos) {
      EXPECT_EQ(out, text);
      EXPECT_FALSE(choice.hides);
    }
    // Rewriting the output again finds no hiding #show left, whatever the first text held.
    show_choice again;
    rewrite_show_directives(out, again);
    EXPECT_FALSE(again.hides) << text << "\n" << out;
  }
}

// Parsed files come first and copied ones after, each group in the order given, though the call
// interleaves them. The markers from a.lp's #show lead the whole output. raw2.lp's missing final
// newline stays missing.
TEST(Files, MarkersThenParsedFilesThenCopiedFiles) {
  ztest::scratch_dir dir;
  const std::string a = dir.write("a.lp", "a :- b.\n#show a/0.\n");
  const std::string raw = dir.write("raw.lp", "x(X) :- y(X) : z(X).\n% kept as is\n");
  const std::string c = dir.write("c.lp", "required(x > 1).\n");
  const std::string raw2 = dir.write("raw2.lp", "w.");
  const std::string out = dir.path() + "/out.lp";
  zivor_preparse({a, raw, c, raw2}, {true, false, true, false}, out, "-");
  EXPECT_EQ(ztest::read_file(out), "zivor__hide.\nzivor__show(a, 0).\n\na :-\n  b.\n\n"
                                   "required(zivor__gt(x, 1)).\n\n"
                                   "x(X) :- y(X) : z(X).\n% kept as is\nw.");
}

TEST(Files, NoFileToParseGivesAnEmptyProgram) {
  ztest::scratch_dir dir;
  const std::string raw = dir.write("raw.lp", "raw.\n");
  const std::string out = dir.path() + "/out.lp";
  // With nothing to parse, no markers and no blank lines are written, only the copied text.
  zivor_preparse({raw}, {false}, out, "-");
  EXPECT_EQ(ztest::read_file(out), "raw.\n");
}

TEST(Files, OutputIsReplacedAndErrorFileCreatedEmpty) {
  ztest::scratch_dir dir;
  const std::string in = dir.write("in.lp", "p.\n");
  // A long existing file shows the output is truncated, not overwritten in place.
  const std::string out = dir.write("out.lp", std::string(5000, 'x'));
  const std::string err = dir.path() + "/err.txt";
  // Starts true, so the check below shows the call sets it to false for a program without +-
  // rules.
  bool cr = true;
  zivor_preparse({in}, {true}, out, err, &cr);
  EXPECT_EQ(ztest::read_file(out), "p.\n\n");
  EXPECT_EQ(ztest::read_file(err), "");
  EXPECT_FALSE(cr);
}

TEST(Files, NoFilesMeansStandardInput) {
  ztest::scratch_dir dir;
  const std::string in = dir.write("in.lp", "q(X) :- required(X > 2).\n");
  const std::string out = dir.path() + "/out.lp";
  // Standard input is pointed at the file through descriptor 0 and restored afterwards from a
  // duplicate.
  const int saved = dup(0);
  const int fd = open(in.c_str(), O_RDONLY);
  dup2(fd, 0);
  close(fd);
  zivor_preparse({}, {}, out, "-");
  dup2(saved, 0);
  close(saved);
  // The pre-parse read stdin to its end; clearing the end-of-file flag lets later reads of stdin
  // work.
  clearerr(stdin);
  EXPECT_EQ(ztest::read_file(out), "q(X) :-\n  required(zivor__gt(X, 2)).\n\n");
}

TEST(Files, StandardOutputForDash) {
  ztest::scratch_dir dir;
  const std::string in = dir.write("in.lp", "a.\n");
  const std::string raw = dir.write("raw.lp", "b.\n");
  testing::internal::CaptureStdout();
  zivor_preparse({in, raw}, {true, false}, "-", "-");
  // Flushed before the capture ends, so no buffered output is missed.
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "a.\n\nb.\n");
}

// The failure zivor_preparse raises: its message.
template <typename Call>
std::string preparse_failure(Call call) {
  try {
    call();
  } catch (const run_error& e) {
    EXPECT_EQ(e.status(), 1);
    EXPECT_EQ(e.kind(), run_error_kind::failure);
    return e.what();
  }
  return "(no failure)";
}

TEST(Files, UnwritableOutputOrErrorFile) {
  ztest::scratch_dir dir;
  const std::string in = dir.write("in.lp", "a.\n");
  // An output or error file that cannot be created gives the bare message "ERROR".
  EXPECT_EQ(preparse_failure([&] { zivor_preparse({in}, {true}, "/nonexistent/out.lp", "-"); }),
            "ERROR");
  EXPECT_EQ(preparse_failure([&] {
              zivor_preparse({in}, {true}, dir.path() + "/out.lp", "/nonexistent/err.txt");
            }),
            "ERROR");
}

TEST(Files, UnreadableInputFile) {
  ztest::scratch_dir dir;
  EXPECT_EQ(preparse_failure([&] {
              zivor_preparse({dir.path() + "/missing.lp"}, {true}, dir.path() + "/out.lp", "-");
            }),
            "Error: unable to open '" + dir.path() + "/missing.lp'");
}

TEST(Files, UnreadableCopiedFileRaisesTheOpenError) {
  ztest::scratch_dir dir;
  const std::string missing = dir.path() + "/missing.lp";
  try {
    // A copied file that cannot be opened raises a std::runtime_error whose message has a
    // different form from a parsed file's.
    zivor_preparse({missing}, {false}, dir.path() + "/out.lp", "-");
    FAIL() << "no error raised";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "***Unable to open file " + missing + ". Aborting.");
  }
}

}  // namespace
