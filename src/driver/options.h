// The command line of zivor: the options scan into the options record, the
// usage text and the version.
#pragma once

#include <string>
#include <vector>

#include "util/cmdline_params.h"

// Reads argv[1..argc-1] into the fields of p and returns the input file
// list. "-h" (alone), "--help" and "--version" stop the scan and set asked.
// A failed check raises a command_line run_error (status 1): a bad number
// of solutions, an option without its value, options that do not go
// together, an option after the files. The fields read before it stay set.
std::vector<std::string> read_command_line(cmdline_params& p, int argc, char** argv);

// The version of zivor, as the banner and --version show it.
extern const char* const ZIVOR_VERSION;

// The usage text, one line after another, each with its line feed.
std::string usage_text();

// The grounder command with the constants of -c and --const, each as the
// words -c and name=value quoted for the shell: a value is data, never
// shell text.
std::string grounder_command(const cmdline_params& p);

// Marker in front of a file name that followed --pure-file.
extern const char* const PURE_FILE_MARKER;
