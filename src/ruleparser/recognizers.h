// Recognizers of the rule language. Each takes a position in the statement
// buffer and returns the position after what it recognized, or null (and
// consumes nothing) so that the caller can try another alternative from the
// same position. A null position in makes a recognizer return null at once,
// which lets calls be chained. All skip blanks and comments first, except
// isCommentStart.
#pragma once

#include <string>

#include "ruleparser/parse_tree.h"

// ---- blanks, comments and tokens (lexer.cpp) ------------------------------
// The statement being read is held whole in the buffer (parser_state.h);
// past its end the recognizers read NUL characters.
bool is_blank(char c);
bool is_alnum(char c);
bool isCommentStart(char* str);
char* skipComments(char* str);
char* skipBlanks(char* str);
char* recognizeSingleChar(char* str, char c);
char* recognizeWord(char* str, const char* word);
char* recognizeDelimitedString(char* str, char d_start, char d_end, bool allow_comments,
                               item_ptr& i);
char* recognizeOP(char* str, item_ptr& i, const char* const* ops);
char* recognizeOP_highPrec(char* str, item_ptr& i);
char* recognizeOP_lowPrec(char* str, item_ptr& i);
char* recognizeMultiCharOP(char* str, item_ptr& i);
// Whether an operator of the high- or low-precedence table starts exactly at str.
bool table_operator_starts(char* str);
// Whether text is an operator of the high- or low-precedence table.
bool is_table_operator(const std::string& text);
char* recognizeVariable(char* str, item_ptr& i);
char* recognizeNumber(char* str, item_ptr& i);
char* recognizeFunctionSymbol(char* str, item_ptr& i);
char* recognizeRelationSymbol(char* str, item_ptr& i);

extern const char* const high_prec_operators[];  // comparisons
extern const char* const low_prec_operators[];   // logical connections

// ---- grammar (recognizers.cpp) ---------------------------------------------
char* recognizeTerm(char* str, item_ptr& i);
char* recognizeF(char* str, item_ptr& i);
char* recognizeT(char* str, item_ptr& i);
char* recognizeE(char* str, item_ptr& i);
char* recognizeBigE(char* str, item_ptr& i);
char* recognizeBiggerE(char* str, item_ptr& i);
char* recognizeSemicolonList(char* str, item_ptr& i);
char* recognizeExprList(char* str, item_ptr& i);
char* recognizeAndFillCommaList(char* str, item* i);
char* recognizeInfixAtom(char* str, item_ptr& i);
char* recognizeAtom(char* str, item_ptr& i);
char* recognizeConstraintLiteral(char* str, item_ptr& i);
char* recognizeBasicLit(char* str, item_ptr& i);
char* recognizeLit(char* str, item_ptr& i);
char* recognizeExtLit(char* str, item_ptr& i);

// Whether a recognizer gave up because the text nests deeper than
// MAX_NESTING since the last reset.
bool nesting_too_deep();
void reset_nesting_too_deep();
