// Rewrites constraint syntax into plain atoms that the grounder accepts.
#pragma once

#include <string>
#include <vector>

struct item;
struct rule;

// Pre-parses the files of flist whose flag in fpure_list is true (standard
// input when flist is empty) into ofile ("-": standard output), followed by
// the other files unchanged. Errors in the program raise std::runtime_error
// with the report: an error line with its place for each, then a last line;
// the program written to ofile is then not to be used. Also fills the map of
// ofile's lines (source_map.h) and the constraint origins (constraint_origin.h).
void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile, bool* is_crprolog);
void zivor_preparse(std::vector<std::string> flist, std::vector<bool> fpure_list,
                    std::string ofile, std::string efile);
// The last line of the report of a run stopped by errors in the program
// (each on a line of its own before it).
std::string errors_summary(int errors);
// Encodes the constraint term a in place (constraint_encoding.cpp).
void process_constraints(item* a);
// Encodes the constraint atoms, lists and numbers of the rule in place and
// reports the numbers that cannot be carried; sets *is_crprolog for a
// consistency-restoring rule.
void process_constraints_in_rule(rule* r, bool* is_crprolog);
