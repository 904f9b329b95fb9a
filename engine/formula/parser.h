// Excel's formula grammar (as ECMA-376 writes it in the file, A1 style) read into a tree.
// Operators bind as in Excel, tightest first: ":" (range), " " (intersection), "," (union,
// inside parentheses only); unary "-" and "+"; "%"; "^"; "*" "/"; "+" "-"; "&"; the six
// comparisons. Unary minus binds tighter than "^" (=-2^2 is 4) and "^" groups from the left.
// References are kept relative to the cell the formula was written for (see formula_tree.h),
// which is how the cells of a shared formula, given the first cell's text, each get their own
// references.
#ifndef CORVATEL_ENGINE_FORMULA_PARSER_H_
#define CORVATEL_ENGINE_FORMULA_PARSER_H_

#include <string_view>
#include <vector>

#include "engine/formula/lexer.h"
#include "engine/formula/tree.h"

namespace corvatel::engine {

// Parses `formula` (without "="), written for the cell at `row`, `column` (1-based). Throws
// ParseError naming the position and what was found there.
Node ParseFormula(std::string_view formula, int row, int column);

// The same from tokens Tokenize made of `formula`.
Node ParseTokens(std::string_view formula, const std::vector<Token>& tokens, int row, int column);

// The function name as the registry knows it: upper case, without the _xlfn. and _xlws.
// prefixes Excel writes before its newer functions' names.
std::string FunctionKey(std::string_view written);

// The formula as it reads in a cell `rows` below and `columns` right of the cell it is written
// for (a shared formula's member): each relative part of a reference moved, a reference moved
// off the sheet written #REF!, everything else as written. A formula that does not tokenize is
// given back as it is.
std::string MovedFormulaText(std::string_view formula, int rows, int columns);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_PARSER_H_
