// A CR-Prolog program as sorvane reads it: the statements in their order,
// with every consistency-restoring rule ("+-") taken apart.
#pragma once

#include <string>
#include <vector>

namespace sorvane {

struct cr_rule {
  std::string name;  // the label written before ":", empty when there is none
  std::string head;  // may be empty
  std::string body;  // may be empty
  // Variables of head and body outside braces (aggregate elements keep
  // their own), in order of first occurrence; a ground instance of the rule
  // is identified by the rule's position and the values of these.
  std::vector<std::string> variables;
};

struct statement {
  std::string text;   // a regular statement as written, ending in "."
  int cr_index = -1;  // otherwise the index of the cr-rule in cr_rules
};

struct cr_program {
  std::vector<statement> statements;
  std::vector<cr_rule> cr_rules;
  // The program shows only chosen signatures ("#show p/2." or "#show."), so
  // the atoms sorvane relies on have to be shown explicitly.
  bool restricts_show = false;
  // The program, pre-parsed by zivor, carries the fact that makes zivor print
  // only the atoms its markers select (util/show_markers.h), so the
  // bookkeeping atoms have to be selected there.
  bool selects_printed_atoms = false;
  // The program states preferences between cr-rules with prefer/2.
  bool uses_prefer = false;
};

// Splits the text of a program (comments removed) into statements.
cr_program read_cr_program(const std::string& text);

}  // namespace sorvane
