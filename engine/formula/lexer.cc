/*
 * Scans a formula's text once from left to right into a token list that ends with kEnd, and
 * derives a comparison key from such a list. Run skips whitespace and calls Next, which picks a
 * reader by the character at i_; the reader moves i_ past what it takes, and Run measures the
 * token by that movement. The Read helpers get a position by reference and move it only on
 * success, so a failed try can be followed by another from the same place. Text that fits no token
 * ends the scan with a ParseError.
 */
#include "engine/formula/lexer.h"

#include <charconv>
#include <cstdlib>
#include <optional>

#include "cells/range_address.h"
#include "host/cell_value.h"

namespace corvatel::engine {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 up are parts of UTF-8 letters: a sheet or name may be written in any script.
bool IsNameChar(char c) {
  return IsAsciiLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '\\' || c == '?' ||
         static_cast<unsigned char>(c) >= 0x80;
}
bool IsNameStart(char c) {
  return IsAsciiLetter(c) || c == '_' || c == '\\' || static_cast<unsigned char>(c) >= 0x80;
}
bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// One end of an A1 reference read from text: "$B$5", "B5", "$C" (a column), "7" (a row).
struct End {
  Coordinate row, column;
  bool has_row = false, has_column = false;
};

// Reads a column ($?letters) at `i`; nullopt when there is none or it lies beyond XFD.
std::optional<Coordinate> ReadColumn(std::string_view s, size_t& i) {
  size_t at = i;
  Coordinate c;
  if (at < s.size() && s[at] == '$') c.absolute = true, ++at;
  // Letters count in base 26 without a zero: AB is 1 * 26 + 2 = 28, and XFD is 24 * 676 + 6 * 26 +
  // 4 = 16384. The loop may take a fourth letter, so that the test below sees it and refuses the
  // text.
  int column = 0, letters = 0;
  while (at < s.size() && IsAsciiLetter(s[at]) && letters < 4) {
    column = column * 26 + (Upper(s[at]) - 'A' + 1);
    ++at, ++letters;
  }
  if (letters == 0 || letters > 3 || column > cells::kMaxColumns) return std::nullopt;
  c.value = column;
  i = at;
  return c;
}

// Reads a row ($?digits) at `i`, leaving `i` alone on failure as ReadColumn does. Leading zeros
// pass while there are at most seven digits, so 05 is row 5, but row 0 is refused.
std::optional<Coordinate> ReadRow(std::string_view s, size_t& i) {
  size_t at = i;
  Coordinate c;
  if (at < s.size() && s[at] == '$') c.absolute = true, ++at;
  long row = 0;
  int digits = 0;
  while (at < s.size() && IsDigit(s[at]) && digits < 8) row = row * 10 + (s[at++] - '0'), ++digits;
  if (digits == 0 || digits > 7 || row < 1 || row > cells::kMaxRows) return std::nullopt;
  c.value = static_cast<int>(row);
  i = at;
  return c;
}

// A cell (B5) at `i`, not followed by a name's character or "(" (B5X, LOG10( are no cells).
std::optional<End> ReadCell(std::string_view s, size_t& i) {
  size_t at = i;
  End end;
  auto column = ReadColumn(s, at);
  if (!column) return std::nullopt;
  auto row = ReadRow(s, at);
  if (!row) return std::nullopt;
  // A "!" shows that the word was a sheet's name: in AB1!C2 the AB1 is no cell. `i` has not moved
  // yet, so the caller can read the word another way.
  if (at < s.size() && (IsNameChar(s[at]) || s[at] == '(' || s[at] == '$' || s[at] == '!'))
    return std::nullopt;
  end.column = *column, end.row = *row;
  end.has_row = end.has_column = true;
  i = at;
  return end;
}

// A column alone ($C) or a row alone ($7), as the ends of C:E and 3:7 are written.
std::optional<Coordinate> ReadLoneColumn(std::string_view s, size_t& i) {
  size_t at = i;
  auto column = ReadColumn(s, at);
  if (!column ||
      (at < s.size() && (IsNameChar(s[at]) || s[at] == '(' || s[at] == '$' || s[at] == '!')))
    return std::nullopt;
  i = at;
  return column;
}
std::optional<Coordinate> ReadLoneRow(std::string_view s, size_t& i) {
  size_t at = i;
  auto row = ReadRow(s, at);
  // A row is refused before "." or a letter, which keeps the 3 of 3.5 or 3E2 for Number.
  if (!row || (at < s.size() &&
               (IsNameChar(s[at]) || s[at] == '(' || s[at] == '$' || s[at] == '.' || s[at] == '!')))
    return std::nullopt;
  i = at;
  return row;
}

// Reads the area at `i` (after any sheet): B5, B5:C9, C:E, 3:7. Fills ref's coordinates.
bool ReadArea(std::string_view s, size_t& i, WrittenReference& ref) {
  // ref is written only once an area is certain, so it is untouched when false comes back. The
  // ends stay in written order: C9:B5 is not sorted here.
  size_t at = i;
  if (auto first = ReadCell(s, at)) {
    ref.first_row = ref.last_row = first->row;
    ref.first_column = ref.last_column = first->column;
    size_t colon = at;
    if (colon < s.size() && s[colon] == ':') {
      size_t next = colon + 1;
      // When no cell follows the colon, as in B5:INDEX(, only B5 is taken and `at` stays on the
      // ":", which becomes a range operator.
      if (auto last = ReadCell(s, next)) {
        ref.last_row = last->row, ref.last_column = last->column;
        at = next;
      }
    }
    i = at;
    return true;
  }
  at = i;
  if (auto first = ReadLoneColumn(s, at); first && at < s.size() && s[at] == ':') {
    size_t next = at + 1;
    if (auto last = ReadLoneColumn(s, next)) {
      ref.first_column = *first, ref.last_column = *last;
      // The rows are absolute, so they remain the first and the last row when relative coordinates
      // are turned into offsets or moved.
      ref.first_row = {1, true}, ref.last_row = {cells::kMaxRows, true};
      ref.whole_columns = true;
      i = next;
      return true;
    }
  }
  // ReadLoneColumn may have moved `at` before the colon or the second column was found missing, so
  // the row try starts over from `i`.
  at = i;
  if (auto first = ReadLoneRow(s, at); first && at < s.size() && s[at] == ':') {
    size_t next = at + 1;
    if (auto last = ReadLoneRow(s, next)) {
      ref.first_row = *first, ref.last_row = *last;
      ref.first_column = {1, true}, ref.last_column = {cells::kMaxColumns, true};
      ref.whole_rows = true;
      i = next;
      return true;
    }
  }
  return false;
}

class Lexer {
 public:
  Lexer(std::string_view s, std::vector<Token>& tokens) : s_(s), tokens_(tokens) {}

