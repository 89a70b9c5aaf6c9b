// The rule parser: reads programs of the extended answer-set language into
// a list of rules, adds domain atoms from "#sig" signatures, and prints the
// program back, modelled rules in canonical form and other statements as
// written.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ruleparser/parse_tree.h"
#include "ruleparser/parser_state.h"

// ---- programs, rules and directives (rules.cpp) ----------------------------
// Parses the files in order (files null: standard input, n_files 1) and
// returns the head cell of the program list. Each statement becomes a rule;
// one that cannot be read is reported (see parse_errors) and left out.
std::unique_ptr<node> parse_program(int n_files, const char* const* files);
// Parses the open stream fp, named `name` in messages.
std::unique_ptr<node> parse_stream(FILE* fp, const char* name);
// One rule at str; null when the rule parser does not model what is written
// there. *ptr_next receives the position after the rule and the blanks and
// comments after it.
std::unique_ptr<rule> get_rule(char* str, char** ptr_next);
// The directive held in the statement buffer, starting at str: a rule of
// type 2, or null for a signature directive (*ptr_next null when its atoms
// did not parse).
std::unique_ptr<rule> get_directive(char* str, char** ptr_next);
int which_rule_connective(char* str);
int allows_empty_body(int idx);
const char* parser_version();

// ---- domain atoms (domains.cpp) ---------------------------------------------
void add_domains(std::string& buff, const item* atom);
void add_domains_to_rule(rule* r);
void add_domains_to_program(node* program);

// ---- printer (printer.cpp) ----------------------------------------------------
// From byte `at` of a printed text on, the text came from `line` and `col`
// of source_files[file].
struct print_anchor {
  size_t at;
  int file;
  int line;
  int col;
};
// The printed form of the rule, followed by a blank line; anchors, when
// given, receive where its parts came from.
std::string rule_text(const rule* r, std::vector<print_anchor>* anchors = nullptr);
void output_atom_to_file(const item* a, FILE* fp);
// Appends the printed form of a to buff.
void sprintf_atom(std::string& buff, const item* a);
void output_rule_to_file(const rule* r, FILE* fp);
void output_program_to_file(const node* program, FILE* fp);
const char* rule_connective(const rule* r);
void debug_show_tree(int indent, const item* a);
void debug_show_rule(const rule* r);
void debug_show_program(const node* program);
