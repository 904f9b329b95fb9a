#include "engine/rules/text_format.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/rules/fraction_format.h"
#include "engine/rules/number_text.h"
#include "engine/rules/text_number.h"

namespace corvatel::engine {

namespace {

using Refusal = FormatOutcome::Refusal;

// The 15 significant digits of a positive number and its decimal exponent: d0.d1...d14e+x.
struct SignificantDigits {
  std::string digits;
  int exponent = 0;
};

SignificantDigits Significant(double number) {
  char text[32];
  const std::to_chars_result written =
      std::to_chars(text, text + sizeof text, number, std::chars_format::scientific, 14);
  SignificantDigits result;
  const char* p = text;
  for (; *p != 'e'; ++p)
    if (*p != '.') result.digits.push_back(*p);
  std::from_chars(p + (p[1] == '+' ? 2 : 1), written.ptr, result.exponent);
  return result;
}

// Keeps the first `keep` digits, rounding half away from zero; a carry out of the first digit
// raises the exponent.
void RoundDigits(SignificantDigits* number, int keep) {
  if (keep >= static_cast<int>(number->digits.size())) return;
  if (keep < 0) {
    number->digits.clear();
    return;
  }
  const bool up = number->digits[keep] >= '5';
  number->digits.resize(keep);
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0 && number->digits[i] == '9'; --i) number->digits[i] = '0';
  if (i >= 0) {
    ++number->digits[i];
  } else {
    number->digits.insert(number->digits.begin(), '1');
    ++number->exponent;
  }
}

// The integer digits (none for 0) and `decimals` fraction digits of a non-negative number
// rounded half away from zero on its 15-significant-digit form, as Excel shows numbers.
void FixedDigits(double number, int decimals, std::string* integer, std::string* fraction) {
  integer->clear();
  fraction->assign(decimals, '0');
  if (!(number >= DBL_MIN)) return;
  SignificantDigits d = Significant(number);
  RoundDigits(&d, d.exponent + 1 + decimals);
  const int integer_digits = d.exponent + 1;
  for (int i = 0; i < integer_digits; ++i)
    integer->push_back(i < static_cast<int>(d.digits.size()) ? d.digits[i] : '0');
  for (int i = 0; i < decimals; ++i) {
    const int index = integer_digits + i;
    if (index >= 0 && index < static_cast<int>(d.digits.size())) (*fraction)[i] = d.digits[index];
  }
  const std::size_t first = integer->find_first_not_of('0');
  integer->erase(0, first == std::string::npos ? integer->size() : first);
}

bool IsDigitCode(Code c) { return c == Code::kZero || c == Code::kHash || c == Code::kQuestion; }

char Pad(Code c) { return c == Code::kZero ? '0' : c == Code::kQuestion ? ' ' : '\0'; }

// Fraction digits with trailing zeros dropped under "#" and blanked under "?".
std::string FractionText(const std::vector<Code>& places, const std::string& digits) {
  std::string shown(digits);
  for (std::size_t i = places.size(); i-- > 0;) {
    if (shown[i] != '0' || places[i] == Code::kZero) break;
    shown[i] = places[i] == Code::kQuestion ? ' ' : '\0';
  }
  return shown;
}

void AppendShown(std::string* out, char c) {
  if (c != '\0') out->push_back(c);
}

// https://support.microsoft.com/en-us/excel/text-function: digit placeholders, separators,
// percent, scaling and scientific notation. REQUIRES: number >= 0.
FormatOutcome FormatNumber(const FormatSection& section, double number,
                           std::string_view format_text) {
  const auto& tokens = section.tokens;
  const std::size_t count = tokens.size();
  std::size_t exponent_at = count, point_at = count;
  for (std::size_t i = 0; i < count; ++i) {
    if (tokens[i].code == Code::kExponent && exponent_at == count) exponent_at = i;
    if (tokens[i].code == Code::kPoint && point_at == count && i < exponent_at) point_at = i;
  }
  const std::size_t integer_end = std::min(point_at, exponent_at);

  // Commas: grouping between integer digits, scaling by 1000 after the last of them.
  std::vector<char> comma_role(count, 'l');  // 'l'iteral, 'g'rouping, 's'caling
  bool grouping = false;
  int scaling = 0, percents = 0;
  std::size_t last_integer_digit = count;
  for (std::size_t i = 0; i < integer_end; ++i)
    if (IsDigitCode(tokens[i].code)) last_integer_digit = i;
  for (std::size_t i = 0; i < count; ++i) {
    if (tokens[i].code == Code::kPercent) ++percents;
    if (tokens[i].code != Code::kComma || i == 0) continue;
    const Code before = tokens[i - 1].code;
    if (!IsDigitCode(before) && comma_role[i - 1] != 's') continue;
    if (last_integer_digit != count && i < last_integer_digit) {
      comma_role[i] = 'g';
      grouping = true;
    } else if (i < exponent_at) {
      comma_role[i] = 's';
      ++scaling;
    }
  }
  double value = number * std::pow(100.0, percents) / std::pow(1000.0, scaling);

  std::vector<Code> integer_places, fraction_places;
  bool literal_inside_integer = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!IsDigitCode(tokens[i].code)) {
      if (!integer_places.empty() && i < last_integer_digit && tokens[i].code == Code::kLiteral)
        literal_inside_integer = true;
      continue;
    }
    if (i < integer_end) {
      integer_places.push_back(tokens[i].code);
    } else if (i < exponent_at) {
      fraction_places.push_back(tokens[i].code);
    } else {
      return Refusal{"the format code \"" + std::string(format_text) +
                     "\" has digit codes after its exponent, which is not supported"};
    }
  }
  if (grouping && literal_inside_integer)
    return Refusal{"the format code \"" + std::string(format_text) +
                   "\" mixes thousands separators and text among its digits, which is not "
                   "supported"};

  std::string integer, fraction;
  int exponent = 0;
  const int decimals = static_cast<int>(fraction_places.size());
  if (exponent_at != count) {
    if (integer_places.size() != 1)
      return Refusal{"the format code \"" + std::string(format_text) +
                     "\" has scientific notation with other than one integer digit, which is "
                     "not supported"};
    fraction.assign(decimals, '0');
    integer = "0";
    if (value >= DBL_MIN) {
      SignificantDigits d = Significant(value);
      RoundDigits(&d, 1 + decimals);
      exponent = d.exponent;
      integer = d.digits.substr(0, 1);
      for (int i = 0; i < decimals && i + 1 < static_cast<int>(d.digits.size()); ++i)
        fraction[i] = d.digits[i + 1];
    }
  } else {
    FixedDigits(value, decimals, &integer, &fraction);
  }

  // The integer digits, placeholder by placeholder from the right; the leftmost takes any extra.
  const std::size_t places = integer_places.size();
  std::vector<std::string> integer_shown(places);
  for (std::size_t k = 0; k < places; ++k) {
    const std::size_t from_right = places - 1 - k;
    std::string& shown = integer_shown[k];
    if (k == 0 && integer.size() > places)
      shown = integer.substr(0, integer.size() - places + 1);
    else if (from_right < integer.size())
      shown = integer.substr(integer.size() - 1 - from_right, 1);
    else
      AppendShown(&shown, Pad(integer_places[k]));
  }
  std::string grouped;
  if (grouping) {
    std::string run;
    for (const std::string& s : integer_shown) run += s;
    const std::size_t digits_start = run.find_first_not_of(' ');
    const std::string digits = digits_start == std::string::npos ? "" : run.substr(digits_start);
    grouped = run.substr(0, run.size() - digits.size());
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
      grouped.push_back(digits[i]);
    }
  }
  const std::string fraction_shown = FractionText(fraction_places, fraction);

  std::string out;
  std::size_t integer_index = 0, fraction_index = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const FormatToken& token = tokens[i];
    switch (token.code) {
      case Code::kZero:
      case Code::kHash:
      case Code::kQuestion:
        if (i < integer_end) {
          if (grouping) {
            if (integer_index == 0) out += grouped;
          } else {
            out += integer_shown[integer_index];
          }
          ++integer_index;
        } else {
          AppendShown(&out, fraction_shown[fraction_index++]);
        }
        break;
      case Code::kPoint:
        // With no integer placeholder, the integer digits still show, before the point.
        if (places == 0) out += integer;
        out.push_back('.');
        break;
      case Code::kComma:
        if (comma_role[i] == 'l') out.push_back(',');
        break;
      case Code::kExponent: {
        out.push_back('E');
        if (exponent < 0)
          out.push_back('-');
        else if (token.plus)
          out.push_back('+');
        const std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
        if (static_cast<int>(digits.size()) < token.width)
          out.append(token.width - digits.size(), '0');
        out += digits;
        break;
      }
      case Code::kPercent:
        out.push_back('%');
        break;
      case Code::kLiteral:
        out += token.text;
        break;
      default:
        return Refusal{"the format code \"" + std::string(format_text) +
                       "\" mixes codes that are not supported together"};
    }
  }
  return out;
}