  void Run() {
    tokens_.clear();
    bool spaced = false;
    while (i_ < s_.size()) {
      if (IsSpace(s_[i_])) {
        ++i_, spaced = true;
        continue;
      }
      // Position and length are byte offsets into the formula, taken here for every kind of token.
      // The length covers all that the reader consumed: the sheet of Sheet1!A1, or the "(" of
      // SUM(.
      size_t start = i_;
      Token token = Next();
      token.position = static_cast<int>(start);
      token.length = static_cast<int>(i_ - start);
      token.spaced = spaced;
      spaced = false;
      tokens_.push_back(std::move(token));
    }
    // The closing kEnd lets a user of the list look at the next token without testing for the
    // list's end; an empty formula gives this token alone.
    Token end;
    end.kind = Token::Kind::kEnd;
    end.position = static_cast<int>(s_.size());
    end.spaced = spaced;
    tokens_.push_back(std::move(end));
  }

 private:
  [[noreturn]] void Fail(size_t at, const std::string& what) const {
    throw ParseError(s_, static_cast<int>(at), what);
  }

  Token Punct(Token::Kind kind) {
    Token t;
    t.kind = kind;
    ++i_;
    return t;
  }
  Token Op(Operator op, size_t length) {
    Token t;
    t.kind = Token::Kind::kOperator;
    t.op = op;
    i_ += length;
    return t;
  }

