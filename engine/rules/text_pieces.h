// The text functions' rules that cut texts at delimiters or map characters to codes: CHAR and
// CODE in the Windows-1252 code page Excel for Windows uses, CLEAN, TEXTBEFORE, TEXTAFTER and
// TEXTSPLIT. Positions are characters (code points), so that a case mapping or a character
// outside the BMP never cuts one in two.
#ifndef CORVATEL_ENGINE_RULES_TEXT_PIECES_H_
#define CORVATEL_ENGINE_RULES_TEXT_PIECES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/value/value.h"

namespace corvatel::engine {

// CHAR: the character of code 1..255 in Windows-1252 (128 is "€", 150 "–"); the five codes the
// code page leaves undefined (129, 141, 143, 144, 157) are the control characters of those
// numbers, as Excel gives them. nullopt outside 1..255.
// https://support.microsoft.com/en-us/office/char-function-bbd249c8-b36e-4a91-8017-1c133f9b837a
std::optional<char32_t> CharOfCode(int code);
// CODE: the inverse, for a character CHAR gives; nullopt for any other character.
// https://support.microsoft.com/en-us/office/code-function-c32b692b-2ed0-4a04-bdd9-75640144b928
std::optional<int> CodeOfChar(char32_t character);

// CLEAN: the text without the characters 0 to 31.
// https://support.microsoft.com/en-us/office/clean-function-26f3d7c5-475f-4a9c-90e5-4b8ba987ba41
std::string Clean(std::string_view text);

// What TEXTBEFORE, TEXTAFTER and TEXTSPLIT give when they do not give a text.
enum class PieceFailure {
  kNone,
  kNotFound,   // the instance asked for is not in the text (#N/A, or if_not_found)
  kValue,      // instance_num 0 or beyond the text's length (#VALUE!)
  kAmbiguous,  // two delimiters of different lengths start at one place, or a delimiter is ""
               // where Excel's reading is not documented: the caller refuses
};

struct Piece {
  std::string text;
  PieceFailure failure = PieceFailure::kNone;
};

// TEXTBEFORE (`before`) and TEXTAFTER: the text before or after the `instance`th occurrence
// of any of `delimiters` (from the end for a negative instance); `ignore_case`: match_mode 1;
// `match_end`: the text's end (its start, counting from the end) is a delimiter too. An empty
// delimiter matches at once: before it is "" and after it the whole text (counting from the
// end, the reverse).
// https://support.microsoft.com/en-us/office/textbefore-function-d099c28a-dba8-448e-ac6c-f086d0fa1b29
// https://support.microsoft.com/en-us/office/textafter-function-c8db2546-5b51-416a-9690-c7e6722e90b4
Piece TextAround(std::string_view text, const std::vector<std::string>& delimiters, long instance,
                 bool ignore_case, bool match_end, bool before);

// TEXTSPLIT: the text's rows (cut at any of `row_delimiters`), each cut into columns at any of
// `column_delimiters`; `ignore_empty` leaves out the empty pieces, and the rows left empty.
// The rows are not padded. Fails kAmbiguous as above; REQUIRES: no delimiter is "" and at
// least one list is not empty.
// https://support.microsoft.com/en-us/office/textsplit-function-b1ca414e-4c21-4ca0-b1b7-bdecace8a6e7
struct SplitText {
  std::vector<std::vector<std::string>> rows;
  bool ambiguous = false;
};
SplitText TextSplit(std::string_view text, const std::vector<std::string>& column_delimiters,
                    const std::vector<std::string>& row_delimiters, bool ignore_empty,
                    bool ignore_case);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TEXT_PIECES_H_