// Significant digits shown: those from the first non-zero digit to the last.
int SignificantShown(const std::string& digits) {
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return static_cast<int>(digits.find_last_not_of('0') - first + 1);
}

// General in 11 characters (a minus not counted): the fixed form with as many decimals as fit,
// unless the scientific form (a mantissa of up to 5 decimals, 4 with a three-digit exponent,
// and at least two exponent digits) keeps more significant digits. REQUIRES: number >= 0.
std::string GeneralText(double number) {
  constexpr int kWidth = 11;
  if (!(number >= DBL_MIN)) return "0";
  const SignificantDigits exact = Significant(number);
  std::string fixed;
  int fixed_significant = -1;  // the fixed form does not fit
  if (exact.exponent + 1 <= kWidth) {
    const int integer_chars = std::max(1, exact.exponent + 1);
    const int decimals = std::max(0, kWidth - 1 - integer_chars);
    std::string integer, fraction;
    FixedDigits(number, decimals, &integer, &fraction);
    fraction.erase(fraction.find_last_not_of('0') + 1);
    if (static_cast<int>(integer.size()) <= kWidth) {
      fixed = (integer.empty() ? "0" : integer) + (fraction.empty() ? "" : "." + fraction);
      fixed_significant = SignificantShown(integer + fraction);
    }
  }
  SignificantDigits scientific = exact;
  RoundDigits(&scientific, 6);
  if (std::abs(scientific.exponent) >= 100) {
    scientific = exact;
    RoundDigits(&scientific, 5);
  }
  std::string mantissa = scientific.digits;
  mantissa.erase(mantissa.find_last_not_of('0') + 1);
  if (fixed_significant >= static_cast<int>(mantissa.size())) return fixed;
  std::string out = mantissa.substr(0, 1);
  if (mantissa.size() > 1) out += "." + mantissa.substr(1);
  const int exponent = std::abs(scientific.exponent);
  out += scientific.exponent < 0 ? "E-" : "E+";
  if (exponent < 10) out.push_back('0');
  return out + std::to_string(exponent);
}

