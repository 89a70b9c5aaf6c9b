// The answer-set text reader: forms, form lock, atoms and quoting, line ends,
// lines longer than the read buffer.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "asp/tarnex_reader.h"
#include "reader_capture.h"

namespace {

using asptest::read_text;

struct reader_case {
  const char* what;
  std::string text;
  bool one_per_line;
  bool A_prolog_like;
  int model_num;
  bool found;
  std::string out;
};

TEST(TarnexReader, Cases) {
  const std::vector<reader_case> cases = {
      {"empty text", "", true, false, 1, false, ""},
      {"no answer set", "UNSATISFIABLE\n", false, false, 1, false, ""},
      {"empty answer set after answer line", "Answer: 1\n\nSATISFIABLE\n", false, false, 1, true,
       "Answer: 1\nStable Model: "},
      {"smodels line without answer line, trailing blank", "Stable Model: a b \n", false, false,
       1, true, "Answer: 1\nStable Model: a b "},
      {"smodels line ending at the colon", "Stable Model:\n", true, false, 1, true, ""},
      {"answer set line without leading blank is not cmodels", "Answer set: a\n", true, false, 1,
       false, ""},
      {"cmodels form", " Answer set: a b\n", true, false, 1, true, "a\nb\n"},
      {"bare form locks out smodels", "Answer: 1\nx y\nStable Model: z\n", true, false, 1, true,
       "x\ny\n"},
      {"smodels form locks out bare", "Stable Model: a\nAnswer: 2\nb\n", true, false, 1, true,
       "a\n"},
      {"quoted blank, parentheses give no protection",
       "Answer: 1\np(\"a b\") p(a, b)\n", true, false, 1, true, "p(\"a b\")\np(a,\nb)\n"},
      {"escaped quote inside a string", "Answer: 1\nq(\"a\\\"b c\") d\n", true, false, 1, true,
       "q(\"a\\\"b c\")\nd\n"},
      {"quoted closing brace", "Answer: 1\np(\"}\") q\n", true, false, 1, true, "p(\"}\")\nq\n"},
      {"DLV separators", "{a, bx}\n", true, false, 1, true, "a\nbx\n"},
      {"DLV empty", "{}\n", false, false, 1, true, "Answer: 1\nStable Model: "},
      {"DLV best model", "Best model: {a, b}\n", true, true, 1, true, "a.\nb.\n"},
      {"DLV line without brace has no atoms", "Best model: a b\n", true, false, 1, true, ""},
      {"CRLF line ends", "Answer: 1\r\na b\r\n", true, false, 1, true, "a\nb\n"},
      {"last line without line feed, numbered", "Answer: 1\np q", false, false, 1, true,
       "Answer: 1\nStable Model: p q\n"},
      {"last line without line feed, facts", "Answer: 1\np q", true, true, 1, true, "p.\nq.\n"},
      {"two answer sets numbered from 1", "Answer: 1\na\nAnswer: 2\nb\n", false, false, 1, true,
       "Answer: 1\nStable Model: a Answer: 2\nStable Model: b "},
      {"worked example, numbered from 3", "Answer: 1\np(1) q\nSATISFIABLE\n", false, false, 3,
       true, "Answer: 3\nStable Model: p(1) q "},
      {"worked example, facts", "Answer: 1\np(1) q\nSATISFIABLE\n", true, true, 3, true,
       "p(1).\nq.\n"},
      {"consecutive blanks give an empty atom", "Answer: 1\na  b\n", true, false, 1, true,
       "a\n\nb\n"},
      {"facts in the numbered listing", "Stable Model: a b\n", false, true, 1, true,
       "Answer: 1\nStable Model: a. b. "},
      {"answer line resets only after a non-answer line",
       "Answer: 1\nAnswer: 2\nz\n", true, false, 1, true, "z\n"},
      {"clasp output", "clasp version 3.3.5\nReading from stdin\nSolving...\nAnswer: 1\nb y r(2)\n"
       "SATISFIABLE\n\nModels       : 1+\n", true, false, 1, true, "b\ny\nr(2)\n"},
  };
  for (const auto& c : cases) {
    auto r = read_text(c.text, c.one_per_line, c.A_prolog_like, c.model_num);
    EXPECT_EQ(r.found, c.found) << c.what;
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(TarnexReader, TrimNewLines) {
  char a[] = "abc\r\n\n\r";
  EXPECT_TRUE(trimNewLines(a));
  EXPECT_STREQ(a, "abc");
  char b[] = "abc";
  EXPECT_FALSE(trimNewLines(b));
  char c[] = "";
  EXPECT_FALSE(trimNewLines(c));
  char d[] = "a\nb\n";
  EXPECT_TRUE(trimNewLines(d));
  EXPECT_STREQ(d, "a\nb");
}

TEST(TarnexReader, FormClassificationAndLock) {
  int type = 0;
  EXPECT_FALSE(is_model("x y", false, &type));
  EXPECT_EQ(type, 0);
  EXPECT_TRUE(is_model("x y", true, &type));
  EXPECT_EQ(type, 4);
  EXPECT_FALSE(is_model("Stable Model: a", false, &type));
  EXPECT_TRUE(is_model("z", true, &type));
  type = 0;
  EXPECT_TRUE(is_model("{a}", false, &type));
  EXPECT_EQ(type, 2);
  EXPECT_TRUE(is_model("Best model: {a}", false, &type));
  EXPECT_FALSE(is_model(" Answer set: a", false, &type));
  EXPECT_TRUE(is_answer_line("Answer: 7"));
  EXPECT_FALSE(is_answer_line("Answer"));
  EXPECT_TRUE(is_cmodels_model(" Answer set: "));
  EXPECT_FALSE(is_smodels_model("Stable Model"));
}

// Atoms of varying length, some with quoted blanks and braces, so that the
// read buffer's boundaries fall inside atoms and inside quotes.
std::vector<std::string> long_line_atoms(size_t min_total) {
  std::vector<std::string> atoms;
  size_t total = 0;
  for (int i = 0; total < min_total; ++i) {
    std::string a = "p" + std::to_string(i) + "(" + std::string(i % 97, 'x');
    if (i % 3 == 0) a += ",\"q u}o t" + std::string(i % 13, ' ') + "\"";
    a += ")";
    total += a.size() + 1;
    atoms.push_back(a);
  }
  return atoms;
}

std::string join(const std::vector<std::string>& atoms, const std::string& sep) {
  std::string s;
  for (const auto& a : atoms) s += a + sep;
  return s;
}

TEST(TarnexReader, LineThreeTimesTheBufferKeepsAtomsWhole) {
  auto atoms = long_line_atoms(3 * 10240);
  std::string line = join(atoms, " ");
  line.pop_back();
  std::string text = "noise " + std::string(25000, 'n') + "\nAnswer: 1\n" + line + "\nSATISFIABLE\n";
  auto r = read_text(text, true, true, 1);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.out, join(atoms, ".\n"));
  r = read_text("Answer: 1\n" + line, false, false, 5);
  std::string last = atoms.back();
  atoms.pop_back();
  EXPECT_EQ(r.out, "Answer: 5\nStable Model: " + join(atoms, " ") + last + "\n");
}

// Random atoms with strings holding blanks, braces, escaped quotes and
// backslashes, on lines a few buffers long: whatever the position of the
// piece boundaries, every atom comes out whole.
TEST(TarnexReader, RandomLongLinesKeepAtomsWhole) {
  std::mt19937 rng(20261216);
  const std::string string_chars = " }{ab\\\"";
  for (int round = 0; round < 40; ++round) {
    std::vector<std::string> atoms;
    size_t total = 0;
    while (total < 25000) {
      std::string a = "f" + std::to_string(rng() % 1000) + "(";
      int parts = 1 + rng() % 3;
      for (int i = 0; i < parts; ++i) {
        if (i) a += ",";
        if (rng() % 2) {
          a += '"';
          for (int n = rng() % 40; n > 0; --n) {
            char c = string_chars[rng() % string_chars.size()];
            if (c == '\\' || c == '"') a += '\\';
            a += c;
          }
          a += '"';
        } else {
          a += std::string(rng() % 60, 'x');
        }
      }
      a += ")";
      total += a.size() + 1;
      atoms.push_back(a);
    }
    std::string line = join(atoms, " ");
    line.pop_back();
    auto r = read_text("Answer: 1\n" + line + "\n", true, false, 1);
    ASSERT_TRUE(r.out == join(atoms, "\n")) << "round " << round;
  }
}

TEST(TarnexReader, AtomLongerThanTheBufferIsPrintedWhole) {
  std::string huge = "h(\"" + std::string(25000, 'a') + " b\")";
  auto r = read_text("Answer: 1\nx " + huge + " y\n", true, false, 1);
  EXPECT_TRUE(r.out == "x\n" + huge + "\ny\n") << r.out.size();
}

// One read piece holds 10239 characters. An atom longer than that is
// printed piece by piece: the state inside its string (within quotes, right
// after a backslash) must carry over to the next piece, and its end must be
// found even when it falls on the end of a piece.
TEST(TarnexReader, PieceBoundaryInsideALongAtom) {
  const size_t piece = 10239;
  for (size_t shift = 0; shift < 8; ++shift) {
    // A string of escaped quotes and backslashes whose escapes fall on the
    // boundary at one shift or another; a blank after an escaped quote is
    // inside the string.
    std::string body = std::string(piece - 4 - shift, 'a');
    for (int i = 0; i < 6; ++i) body += "\\\" \\\\";
    std::string atom = "s(\"" + body + "\",b)";
    auto r = read_text("Answer: 1\n" + atom + " q\n", true, false, 1);
    EXPECT_TRUE(r.out == atom + "\nq\n") << "shift " << shift;
  }
  // An atom that ends with its line, exactly where a piece ends or near it,
  // in the bare form after an answer line and in the DLV form.
  for (bool dlv : {false, true}) {
    for (size_t length : {piece, 2 * piece, piece + 1, piece - 1, piece - 2}) {
      std::string atom(length, 'x');
      std::string text = dlv ? "{" + atom + "\n{q\n" : "Answer: 1\n" + atom + "\nAnswer: 2\nq\n";
      auto r = read_text(text, true, false, 1);
      EXPECT_TRUE(r.out == atom + "\nq\n") << "length " << length << " dlv " << dlv;
      r = read_text(text, false, false, 1);
      EXPECT_TRUE(r.out == "Answer: 1\nStable Model: " + atom + " Answer: 2\nStable Model: q ")
          << "length " << length << " dlv " << dlv;
    }
  }
  // In the DLV form a comma at the end of a piece may be the separator.
  std::string atom(piece - 1, 'd');
  auto r = read_text("{" + atom + ", e}\n", true, false, 1);
  EXPECT_TRUE(r.out == atom + "\ne\n") << r.out.size();
  // And the "{" that begins the atom list may come in a later piece.
  r = read_text("Best model: " + std::string(2 * piece, 'z') + " {a, b}\n", true, false, 1);
  EXPECT_EQ(r.out, "a\nb\n");
  r = read_text("Best model: " + std::string(2 * piece, 'z') + "\n{c}\n", true, false, 1);
  EXPECT_EQ(r.out, "c\n");
}

TEST(TarnexReader, LongLinesArePieces) {
  // Inside an answer set the line goes on across pieces.
  auto r = read_text("Answer: 1\n" + std::string(10239, 'z') + "Stable Model: no\n", true, false, 1);
  EXPECT_EQ(r.out, std::string(10239, 'z') + "Stable\nModel:\nno\n");
  // Outside answer sets every piece is a line of its own.
  r = read_text(std::string(10239, 'n') + "Stable Model: s\n", true, false, 1);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.out, "s\n");
}

TEST(TarnexReader, ReadLastAnswerSetPrintsNothing) {
  for (auto [text, expected] : std::vector<std::pair<std::string, bool>>{
           {"Answer: 1\na b\n", true}, {"UNSATISFIABLE\n", false}, {"", false},
           {"Answer: 1\n" + std::string(30000, 'a') + "\n", true}}) {
    FILE* in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    testing::internal::CaptureStdout();
    std::vector<std::string> atoms;
    bool found = read_last_answer_set(in, atoms);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(found, expected);
    std::fclose(in);
  }
}

// The atoms of the last answer set of a text, kept in memory: those that
// the reader prints one per line for that answer set alone.
TEST(TarnexReader, ReadLastAnswerSetKeepsItsAtomsWhole) {
  std::string huge = "h(\"" + std::string(25000, 'a') + " b\")";
  auto atoms = long_line_atoms(3 * 10240);
  std::string long_line = join(atoms, " ");
  const struct {
    std::string text;
    bool found;
    std::vector<std::string> atoms;
  } cases[] = {
      {"", false, {}},
      {"UNSATISFIABLE\n", false, {}},
      {"Answer: 1\n\nSATISFIABLE\n", true, {}},
      {"Answer: 1\na b\nOptimization: 3\nAnswer: 2\nc p(\"x y\")\nOptimization: 1\n", true,
       {"c", "p(\"x y\")"}},
      {"Answer: 1\nx " + huge + " y\n", true, {"x", huge, "y"}},
      {"Answer: 1\n" + huge, true, {huge}},
      {"Answer: 1\nz\nAnswer: 2\n" + long_line + "\n", true, atoms},
      {"{a, bx}\n{c}\n", true, {"c"}},
  };
  for (const auto& c : cases) {
    FILE* in = std::tmpfile();
    std::fwrite(c.text.data(), 1, c.text.size(), in);
    std::rewind(in);
    std::vector<std::string> got = {"left over"};
    testing::internal::CaptureStdout();
    bool found = read_last_answer_set(in, got);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(found, c.found) << c.text.substr(0, 80);
    EXPECT_TRUE(got == c.atoms) << c.text.substr(0, 80) << " gave " << got.size() << " atoms";
    std::fclose(in);
  }
}

// What a text says besides its atoms, read whole or one answer set at a
// time: the status lines, and answer sets cut short wherever the text ends.
TEST(TarnexReader, SummaryOfTheOutput) {
  const struct {
    std::string text;
    int answer_sets;
    std::string satisfiable;
    bool unsatisfiable, unknown, cut;
    std::string cut_at;
  } cases[] = {
      {"", 0, "", false, false, false, ""},
      {"Answer: 1\na b\nSATISFIABLE\n", 1, "SATISFIABLE", false, false, false, ""},
      {"Answer: 1\n\nOptimization: 0\nOPTIMUM FOUND\n", 1, "OPTIMUM FOUND", false, false, false, ""},
      {"UNSATISFIABLE\n", 0, "", true, false, false, ""},
      {"UNKNOWN\n", 0, "", false, true, false, ""},
      {"Answer: 1\nUNSATISFIABLE\n", 1, "", false, false, false, ""},  // an atom of a bare line
      {" SATISFIABLE\n", 0, "", false, false, false, ""},
      // Parentheses split by a blank still pair up; the line is whole.
      {"Answer: 1\np(a, b) q(\"(\")\n", 1, "", false, false, false, ""},
      {"Answer: 1\na(1) a(2) p(\nSATISFIABLE\n", 1, "SATISFIABLE", false, false, true, "p("},
      {"Answer: 1\na(1) p(a, \n", 1, "", false, false, true, "p(a,"},
      {"Answer: 1\np(\"a) b\n", 1, "", false, false, true, "p(\"a) b"},
      {"Answer: 1\np(\"a\\\" b)\n", 1, "", false, false, true, "p(\"a\\\" b)"},
      {"Answer: 1\na b", 1, "", false, false, true, "b"},
      {"Answer: 1\na b ", 1, "", false, false, true, "b"},
      {"Answer: 1\n", 0, "", false, false, true, "Answer: 1"},
      {"Answer: 1\na\nAnswer: 2\n", 1, "", false, false, true, "Answer: 2"},
      {"Stable Model: a\nStable Model: b", 2, "", false, false, true, "b"},
      {"{a, b}\n", 1, "", false, false, false, ""},
      {"{a, b\n", 1, "", false, false, true, "b"},
      {"Best model: a b\n", 1, "", false, false, true, ""},
      {"Answer: 1\n" + std::string(25000, 'x') + "(\n", 1, "", false, false, true,
       std::string(59, 'x') + "("},
      {"Answer: 1\n" + std::string(25000, 'x') + "\n", 1, "", false, false, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 80));
    FILE* in = std::tmpfile();
    std::fwrite(c.text.data(), 1, c.text.size(), in);
    std::rewind(in);
    std::vector<std::string> atoms;
    solver_output_summary whole;
    read_last_answer_set(in, atoms, &whole);
    std::rewind(in);
    answer_set_reader reader(in);
    int read = 0;
    bool cut_seen_with_its_answer_set = false;
    while (reader.next(atoms)) {
      ++read;
      cut_seen_with_its_answer_set |= reader.summary().cut;
    }
    std::fclose(in);
    for (const solver_output_summary* s : std::vector<const solver_output_summary*>{&whole, &reader.summary()}) {
      EXPECT_EQ(s->answer_sets, c.answer_sets);
      EXPECT_EQ(s->satisfiable, c.satisfiable);
      EXPECT_EQ(s->unsatisfiable, c.unsatisfiable);
      EXPECT_EQ(s->unknown, c.unknown);
      EXPECT_EQ(s->cut, c.cut);
      EXPECT_EQ(s->cut_at, c.cut_at);
    }
    EXPECT_EQ(read, c.answer_sets);
    // A cut answer-set line is known when its answer set is returned; an
    // answer set announced but missing, at the end.
    size_t last_answer_line = c.text.rfind("Answer:");
    bool announced_only = last_answer_line != std::string::npos &&
                          c.text.find('\n', last_answer_line) + 1 == c.text.size();
    EXPECT_EQ(cut_seen_with_its_answer_set, c.cut && !announced_only);
  }
}

}  // namespace
