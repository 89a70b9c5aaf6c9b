// Short reports of what went wrong in a translation or a Prolog run: the
// messages and the constraint they name, never the whole program.
#pragma once

#include <string>

// The lines of a run's standard error (at most a screenful; the rest is
// counted) and the "***" lines of its standard output, in this order, each
// ended by a line feed; empty when there is none.
std::string run_messages(const std::string& out_file, const std::string& err_file);
// The same for the texts of the two streams.
std::string run_message_text(const std::string& out, const std::string& err);
