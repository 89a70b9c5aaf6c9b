/*
 * Builds the encoding text and chooses the sink from the output style. The JSON sink writes
 * through the document and ignores out. The tarnex and plain listings differ in their tarnex flag,
 * and the plain listing shows its verdict unless only the encodings are shown.
 */
#include "output/sink.h"

#include "output/json_sink.h"
#include "output/text_sink.h"
#include "util/files.h"

std::string encoding_text(int number, const std::string& program) {
  // The heading is two comment lines, and the program file's text follows it unchanged.
  return "% Encoding: " + std::to_string(number) + "\n% Program: \n" + file_text(program);
}

std::unique_ptr<output_sink> make_output_sink(output_style style, const cmdline_params& p,
                                              FILE* out) {
  // Items are printed as facts whenever AFLAG holds any text.
  bool a_flag = !p.AFLAG.empty();
  switch (style) {
    case output_style::json: return std::make_unique<json_sink>();
    case output_style::tarnex: return std::make_unique<text_sink>(out, true, a_flag, true);
    case output_style::text: break;
  }
  // The text style breaks out of the switch to reach this return.
  return std::make_unique<text_sink>(out, false, a_flag, !p.show_encoding_only);
}
