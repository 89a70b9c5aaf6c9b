// Short reports of what went wrong in a translation or a Prolog run: the
// messages and the constraint they name, never the whole program.
#pragma once

#include <string>

// Prints on standard output the lines of a run's standard error (at most a
// screenful; the rest is counted) and the "***" lines of its standard
// output, in this order. Returns whether there was any.
bool print_run_messages(const std::string& out_file, const std::string& err_file);
// The same for the texts of the two streams.
bool print_run_message_text(const std::string& out, const std::string& err);
