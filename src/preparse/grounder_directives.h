// Directives that the grounder's lparse/smodels output cannot carry as they
// stand. #project becomes marker terms (util/show_markers.h) that the solve
// loop projects on; #edge, #theory and a #script with a main function are
// refused, since their meaning would be lost without a word. The texts are whole statements as the statement
// reader gives them.
#pragma once

#include <optional>
#include <string>

// Why the statement cannot be solved; empty for any other statement.
std::string unsupported_directive(const std::string& statement);

// The marker #show statements for a #project statement, on one line and
// followed by as many line ends as the statement holds (so that the lines
// after it keep their numbers); none for any other statement. A #project
// statement that cannot be read comes back unchanged, for the grounder to
// report.
std::optional<std::string> projection_markers(const std::string& statement);
