// Warnings about label_order and label_option atoms that mean nothing: the
// program runs on, as it does after the grounder's warnings, but the user
// learns that the atom does not do what it seems to.
#pragma once

#include <string>
#include <vector>

// Warns on standard error about the labeling atoms of an answer set that
// have no meaning, each with the place where it is written (when the
// pre-parse of this run knows it), in the grounder's style. A place is
// warned about once per run, however many answer sets hold its atoms.
void warn_about_labeling_atoms(const std::vector<std::string>& answer_set);
