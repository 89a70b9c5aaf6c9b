// Where zivor finds its own helper programs.
#pragma once

#include <string>

// The helpers folder: <folder of the running executable>/../libexec/zivor,
// the same relative place in the build tree and when installed.
std::string helpers_dir();

// Appends the helpers folder to the END of PATH for the commands zivor runs,
// so that a real program of the same name installed on the machine wins.
void append_helpers_dir_to_path();