constexpr std::string_view kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr std::string_view kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};

void AppendNumber(std::string* out, std::int64_t number, int width) {
  const std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < width) out->append(width - digits.size(), '0');
  *out += digits;
}

// Date and time codes. The time is rounded to the precision the code shows (whole seconds,
// or the seconds' fraction), which may carry into the next day.
FormatOutcome FormatDate(const FormatSection& section, double serial, DateSystem system,
                         std::string_view format_text) {
  // TEXT(2958466,"m/d/y") and TEXT(-1,"m/d/y") are #VALUE! in Excel's saved cells.
  if (!(serial >= 0) || serial >= MaxSerial(system) + 1) return Error::kValue;
  int fraction_digits = 0;
  bool twelve_hour = false;
  for (const FormatToken& token : section.tokens) {
    if (token.code == Code::kFraction) fraction_digits = std::max(fraction_digits, token.width);
    if (token.code == Code::kAmPm) twelve_hour = true;
  }
  const std::int64_t scale = fraction_digits == 0   ? 1
                             : fraction_digits == 1 ? 10
                             : fraction_digits == 2 ? 100
                                                    : 1000;
  const std::int64_t units_per_day = 86400 * scale;
  const auto units = static_cast<std::int64_t>(std::floor(serial * units_per_day + 0.5));
  const std::int64_t day = units / units_per_day;
  const std::int64_t in_day = units % units_per_day;
  const std::int64_t seconds = in_day / scale;
  const std::int64_t hour = seconds / 3600, minute = seconds / 60 % 60, second = seconds % 60;

  const std::optional<CivilDate> date = DateOfSerial(static_cast<double>(day), system);
  if (!date)
    return Refusal{"the date code \"" + std::string(format_text) + "\" is applied to " +
                   NumberToText(serial) + ", which rounds beyond 31 December 9999"};
  const NumberOrError weekday = Weekday(static_cast<double>(day), 1, system);

  std::string out;
  for (const FormatToken& token : section.tokens) {
    switch (token.code) {
      case Code::kLiteral:
        out += token.text;
        break;
      case Code::kYear2:
        AppendNumber(&out, date->year % 100, 2);
        break;
      case Code::kYear4:
        AppendNumber(&out, date->year, 4);
        break;
      case Code::kMonth:
      case Code::kMonth2:
        AppendNumber(&out, date->month, token.code == Code::kMonth2 ? 2 : 1);
        break;
      case Code::kMonthAbbrev:
        out += kMonthNames[date->month - 1].substr(0, 3);
        break;
      case Code::kMonthName:
        out += kMonthNames[date->month - 1];
        break;
      case Code::kMonthLetter:
        out += kMonthNames[date->month - 1].substr(0, 1);
        break;
      case Code::kDay:
      case Code::kDay2:
        AppendNumber(&out, date->day, token.code == Code::kDay2 ? 2 : 1);
        break;
      case Code::kDayAbbrev:
        out += kDayNames[static_cast<int>(weekday.number()) - 1].substr(0, 3);
        break;
      case Code::kDayName:
        out += kDayNames[static_cast<int>(weekday.number()) - 1];
        break;
      case Code::kHour:
      case Code::kHour2: {
        const std::int64_t shown = twelve_hour ? (hour % 12 == 0 ? 12 : hour % 12) : hour;
        AppendNumber(&out, shown, token.code == Code::kHour2 ? 2 : 1);
        break;
      }
      case Code::kMinute:
      case Code::kMinute2:
        AppendNumber(&out, minute, token.code == Code::kMinute2 ? 2 : 1);
        break;
      case Code::kSecond:
      case Code::kSecond2:
        AppendNumber(&out, second, token.code == Code::kSecond2 ? 2 : 1);
        break;
      case Code::kFraction: {
        out.push_back('.');
        std::string digits;
        AppendNumber(&digits, in_day % scale, fraction_digits);
        out += digits.substr(0, token.width);
        break;
      }
      case Code::kElapsedHours:
        AppendNumber(&out, day * 24 + hour, token.width);
        break;
      case Code::kElapsedMinutes:
        AppendNumber(&out, (day * 24 + hour) * 60 + minute, token.width);
        break;
      case Code::kElapsedSeconds:
        AppendNumber(&out, day * 86400 + seconds, token.width);
        break;
      case Code::kAmPm: {
        const bool morning = hour < 12;
        const std::size_t half = token.text.size() / 2;
        out += morning ? token.text.substr(0, half) : token.text.substr(half);
        break;
      }
      default:
        return Refusal{"the format code \"" + std::string(format_text) +
                       "\" mixes codes that are not supported together"};
    }
  }
  return out;
}

