// The output sinks: what each style prints as the verdict of a run.
#include <cstdio>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "output/sink.h"

namespace {

// What the sink of this style writes for the verdict.
std::string verdict_text(output_style style, const cmdline_params& p, bool found, int models) {
  std::unique_ptr<FILE, int (*)(FILE*)> out(std::tmpfile(), std::fclose);
  EXPECT_TRUE(out);
  make_output_sink(style, p, out.get())->verdict(found, models);
  std::string text(64, '\0');
  std::rewind(out.get());
  text.resize(std::fread(&text[0], 1, text.size(), out.get()));
  return text;
}

TEST(OutputSink, TextVerdicts) {
  struct {
    output_style style;
    const char* aflag;
    bool encodings_only;
    bool found;
    int models;
    const char* printed;
  } cases[] = {
      {output_style::text, "", false, true, 3, "True\n"},
      {output_style::text, "", false, false, 0, "False\n"},
      {output_style::text, "-a", false, false, 2, "False\n"},
      // The encodings alone end without a verdict.
      {output_style::text, "", true, true, 1, ""},
      {output_style::text, "", true, false, 0, ""},
      // tarnex reads a listing without answer sets from one line, and no
      // verdict after answer sets.
      {output_style::tarnex, "", false, false, 0, "*** no models found.\n"},
      {output_style::tarnex, "-a", false, false, 0, "%*** no models found.\n"},
      {output_style::tarnex, "", false, true, 0, "*** no models found.\n"},
      {output_style::tarnex, "", false, false, 2, ""},
      {output_style::tarnex, "-a", true, true, 1, ""},
  };
  for (const auto& c : cases) {
    cmdline_params p;
    p.AFLAG = c.aflag;
    p.show_encoding_only = c.encodings_only;
    EXPECT_EQ(verdict_text(c.style, p, c.found, c.models), c.printed)
        << static_cast<int>(c.style) << " " << c.aflag << " " << c.encodings_only << " "
        << c.found << " " << c.models;
  }
}

}  // namespace
