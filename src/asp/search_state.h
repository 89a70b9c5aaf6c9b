// Search-state files: denials, a delimiter line, and the recorded constraint
// solutions of an answer set whose enumeration was cut short.
#pragma once

#include <string>

extern const char* const state_delim;

void store_search_state(std::string SEARCH_STATE, std::string PREV_ASP_MODELS,
                        std::string CP_SOLS, bool csp_state_valid);
// Also checks the constraint part of the file (see check_search_state_csp).
void load_search_state_asp(std::string SEARCH_STATE, std::string PREV_ASP_MODELS);
void append_search_state_csp(std::string SEARCH_STATE, std::string CP_SOLS);

// Checks the text of a search-state file: what follows the delimiter line
// must be skip_solution/1 facts whose argument is a list without variables,
// read as terms. Raises std::runtime_error with the line and the fault.
void check_search_state_csp(const std::string& text);
