// The endings of a run that cannot wait for main's ending: a termination
// signal, a reader of the output that went away, and the budget alarm that
// finds the main flow busy. Each one ends the command that runs, closes the
// output, removes the temporary files and ends the process, in a signal
// handler, so with async-signal-safe calls only. Shared by zivor and
// sorvane.
#pragma once

// Installs the handlers of SIGINT, SIGHUP and SIGTERM ("*** Aborted" on
// standard error, status 1) unless they are ignored, of SIGPIPE (the
// process ends by that signal, as without a handler), and the budget
// alarm's ending (status 2); the temporary files are also removed at exit.
void install_abrupt_endings();

// Async-signal-safe functions that close the run's output when a
// termination signal (on_interrupt) or the budget alarm (on_time_limit)
// ends the run.
void set_output_closers(void (*on_interrupt)(), void (*on_time_limit)());
