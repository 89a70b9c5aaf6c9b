// The result lines that the execution program prints ("++" then the quoted
// form of a solution element), as read back by the solution recording and the
// output of constraint values.
#pragma once

// "++" Name "=" Value. The value may begin with a minus sign and hold minus
// signs (x=-4, rat(-7,3), 1.0e-5), so that negative values are read as
// values like any other.
inline constexpr const char* RESULT_EQUALITY_LINE =
    "\\+\\+(.*[a-zA-Z0-9')])=(-?[0-9.a-z(][0-9.a-z,()-]*).*";
// Any other result line: left operand, operator, right operand.
inline constexpr const char* RESULT_RELATION_LINE =
    "\\+\\+(.*[a-zA-Z0-9')])([^0-9.a-z]*)([0-9.a-z(][0-9.a-z,()]*).*";
