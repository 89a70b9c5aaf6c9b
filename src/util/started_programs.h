// The programs a run has started, counted by name for its statistics: each
// program that a command line starts (the stages of a pipe, the commands of a
// shell text), by the last part of its path.
#pragma once

#include <string>
#include <utility>
#include <vector>

// A program started directly, its path (argv[0]).
void note_started_program(const std::string& path);
// The programs of a shell text: the first word of each command in it.
void note_started_shell_text(const std::string& text);
// Each program with the number of times it was started, in the order first
// started.
std::vector<std::pair<std::string, int>> started_programs();
