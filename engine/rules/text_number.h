// A text read as a number the way Excel reads it when a formula does arithmetic on it and
// when VALUE converts it, in the en-US locale: "1,000", " 12.5 ", "$1,000", "-5", "10%",
// "1.5E+3", and dates and times ("2020-01-31", "1/31/2020", "15-MAR-2021",
// "January 31, 2020", "13:30", "1:30 PM", "2020-01-31 13:30") as their serial numbers.
//
// Excel accepts every constant number, date and time form it recognizes on entry; only the
// forms above are read here. Any other text, including forms Excel may accept but whose
// reading is not certain (a number in parentheses, a leading "%", a date without a year,
// which depends on today's date; a date or time with spaces around it, which Excel does not
// read), gives nullopt, which a caller turns into #VALUE!. The
// reader does not allocate.
#ifndef CORVATEL_ENGINE_RULES_TEXT_NUMBER_H_
#define CORVATEL_ENGINE_RULES_TEXT_NUMBER_H_

#include <optional>
#include <string_view>

#include "engine/rules/date_serial.h"

namespace corvatel::engine {

// A number, a date or a time.
std::optional<double> TextToNumber(std::string_view text, DateSystem system = DateSystem::k1900);

// Only the plain number forms: digits with thousands separators, a point, an exponent, a
// sign, a leading "$", a trailing "%".
std::optional<double> ParseNumberText(std::string_view text);

// Only the date and time forms, as a serial (a time alone is a fraction of a day).
std::optional<double> ParseDateTimeText(std::string_view text,
                                        DateSystem system = DateSystem::k1900);

// Whether the text is a date whose day and month the locale decides: m/d/y or m-d-y with both
// first numbers 12 or less and different ("2/3/2023" is 3 February in en-US, 2 March in a
// day-first locale). The workbook does not record the locale its texts were read in, so such a
// text is refused rather than read as en-US reads it; "1/31/2020" and "3/3/2023" are certain.
bool DateTextDependsOnLocale(std::string_view text);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_TEXT_NUMBER_H_
