// The linked answer-set solver: the ground program is loaded once and
// denials are added to it in memory.
#pragma once

#include <string>

bool call_cmodels(std::string INPUT, std::string ASP_MOD, bool* pure_asp, bool forced_pure_asp,
                  int MODEL_NUM);
void append_denial_cmodels(std::string PARSED, bool full_model);