  // Called with i_ inside the text and not on whitespace. Every path moves i_ forward or throws,
  // which is what ends Run's loop.
  Token Next() {
    char c = s_[i_];
    switch (c) {
      case '"':
        return String();
      case '#':
        return ErrorLiteral();
      case '(':
        return Punct(Token::Kind::kOpenParen);
      case ')':
        return Punct(Token::Kind::kCloseParen);
      case ',':
        return Punct(Token::Kind::kComma);
      case ';':
        return Punct(Token::Kind::kSemicolon);
      case '{':
        return Punct(Token::Kind::kOpenBrace);
      case '}':
        return Punct(Token::Kind::kCloseBrace);
      case '+':
        return Op(Operator::kAdd, 1);
      case '-':
        return Op(Operator::kSubtract, 1);
      case '*':
        return Op(Operator::kMultiply, 1);
      case '/':
        return Op(Operator::kDivide, 1);
      case '^':
        return Op(Operator::kPower, 1);
      case '&':
        return Op(Operator::kConcat, 1);
      case '%':
        return Op(Operator::kPercent, 1);
      case ':':
        return Op(Operator::kRange, 1);
      case '=':
        return Op(Operator::kEqual, 1);
      case '<':
        if (Peek(1) == '=') return Op(Operator::kLessEqual, 2);
        if (Peek(1) == '>') return Op(Operator::kNotEqual, 2);
        return Op(Operator::kLess, 1);
      case '>':
        if (Peek(1) == '=') return Op(Operator::kGreaterEqual, 2);
        return Op(Operator::kGreater, 1);
      case '\'':
        return QuotedSheet();
      case '[':
        return Bracketed();
      default:
        break;
    }
    if (IsDigit(c) || c == '.' || c == '$' || IsNameStart(c)) return Word();
    Fail(i_, std::string("the character \"") + c + "\" has no meaning in a formula");
  }

  char Peek(size_t ahead) const { return i_ + ahead < s_.size() ? s_[i_ + ahead] : '\0'; }

