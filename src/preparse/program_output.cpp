/*
 * Writes the rule program for the grounder while recording in the source map where each output
 * position came from. write_mapped_program resets the map, and map_copied_files must run after it
 * and before the files are appended, because it counts the lines already written.
 */
#include "preparse/program_output.h"

#include <algorithm>

#include "preparse/source_map.h"
#include "ruleparser/parser.h"
#include "util/files.h"

void write_mapped_program(const node* program, const std::string& preamble, FILE* fp) {
  forget_grounder_input_map();
  text_position out{1, 1};
  if (!preamble.empty()) {
    map_copied_lines(1, added_lines_name);
    fwrite(preamble.data(), 1, preamble.size(), fp);
    out = position_after(out, preamble.data(), preamble.data() + preamble.size());
  }
  std::vector<print_anchor> anchors;
  for (const node* n = program->next.get(); n; n = n->next.get()) {
    anchors.clear();
    const std::string text = rule_text(n->data.get(), &anchors);
    const char* at = text.data();
    for (const print_anchor& a : anchors) {
      // Advances out over the text since the previous anchor, so anchors must come in increasing
      // order of offset.
      out = position_after(out, at, text.data() + a.at);
      at = text.data() + a.at;
      map_grounder_input(out.line, out.col, source_files[static_cast<size_t>(a.file)], a.line, a.col);
    }
    out = position_after(out, at, text.data() + text.size());
    fwrite(text.data(), 1, text.size(), fp);
  }
  map_copied_lines(out.line, added_lines_name);
}

void map_copied_files(const std::string& ofile, const std::vector<std::string>& copied) {
  std::string written;
  if (ofile == "-" || !read_whole_file(ofile, written)) return;
  int out_line = static_cast<int>(std::count(written.begin(), written.end(), '\n')) + 1;
  for (const std::string& file : copied) {
    std::string text;
    if (!read_whole_file(file, text)) return;
    map_copied_lines(out_line, file);
    out_line += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  }
}
