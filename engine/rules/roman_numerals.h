// Excel's Roman numerals: ROMAN, in its classic form and its four more concise ones, and
// ARABIC, which reads any string of the seven letters.
#ifndef CORVATEL_ENGINE_RULES_ROMAN_NUMERALS_H_
#define CORVATEL_ENGINE_RULES_ROMAN_NUMERALS_H_

#include <string>
#include <string_view>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The number 0 to 3999 in Roman numerals, in form 0 (classic: 499 is CDXCIX) to 4 (simplified:
// ID); 0 is "". Each form lets the letter taken away reach one step further down (LDVLIV,
// XDIX, VDIV, ID), as long as what it writes is still no more than the number.
// REQUIRES: 0 <= number <= 3999, 0 <= form <= 4.
std::string Roman(int number, int form);

// A text of Roman numerals as a number: each letter adds its value, or takes it away when a
// letter of more value follows it (so that "XIXI" is 20); letters in any case, a leading "-"
// for a negative number, spaces around it ignored, "" is 0; #VALUE! for any other character or
// a text beyond 255 characters.
NumberOrError Arabic(std::string_view text);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_ROMAN_NUMERALS_H_