bool HasCode(const FormatSection& section, Code code) {
  for (const FormatToken& token : section.tokens)
    if (token.code == code) return true;
  return false;
}

// A section with "@" shows the text there; any other code in it is refused.
FormatOutcome FormatAt(const FormatSection& section, const std::string& text,
                       std::string_view format_text) {
  std::string out;
  for (const FormatToken& token : section.tokens) {
    if (token.code == Code::kAt)
      out += text;
    else if (token.code == Code::kLiteral)
      out += token.text;
    else
      return Refusal{"the format code \"" + std::string(format_text) +
                     "\" mixes \"@\" with other codes, which is not supported"};
  }
  return out;
}

// The section a number meets in a code with conditions
// (https://support.microsoft.com/en-us/office/number-format-codes-5026bbd6-04bc-48cd-bf33-80f18b4eae68:
// "[Red][<=100];[Blue][>100]"): the first whose condition holds, else a later section without
// one. Null where the pages leave it open: a negative number (whether its minus shows), a number
// no section takes, a condition only after the first section.
const FormatSection* ConditionalSection(const std::vector<FormatSection>& sections,
                                        std::size_t numeric, double number) {
  if (number < 0 || !sections[0].condition) return nullptr;
  if (sections[0].condition->Holds(number)) return &sections[0];
  if (numeric < 2) return nullptr;
  if (!sections[1].condition) return numeric == 2 ? &sections[1] : nullptr;
  if (sections[1].condition->Holds(number)) return &sections[1];
  if (numeric < 3 || sections[2].condition) return nullptr;
  return &sections[2];
}

}  // namespace

