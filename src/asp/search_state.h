// Search-state files: denials, a delimiter line, and the recorded constraint
// solutions of an answer set whose enumeration was cut short.
#pragma once

#include <string>

extern const char* const state_delim;

void store_search_state(std::string SEARCH_STATE, std::string PREV_ASP_MODELS,
                        std::string CP_SOLS, bool csp_state_valid);
void load_search_state_asp(std::string SEARCH_STATE, std::string PREV_ASP_MODELS);
void append_search_state_csp(std::string SEARCH_STATE, std::string CP_SOLS);
