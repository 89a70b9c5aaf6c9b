// Where each line of the program handed to the grounder came from, so that
// the grounder's messages ("-:5:11-12: error: ...") can name the user's
// file, line and column instead. The map describes the program last written
// for the grounder by this process.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct source_position {
  std::string file;
  int line;
  int col;  // 0 when not known
};

// Starts a new, empty map.
void forget_grounder_input_map();
// From line `out_line`, column `out_col` of the grounder's input on, the
// text came from `line` and `col` of `file`.
void map_grounder_input(int out_line, int out_col, const std::string& file, int line, int col);
// The lines of `file` stand unchanged from line `out_line` on, up to the
// next part mapped.
void map_copied_lines(int out_line, const std::string& file);
// The grounder's input is the files one after another, as cat joins them.
void map_concatenated_inputs(const std::vector<std::string>& files);

// Where line `line`, column `col` of the grounder's input came from.
std::optional<source_position> grounder_input_origin(int line, int col);

// The grounder's messages with every position in its input ("-:L:C",
// "-:L:C-C2", "-:L:C-L2:C2" at the start of a line) replaced by the user's.
std::string with_user_positions(const std::string& messages);

// The name given to the lines that zivor adds to the user's program.
extern const char* const added_lines_name;