TextFormat::TextFormat(std::string_view format_text, DateSystem system)
    : format_text_(format_text), code_(ParseFormatCode(format_text)), system_(system) {}

FormatOutcome TextFormat::FormatText(const std::string& text) const {
  const auto& sections = std::get<FormatCode>(code_).sections;
  if (sections.size() == 4) return FormatAt(sections[3], text, format_text_);
  if (sections.size() == 1 && HasCode(sections[0], Code::kAt))
    return FormatAt(sections[0], text, format_text_);
  return text;
}

// https://support.microsoft.com/en-us/excel/text-function
FormatOutcome TextFormat::Apply(const Value& value) const {
  if (const std::string* refusal = std::get_if<std::string>(&code_)) return Refusal{*refusal};
  if (std::holds_alternative<RejectedCode>(code_)) return Error::kValue;
  switch (value.kind()) {
    case Value::Kind::kEmpty:
      return ApplyToNumber(0);
    case Value::Kind::kNumber:
      return ApplyToNumber(value.number());
    case Value::Kind::kBoolean:
      return FormatText(value.boolean() ? "TRUE" : "FALSE");
    case Value::Kind::kError:
      return value.error();
    case Value::Kind::kText:
      if (const std::optional<double> number = TextToNumber(value.text(), system_))
        return ApplyToNumber(*number);
      return FormatText(value.text());
  }
  return Error::kValue;
}

FormatOutcome TextFormat::ApplyToNumber(double number) const {
  if (const std::string* refusal = std::get_if<std::string>(&code_)) return Refusal{*refusal};
  if (std::holds_alternative<RejectedCode>(code_)) return Error::kValue;
  const auto& sections = std::get<FormatCode>(code_).sections;
  const std::size_t numeric_sections = sections.size() == 4 ? 3 : sections.size();
  const FormatSection* section = &sections[0];
  bool minus = false;
  bool conditional = false;
  for (std::size_t i = 0; i < numeric_sections; ++i)
    conditional |= sections[i].condition.has_value();
  if (conditional) {
    section = ConditionalSection(sections, numeric_sections, number);
    if (section == nullptr)
      return Refusal{"the format code \"" + format_text_ +
                     "\" has conditions, and what it shows of " + NumberToText(number) +
                     " Excel's pages do not say"};
  } else if (number < 0) {
    if (numeric_sections >= 2)
      section = &sections[1];
    else
      minus = true;
  } else if (number == 0 && numeric_sections >= 3) {
    section = &sections[2];
  }
  const double magnitude = std::fabs(number);

  if (HasCode(*section, Code::kAt)) return FormatAt(*section, NumberToText(number), format_text_);
  FormatOutcome shown = std::string();
  if (section->is_date) {
    // A negative number is no date (TEXT(-1,"m/d/y") is #VALUE! in Excel's saved cells); what
    // Excel shows of a negative elapsed time its pages do not say.
    if (minus &&
        (HasCode(*section, Code::kElapsedHours) || HasCode(*section, Code::kElapsedMinutes) ||
         HasCode(*section, Code::kElapsedSeconds)))
      return Refusal{"the format code \"" + format_text_ + "\" shows the negative number " +
                     NumberToText(number) + " as an elapsed time, which Excel's pages leave open"};
    if (minus) return Error::kValue;
    shown = FormatDate(*section, magnitude, system_, format_text_);
  } else if (HasCode(*section, Code::kGeneral)) {
    if (section->tokens.size() != 1)
      return Refusal{"the format code \"" + format_text_ +
                     "\" has \"General\" beside other "
                     "codes, which is not supported"};
    shown = GeneralText(magnitude);
  } else if (HasCode(*section, Code::kSlash)) {
    shown = FormatFraction(*section, magnitude, minus, format_text_);
  } else {
    shown = FormatNumber(*section, magnitude, format_text_);
    // A negative number that shows as zero shows without its minus: TEXT(-1/3,"0") is "0",
    // TEXT(-1/3,"00-00") "00-00", as zero itself shows.
    if (minus && shown.ok()) {
      const FormatOutcome zero = FormatNumber(*section, 0, format_text_);
      if (zero.ok() && zero.text() == shown.text()) return shown;
    }
  }
  if (!shown.ok() || !minus) return shown;
  return "-" + shown.text();
}

}  // namespace corvatel::engine
