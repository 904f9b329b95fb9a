// Numbers written as text in the batch table and the harvested results: the decimal text a
// run identifier may be given as, and the whole-number text a "RunID" becomes.
#ifndef CORVATEL_BATCH_BATCH_TEXT_H_
#define CORVATEL_BATCH_BATCH_TEXT_H_

#include <optional>
#include <string>
#include <string_view>

namespace corvatel {

// The number a text holds when the whole text, spaces around it aside, is one finite decimal
// number: an optional sign, digits with an optional fraction, an optional exponent ("12",
// " 12.0 ", "-0.5", "1e3"). Anything else, thousands separators, currency signs, "inf" and
// "nan" included, gives nullopt.
std::optional<double> DecimalNumber(std::string_view text);

// The whole part of a finite number as decimal text without a fraction: 12 and 12.9 give
// "12", -3.5 gives "-3", -0.5 gives "0", 1e20 gives "100000000000000000000".
// REQUIRES: std::isfinite(number).
std::string WholeNumberText(double number);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_TEXT_H_
