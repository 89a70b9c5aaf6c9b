// The linked answer-set solver: the ground program is loaded once and
// denials are added to it in memory.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "asp/denials.h"

// The next answer set of the linked solver: true with its named atoms, in
// atom-number order; false when none is left. The first call loads the
// ground program INPUT (with the denials of a loaded search state in front);
// later calls never read it again.
bool call_cmodels(std::string INPUT, std::vector<std::string>& atoms);
// Every answer set of the ground program INPUT (a program that optimizes,
// with the denials so far in front) with its costs, highest priority first,
// from one search of a program loaded for it alone: sink receives the named
// atoms, in atom-number order, and the costs of each.
void enumerate_cmodels_with_costs(
    const std::string& INPUT,
    const std::function<void(std::vector<std::string>&, std::vector<long long>)>& sink);
// The searches of programs loaded from now on run in this many threads.
void set_cmodels_threads(int threads);
// The costs of the answer set of the last step, highest priority first;
// empty for a program that does not optimize.
std::vector<long long> cmodels_costs();
// Drops the loaded program: the next call of call_cmodels loads its input
// again and searches it from the start.
void reload_cmodels();
void append_denial_cmodels(std::string PARSED, bool full_model);
// Whether the loaded program's search never returns an answer set with the
// named atoms of one returned before: one dealt with then needs no denial.
bool cmodels_repeats_no_answer_set();
// Adds the denial as a clause of the search.
void add_denial_cmodels(const denial_body& d);