  Token String() {
    size_t start = i_++;
    std::string text;
    for (;;) {
      if (i_ >= s_.size()) Fail(start, "the text that starts here has no closing quote");
      // A doubled quote stands for one quote: "a""b" reads as a"b. The second quote is tested
      // first, since a single one closes the text.
      if (s_[i_] == '"') {
        if (Peek(1) == '"') {
          text += '"', i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      text += s_[i_++];
    }
    Token t;
    t.kind = Token::Kind::kLiteral;
    t.value = Value::Text(std::move(text));
    return t;
  }

  // #DIV/0!, #N/A, #NAME?, #REF! ...: the longest known error text that starts here.
  Token ErrorLiteral() {
    static constexpr std::string_view kTexts[] = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                  "#NAME?", "#NUM!",   "#N/A"};
    // None of these texts begins another, so their order does not matter. The size test keeps
    // substr from handing over a shorter piece near the end.
    for (std::string_view text : kTexts) {
      if (s_.size() - i_ >= text.size()) {
        if (auto error = ErrorFromText(s_.substr(i_, text.size()))) {
          i_ += text.size();
          Token t;
          t.kind = Token::Kind::kLiteral;
          t.value = Value::Err(*error);
          return t;
        }
      }
    }
    size_t end = i_ + 1;
    while (end < s_.size() && (IsNameChar(s_[end]) || s_[end] == '/' || s_[end] == '!')) ++end;
    Fail(i_, "\"" + std::string(s_.substr(i_, end - i_)) + "\" is no error value Excel has");
  }

  // 'My Sheet'!A1, 'It''s'!A1, 'Sheet1:Sheet3'!A1, '[1]Sheet1'!A1.
  Token QuotedSheet() {
    size_t start = i_++;
    std::string name;
    for (;;) {
      if (i_ >= s_.size()) Fail(start, "the sheet name that starts here has no closing quote");
      if (s_[i_] == '\'') {
        if (Peek(1) == '\'') {
          name += '\'', i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      name += s_[i_++];
    }
    if (i_ >= s_.size() || s_[i_] != '!')
      Fail(start, "a quoted sheet name must be followed by \"!\"");
    if (name.empty()) Fail(start, "the sheet name is empty");
    ++i_;
    // The bracket is tested before the colon, so '[1]Sheet1:Sheet3'!A1 counts as external although
    // it also spans sheets. `start` is passed on to keep the opening quote in the token's text.
    if (!name.empty() && name[0] == '[') return Refused(Token::Kind::kExternal, start);
    if (name.find(':') != std::string::npos) return Refused(Token::Kind::kThreeD, start);
    return AfterSheet(std::move(name), start);
  }

  // After "Sheet!": an area, a sheet-level name or #REF!.
  Token AfterSheet(std::string sheet, size_t start) {
    Token t;
    // The #REF! of Sheet1!#REF! becomes a plain error literal and its sheet is dropped; another
    // error here, such as Sheet1!#N/A, is refused.
    if (i_ < s_.size() && s_[i_] == '#') {
      t = ErrorLiteral();
      if (t.value != Value::Err(Error::kRef))
        Fail(start, "a sheet name must be followed by a reference");
      return t;
    }
    if (ReadArea(s_, i_, t.ref)) {
      t.kind = Token::Kind::kReference;
      t.ref.sheet = std::move(sheet);
      return t;
    }
    if (i_ < s_.size() && IsNameStart(s_[i_])) {
      size_t name_start = i_;
      while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
      t.kind = Token::Kind::kName;
      t.text = std::string(s_.substr(name_start, i_ - name_start));
      t.ref.sheet = std::move(sheet);
      return t;
    }
    Fail(i_, "\"" + sheet + "!\" must be followed by a cell, a range or a name");
  }

  // The rest of a reference this engine does not compute, up to where an operand ends.
  Token Refused(Token::Kind kind, size_t start) {
    // Only the movement of i_ matters here; the coordinates are thrown away. The token keeps the
    // written text from `start`, prefix included, and the parser carries that text into its node.
    WrittenReference ignored;
    if (!ReadArea(s_, i_, ignored)) {
      if (i_ < s_.size() && s_[i_] == '#') {
        ErrorLiteral();
      } else {
        while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
      }
    }
    Token t;
    t.kind = kind;
    t.text = std::string(s_.substr(start, i_ - start));
    return t;
  }

  // Balanced brackets from i_: "[Col]", "[[#This Row],[Col]]".
  void SkipBrackets(size_t start) {
    // i_ must stand on the "[". For [[#This Row],[Col]] the depth runs 1, 2, 1, 2, 1, 0, and the
    // last "]" returns with i_ just behind it.
    int depth = 0;
    while (i_ < s_.size()) {
      char c = s_[i_++];
      if (c == '\'' && i_ < s_.size()) {  // ' escapes the next character in a column name
        ++i_;
        continue;
      }
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) return;
    }
    Fail(start, "the \"[\" that starts here has no closing \"]\"");
  }

  // [1]Sheet1!A1 (another workbook) or [@Col] (a table's own column).
  Token Bracketed() {
    size_t start = i_;
    SkipBrackets(start);
    size_t after = i_;
    while (after < s_.size() && IsNameChar(s_[after])) ++after;
    if (after < s_.size() && s_[after] == '!') {  // [1]Sheet1!A1, or [1]!Name
      i_ = after + 1;
      return Refused(Token::Kind::kExternal, start);
    }
    Token t;
    t.kind = Token::Kind::kStructured;
    t.text = std::string(s_.substr(start, i_ - start));
    return t;
  }

  Token Number() {
    size_t start = i_;
    while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      while (i_ < s_.size() && IsDigit(s_[i_])) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      size_t at = i_ + 1;
      if (at < s_.size() && (s_[at] == '+' || s_[at] == '-')) ++at;
      // The exponent counts only when a digit follows: in 2E+A1 the number is 2, and E is left for
      // the next token.
      if (at < s_.size() && IsDigit(s_[at])) {
        while (at < s_.size() && IsDigit(s_[at])) ++at;
        i_ = at;
      }
    }
    std::string text(s_.substr(start, i_ - start));
    if (text == ".") Fail(start, "\".\" is no number");
    // strtod needs a terminated string, hence the copy in `text`. A value such as 1e999 comes back
    // as infinity, which the comparison below refuses.
    double number = std::strtod(text.c_str(), nullptr);
    if (!(number <= 1.7976931348623157e308)) Fail(start, "the number " + text + " is too large");
    Token t;
    t.kind = Token::Kind::kLiteral;
    t.value = Value::Number(number);
    return t;
  }

  Token Word() {
    // The order of the tries decides the meaning. An area comes first, as 3:7 would otherwise
    // begin with the number 3, and B5 would be a name. A failed ReadArea leaves i_ alone, so the
    // later tries start at the same character.
    size_t start = i_;
    Token t;
    // A reference without a sheet: B5, $B$5:C9, C:E, 3:7.
    if (ReadArea(s_, i_, t.ref)) {
      t.kind = Token::Kind::kReference;
      return t;
    }
    if (IsDigit(s_[i_]) || s_[i_] == '.') return Number();
    if (s_[i_] == '$') Fail(i_, "\"$\" must stand in a reference such as $A$1");
    while (i_ < s_.size() && IsNameChar(s_[i_])) ++i_;
    std::string word(s_.substr(start, i_ - start));
    if (i_ < s_.size() && s_[i_] == '!') {
      ++i_;
      return AfterSheet(std::move(word), start);
    }
    if (i_ < s_.size() && s_[i_] == ':') {  // Sheet1:Sheet3!A1
      // Without a "!" after the second word, as in first:last, the colon is left alone and becomes
      // a range operator.
      size_t at = i_ + 1;
      while (at < s_.size() && IsNameChar(s_[at])) ++at;
      if (at > i_ + 1 && at < s_.size() && s_[at] == '!') {
        i_ = at + 1;
        return Refused(Token::Kind::kThreeD, start);
      }
    }
    if (i_ < s_.size() && s_[i_] == '[') {
      SkipBrackets(i_);
      t.kind = Token::Kind::kStructured;
      t.text = std::string(s_.substr(start, i_ - start));
      return t;
    }
    // This comes before the test for TRUE, so TRUE() is a function and TRUE alone a literal. The
    // "(" must touch the word: in SUM (A1), SUM is a name.
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      t.kind = Token::Kind::kFunction;
      t.text = std::move(word);
      return t;
    }
    std::string upper = word;
    for (char& ch : upper) ch = Upper(ch);
    if (upper == "TRUE" || upper == "FALSE") {
      t.kind = Token::Kind::kLiteral;
      t.value = Value::Boolean(upper == "TRUE");
      return t;
    }
    t.kind = Token::Kind::kName;
    t.text = std::move(word);
    return t;
  }

