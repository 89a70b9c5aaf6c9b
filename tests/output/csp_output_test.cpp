// Values of constraint variables from the solver's result lines.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "output/csp_output.h"
#include "output/sink.h"
#include "support/run.h"

namespace {

// The constraint values of a solution with no shown atoms, as the text sink
// of the style prints them (between the frame of the solution).
std::string items(const std::string& csp_mod_text, bool tarnex, const std::string& aflag) {
  // The directory is local to this call, so each call parses its own csp_mod file into result
  // elements; those elements are then handed to the sink as the constraint values of one solution.
  ztest::scratch_dir dir;
  std::vector<result_element> values = read_csp_solution(dir.write("csp_mod", csp_mod_text));
  cmdline_params p;
  p.AFLAG = aflag;
  // No FILE is passed to make_output_sink, so the sink writes to standard output, and the capture
  // wraps the solution call. Answer number 1 and an empty atom list leave only the constraint
  // values between the frame.
  testing::internal::CaptureStdout();
  make_output_sink(tarnex ? output_style::tarnex : output_style::text, p)
      ->solution(1, {}, &values);
  // Flush first, so bytes still buffered in the C stream reach the captured output before it is
  // read.
  std::fflush(stdout);
  std::string text = testing::internal::GetCapturedStdout();
  // The text style frames a solution as "Answer: 1\nStable Model: " and a newline. The tarnex
  // style has no head and ends with "::endmodel", or with "%%endmodel" when AFLAG is non-empty, as
  // with "-a".
  std::string head = tarnex ? "" : "Answer: 1\nStable Model: ";
  std::string tail = !tarnex ? "\n" : aflag.empty() ? "::endmodel\n" : "%%endmodel\n";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
  EXPECT_GE(text.size(), head.size() + tail.size()) << text;
  // The min keeps substr in range when the text is shorter than the tail.
  EXPECT_EQ(text.substr(text.size() - std::min(text.size(), tail.size())), tail) << text;
  // A text shorter than the frame is returned whole, so the caller's comparison shows what was
  // printed instead of substr throwing.
  if (text.size() < head.size() + tail.size()) return text;
  return text.substr(head.size(), text.size() - head.size() - tail.size());
}

TEST(CspOutput, ExamplesInEachStyle) {
  // The lines cover a plain name, a quoted name ('Y' prints as "Y"), an inequality and a negative
  // value.
  const std::string lines = "++x=3\n++'Y'=10\n++z>=2\n++w=-4\n";
  // Text items each end with a blank, and tarnex items each end with a newline. With -a,
  // equalities become cspeq(name,value) and other relations cspineq(...); tarnex adds a dot after
  // each.
  EXPECT_EQ(items(lines, false, ""), "x=3 \"Y\"=10 z>=2 w=-4 ");
  EXPECT_EQ(items(lines, true, ""), "x=3\n\"Y\"=10\nz>=2\nw=-4\n");
  EXPECT_EQ(items(lines, true, "-a"),
            "cspeq(x,3).\ncspeq(\"Y\",10).\ncspineq(z>=2).\ncspeq(w,-4).\n");
  EXPECT_EQ(items(lines, false, "-a"),
            "cspeq(x,3) cspeq(\"Y\",10) cspineq(z>=2) cspeq(w,-4) ");
}

TEST(CspOutput, LineCases) {
  struct c {
    const char* line;
    const char* item;
  };
  // Each line is read alone in tarnex style without -a, and an empty item means the line yields
  // nothing. Lines without a leading "++", and a bare "++", give no item, and surrounding blanks
  // and "\r" are trimmed. zivor__str('...') becomes a double-quoted string, and a rational "NrM"
  // becomes rat(N,M). The blank between a relation and a minus sign is dropped, as are parentheses
  // around the whole line.
  for (const auto& k : std::vector<c>{
           {"Yes, a banner line", ""},
           {"++v(1,2)=5", "v(1,2)=5"},
           {"++x=3.5", "x=3.5"},
           {"++x=rat(1,3)", "x=rat(1,3)"},
           {"++x=rat(-7,3)", "x=rat(-7,3)"},
           {"++x=-0.5", "x=-0.5"},
           {"++x=1/3", "x=1/3"},
           {"  ++y=7  \r", "y=7"},
           {"++", ""},
           {"x=3", ""},
           // Names as the answer set holds them, whatever they contain.
           {"++zivor__str('a=b,c)')=3", "\"a=b,c)\"=3"},
           {"++zivor__str('it\\'s')= -2", "\"it's\"=-2"},
           {"++v(zivor__str('x\"y\\\\'),(1,2))=1", "v(\"x\\\"y\\\\\",(1,2))=1"},
           {"++(a,b)=1", "(a,b)=1"},
           {"++-p(zivor__tuple(1,2,3))=0", "-p((1,2,3))=0"},
           {"++zivor__str('a')>=rat(1,3)", "\"a\">=rat(1,3)"},
           {"++y=rat(-1,2)+rat(1,2)*x", "y=rat(-1,2)+rat(1,2)*x"},
           // Each relation with a negative, zero or positive bound, integer,
           // rational or real, as a user writes it.
           {"++y=< -1", "y=<-1"},
           {"++y>= -2.5", "y>=-2.5"},
           {"++y< -1r3", "y<rat(-1,3)"},
           {"++y>0", "y>0"},
           {"++y=<0.0", "y=<0.0"},
           {"++y>=7r2", "y>=rat(7,2)"},
           {"++x=\\= -1", "x=\\=-1"},
           {"++x+y=< -1", "x+y=<-1"},
           {"++x= -4", "x=-4"},
           {"++x= -7r3", "x=rat(-7,3)"},
           {"++x=1r3", "x=rat(1,3)"},
           {"++(y= -1r6+1r2*x)", "y=rat(-1,6)+rat(1,2)*x"},
           {"++(y= -x)", "y=-x"},
           {"++x-rat(1,2)>=0", "x-rat(1,2)>=0"},
       }) {
    // The expected output is the item plus a newline, or nothing for lines that give no item.
    std::string expected = *k.item ? std::string(k.item) + "\n" : "";
    EXPECT_EQ(items(std::string(k.line) + "\n", true, ""), expected) << k.line;
  }
}

// The fact style stays Prolog text: a blank where a relation meets a minus
// sign.
TEST(CspOutput, FactStyleKeepsTheBlanksPrologNeeds) {
  // Inside cspineq the blank before the minus sign stays, as in "y=< -1". cspeq takes the value as
  // its own argument, so "x= -7r3" gives cspeq(x,rat(-7,3)). An equality whose right side is an
  // expression becomes a cspineq.
  EXPECT_EQ(items("++y=< -1\n++x= -7r3\n++(y= -1r6+1r2*x)\n++z>=2\n", true, "-a"),
            "cspineq(y=< -1).\ncspeq(x,rat(-7,3)).\ncspineq(y=rat(-1,6)+rat(1,2)*x).\n"
            "cspineq(z>=2).\n");
}

TEST(CspOutput, UnreadableResultLineIsAnError) {
  try {
    // "++f(a" has an unclosed parenthesis, so reading throws even though the line before it is
    // valid; ADD_FAILURE is reached only if nothing is thrown.
    items("++x=1\n++f(a\n", true, "");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    // rfind with position 0 tests for a prefix: the message must start with the error text and the
    // quoted line.
    EXPECT_EQ(std::string(e.what()).rfind("***Cannot read the result line \"++f(a\"", 0), 0u) << e.what();
  }
}

TEST(CspOutput, EmptyFilePrintsNothingAndOrderIsKept) {
  // An empty file gives no items, so only the frame is printed.
  EXPECT_EQ(items("", false, ""), "");
  // Duplicates are kept and items follow the file order, not sorted order.
  EXPECT_EQ(items("++b=2\n++a=1\n++b=2\n", true, ""), "b=2\na=1\nb=2\n");
}

}  // namespace
