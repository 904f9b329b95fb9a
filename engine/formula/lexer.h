// Splits a formula's text, as the file stores it (without "="), into tokens: literals, A1
// references with their sheet, names, function names with their "(", operators and
// punctuation. A reference written as one piece (Sheet1!A1:B5, 'My Sheet'!$C:$C, 3:7) is one
// token, so its sheet holds for both ends. Whitespace is no token: the token after it is
// marked `spaced`, which is how the parser tells the intersection operator from layout.
#ifndef CORVATEL_ENGINE_FORMULA_LEXER_H_
#define CORVATEL_ENGINE_FORMULA_LEXER_H_

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formula/tree.h"
#include "engine/value/value.h"

namespace corvatel::engine {

// A formula that cannot be read. The message names the 1-based character position, the
// formula and what was found there.
class ParseError : public std::runtime_error {
 public:
  ParseError(std::string_view formula, int position, const std::string& what);
  int position() const { return position_; }  // 0-based

 private:
  int position_;
};

struct Token {
  enum class Kind : unsigned char {
    kLiteral,    // value: number, text, boolean or error
    kReference,  // ref, coordinates as written (relative ones are still row/column numbers)
    kName,       // text; a sheet-level name keeps its sheet in ref.sheet
    kFunction,   // text: as written, without the "(" that was consumed with it
    kOperator,   // op (binary form for + and -; the parser decides)
    kOpenParen,
    kCloseParen,
    kComma,
    kSemicolon,
    kOpenBrace,
    kCloseBrace,
    kThreeD,
    kExternal,
    kStructured,  // text: as written
    kEnd,
  };
  Kind kind = Kind::kEnd;
  int position = 0, length = 0;
  bool spaced = false;
  Value value;
  std::string text;
  WrittenReference ref;
  Operator op = Operator::kNone;
};

// Throws ParseError for a character or literal no formula may hold (an unclosed string, an
// unknown error value, a stray "]").
void Tokenize(std::string_view formula, std::vector<Token>& tokens);

// Writes into `key` a text that two formulas share exactly when they parse to the same tree,
// each written for its own cell (row, column): relative references as offsets. The cells of a
// formula family (K6:K8765) share one key and so one tree.
void ShapeKey(const std::vector<Token>& tokens, int row, int column, std::string& key);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_FORMULA_LEXER_H_