  std::string_view s_;
  std::vector<Token>& tokens_;
  size_t i_ = 0;
};

}  // namespace

namespace {

// Control characters shown as \xNN, so that the message prints whole.
std::string Printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    // As an unsigned byte, a UTF-8 byte from 0x80 up is not below 0x20 even where char is signed,
    // so it passes as it is; a line feed becomes \x0A.
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

}  // namespace

ParseError::ParseError(std::string_view formula, int position, const std::string& what)
    : std::runtime_error("at character " + std::to_string(position + 1) +
                         " of the formula =" + Printable(formula) + ": " + Printable(what)),
      position_(position) {}

void ShapeKey(const std::vector<Token>& tokens, int row, int column, std::string& key) {
  key.clear();
  // The length before each text marks where it ends: SUM is written as 3:SUM, so digits or signs
  // within a name cannot run into what follows.
  auto put = [&](const std::string& text) {
    key += std::to_string(text.size());
    key += ':';
    key += text;
  };
  auto coordinate = [&](Coordinate c, int origin) {
    // The $ or ~ keeps an absolute 5 apart from an offset of 5. For J5 in the cell K6, row and
    // column are both written as ~-1, and so they are for J6 in K7.
    key += c.absolute ? '$' : '~';
    key += std::to_string(c.absolute ? c.value : c.value - origin);
  };
  for (const Token& t : tokens) {
    key += static_cast<char>('A' + static_cast<int>(t.kind));
    // The space goes into the key because it can be an intersection operator.
    if (t.spaced) key += ' ';
    switch (t.kind) {
      case Token::Kind::kLiteral:
        key += static_cast<char>('0' + static_cast<int>(t.value.kind()));
        if (t.value.is_number()) key += cells::NumberText(t.value.number());
        if (t.value.is_text()) put(t.value.text());
        if (t.value.is_boolean()) key += t.value.boolean() ? 'T' : 'F';
        if (t.value.is_error()) key += static_cast<char>('0' + static_cast<int>(t.value.error()));
        break;
      case Token::Kind::kReference:
        put(t.ref.sheet);
        coordinate(t.ref.first_row, row), coordinate(t.ref.first_column, column);
        coordinate(t.ref.last_row, row), coordinate(t.ref.last_column, column);
        // This letter keeps C:E apart from a cell range that spells out the same first and last
        // rows with "$".
        key += t.ref.whole_columns ? 'C' : t.ref.whole_rows ? 'R' : '-';
        break;
      case Token::Kind::kName:
        put(t.ref.sheet);
        put(t.text);
        break;
      case Token::Kind::kFunction:
      case Token::Kind::kThreeD:
      case Token::Kind::kExternal:
      case Token::Kind::kStructured:
        put(t.text);
        break;
      case Token::Kind::kOperator:
        key += static_cast<char>('a' + static_cast<int>(t.op));
        break;
      default:
        break;
    }
  }
}

void Tokenize(std::string_view formula, std::vector<Token>& tokens) {
  Lexer(formula, tokens).Run();
}

}  // namespace corvatel::engine
