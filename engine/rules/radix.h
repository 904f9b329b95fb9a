// Excel's BASE and DECIMAL: non-negative integers written in and read from any radix 2 to 36,
// with the digits 0-9 and A-Z.
#ifndef CORVATEL_ENGINE_RULES_RADIX_H_
#define CORVATEL_ENGINE_RULES_RADIX_H_

#include <string>
#include <string_view>
#include <variant>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

// The number, truncated, in the radix, padded with zeros to min_length (truncated); #NUM! for a
// number below 0 or at 2^53 or above, a radix outside 2-36 or a min_length outside 0-255.
std::variant<std::string, Error> Base(double number, double radix, double min_length);
// The text read as a number in the radix (truncated), its letters in either case; #NUM! for a
// radix outside 2-36, a character that is no digit of the radix, a text beyond 255 characters,
// or a number at 2^53 or above.
NumberOrError Decimal(std::string_view text, double radix);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_RADIX_H_
