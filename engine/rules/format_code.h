// A number format code ("#,##0.00;(#,##0.00)", "yyyy-mm-dd hh:mm", "0.0%") read into its
// sections and codes, for TEXT. Only the codes whose rendering by Excel is certain are read;
// any other element of a code ("*" fill, a locale tag other than en-US's [$-409], era years,
// unquoted letters) makes the whole code refused, with a message naming that element, so that
// the caller can refuse the formula rather than show something Excel would not.
//
// A condition ("[<10]", "[>=100]") is read into its section. A currency tag "[$€-407]" shows
// its symbol; its locale does not change what TEXT shows in en-US
// (https://support.microsoft.com/en-us/office/number-format-codes-5026bbd6-04bc-48cd-bf33-80f18b4eae68).
// Colours ("[Red]", "[Color10]") show nothing in TEXT's result.
//
// "_" and the character after it (a cell's blank of that character's width) are one space.
//
// A "/" right after a digit code is a fraction's bar (ECMA-376 §18.8.31 and its Office notes,
// MS-OI29500 2.1.713): digit codes after it take the denominator, or a number fixes it.
#ifndef CORVATEL_ENGINE_RULES_FORMAT_CODE_H_
#define CORVATEL_ENGINE_RULES_FORMAT_CODE_H_

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvatel::engine {

enum class Code : unsigned char {
  kLiteral,         // `text` shown as it is
  kZero,            // 0
  kHash,            // #
  kQuestion,        // ?
  kPoint,           // . in a number section
  kComma,           // , in a number section: grouping between digits, scaling after them
  kPercent,         // %
  kExponent,        // E+ or E-: `plus` for E+, `width` the exponent's 0s
  kSlash,           // a fraction's bar: `width` a fixed denominator, 0 when digit codes follow
  kAt,              // @, the text
  kGeneral,         // General
  kYear2,           // y or yy
  kYear4,           // yyy, yyyy or longer
  kMonth,           // m
  kMonth2,          // mm
  kMonthAbbrev,     // mmm
  kMonthName,       // mmmm
  kMonthLetter,     // mmmmm
  kMinute,          // m after an hour or before a second
  kMinute2,         // mm likewise
  kDay,             // d
  kDay2,            // dd
  kDayAbbrev,       // ddd
  kDayName,         // dddd
  kHour,            // h
  kHour2,           // hh
  kSecond,          // s
  kSecond2,         // ss
  kFraction,        // .0, .00, .000 after seconds: `width` digits
  kElapsedHours,    // [h]: `width` the digits asked for
  kElapsedMinutes,  // [m]
  kElapsedSeconds,  // [s]
  kAmPm,            // AM/PM or A/P: `text` the two markers, "AM" "PM" or "A" "P"
};

struct FormatToken {
  Code code;
  std::string text;  // a literal; for kAmPm the morning marker then the afternoon one
  int width = 0;
  bool plus = false;
};

// A section's condition, "[<10]", "[>=100]": the section is for numbers that meet it.
struct FormatCondition {
  enum class Op : unsigned char {
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual,
    kEqual,
    kNotEqual
  };
  Op op;
  double value;
  bool Holds(double number) const;
};

struct FormatSection {
  std::vector<FormatToken> tokens;
  bool is_date = false;  // has a date or time code
  std::optional<FormatCondition> condition;
  bool foreign_locale = false;  // a currency tag names a locale other than en-US
};

struct FormatCode {
  std::vector<FormatSection> sections;  // 1 to 4
};

// A code Excel itself does not accept: TEXT gives #VALUE!.
struct RejectedCode {
  std::string reason;
};

// The code read, why it is refused, or why Excel rejects it.
std::variant<FormatCode, std::string, RejectedCode> ParseFormatCode(std::string_view code);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_FORMAT_CODE_H_
