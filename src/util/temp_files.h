// The registry of a run's temporary files and their clean-up, shared by
// zivor, its stages and sorvane.
#pragma once

#include <string>
#include <vector>

// Every temporary file of the run, in the order made; filled at start-up and
// never changed afterwards, so signal handlers may read it.
extern std::vector<std::string> ALL_FILES;

// Makes a temporary file from tmpl and registers it at once, so that no way of
// ending the run (even a failure to make the next one) leaves it behind.
// Callers reserve the registry's room first: signal handlers read it.
std::string registered_tmpfname(const std::string& tmpl);

// Removes the registered files and the current stage's (at exit).
void file_cleanup();

// Files that exist only while one stage runs (the translator's work files).
// They are removed at exit and by the termination handler too; the paths are
// copied into fixed storage so that the handler can read them at any moment.
// Makes a temporary file from tmpl and adds it to the stage's files at once,
// so that no way of ending the run (even a failure to make the next one)
// leaves it behind.
std::string stage_tmpfname(const std::string& tmpl);
// The stage is over: its files are no longer removed by the handlers.
void release_stage_files();

// Removes the registered files (and the current stage's) using only
// async-signal-safe calls.
void unlink_registered_files();
