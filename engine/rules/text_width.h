// ASC's and DBCS's (JIS's) conversions between full-width (double-byte) and half-width
// (single-byte) characters, as Microsoft's pages describe them for Japanese: the ASCII letters,
// digits and signs and the space, and katakana, whose voiced forms are a half-width kana and a
// sound mark (ガ and ｶﾞ). Other characters are left as they are, the text unchanged where none
// converts. A few characters whose other width the pages do not give (the backslash and yen
// sign, the tilde, the quotes, and the sound marks on ワ and ヲ) make the conversion unknown.
#ifndef CORVATEL_ENGINE_RULES_TEXT_WIDTH_H_
#define CORVATEL_ENGINE_RULES_TEXT_WIDTH_H_

#include <optional>
#include <string>
#include <string_view>

namespace corvatel::engine {

// ASC: full-width characters to half-width; nullopt where a character's conversion is unknown.
// https://support.microsoft.com/en-us/excel/asc-function
std::optional<std::string> HalfWidth(std::string_view text);
// DBCS and JIS: half-width characters to full-width, a half-width kana and the sound mark
// after it to one voiced kana; nullopt where a character's conversion is unknown.
// https://support.microsoft.com/en-us/excel/dbcs-function
std::optional<std::string> FullWidth(std::string_view text);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TEXT_WIDTH_H_
