// Rewrites constraint syntax into plain atoms that the grounder accepts.
#pragma once

#include <string>
#include <vector>

struct item;
struct rule;

void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile, bool* is_crprolog);
void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile);
void process_constraints(item* a);
void process_constraints_in_rule(rule* r, bool* is_crprolog);
