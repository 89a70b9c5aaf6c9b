// The JSON document of a run with --outf=2: one document on standard output,
// whatever way the run ends.
//
// While the document is open, only the document is written to standard
// output: the run's messages are kept in a private file (unlinked at once, so
// nothing is left behind) and become the document's "Messages", the first
// line of a failed run's report its "Error". Witnesses are written as they
// are found; the end of the run (finish, or a signal handler) closes the
// document.
#pragma once

#include <string>
#include <vector>

namespace json_document {

// Switches to the document (finish must close it); solver is the "Solver" text. Raises a system
// run_error when the file of the messages cannot be made.
void start(const std::string& solver);
bool active();

// The input files of the run ("stdin" when there are none).
void set_input(const std::vector<std::string>& files);

// The search for answer sets begins: the document holds its call. A run
// that ends before (an error in its input, --preparse-only) has no call.
void begin_call();

// Writes one witness, the text of a JSON object, to the document at once.
void add_witness(const std::string& object_text);

// Adds text (whole lines) to the document's messages.
void add_message(const std::string& text);

// Closes the document with the run's result and the messages, as the
// run ends with status (a document not started is left alone), and returns
// the status to end with: 1 when the document could not be written in full.
int finish(int status);

// The run's verdict, taken when the run finishes with status 0: limit_reached
// is the "True" of the text output, false the "False"; models the number of
// solutions.
void set_verdict(bool limit_reached, int models);

// The best answer set printed is known to be optimal: optimal solutions
// were printed of optimal answer sets, whose costs costs_text gives as a JSON
// array. A run that ends with its verdict then has the "Result" "OPTIMUM
// FOUND" and its "Models" say so, as clingo's do.
void set_optimum(int optimal, const std::string& costs_text);

// "Stats" (the text of a JSON object), written after "Time" at the end.
void set_stats(const std::string& object_text);

// Close the document from a signal handler (async-signal-safe): the run was
// interrupted by a termination signal, or its CPU-time budget ran out.
void close_interrupted();
void close_time_limit();

// text as a JSON string literal; bytes that are not well-formed UTF-8 become
// U+FFFD, so that the document stays valid JSON.
std::string quoted(const std::string& text);

}  // namespace json_document
