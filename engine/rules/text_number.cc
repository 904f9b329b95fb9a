#include "engine/rules/text_number.h"

#include <charconv>

namespace corvatel::engine {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Reads through a text left to right.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return pos_ == text_.size(); }
  char peek() const { return at_end() ? '\0' : text_[pos_]; }
  bool Take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Reads 1..max_digits digits; false (and nothing read) if there are none or more.
  bool Number(int max_digits, int* value, int* digits) {
    std::size_t end = pos_;
    while (end < text_.size() && IsDigit(text_[end])) ++end;
    const int count = static_cast<int>(end - pos_);
    if (count == 0 || count > max_digits) return false;
    *value = 0;
    for (std::size_t i = pos_; i < end; ++i) *value = *value * 10 + (text_[i] - '0');
    *digits = count;
    pos_ = end;
    return true;
  }
  int SkipSpaces() {
    int count = 0;
    while (Take(' ')) ++count;
    return count;
  }
  // A month's English name, in full or its first three letters, in any case: 1..12 or 0.
  int MonthName() {
    static constexpr std::string_view kMonths[] = {"january",   "february", "march",    "april",
                                                   "may",       "june",     "july",     "august",
                                                   "september", "october",  "november", "december"};
    std::size_t end = pos_;
    while (end < text_.size() && Lower(text_[end]) >= 'a' && Lower(text_[end]) <= 'z') ++end;
    const std::size_t length = end - pos_;
    if (length < 3) return 0;
    for (int month = 0; month < 12; ++month) {
      const std::string_view name = kMonths[month];
      if (length != 3 && length != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < length && same; ++i) same = Lower(text_[pos_ + i]) == name[i];
      if (same) {
        pos_ = end;
        return month + 1;
      }
    }
    return 0;
  }
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t pos) { pos_ = pos; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// A year written with two digits: 00..29 is 2000..2029, 30..99 is 1930..1999
// (https://learn.microsoft.com/en-us/office/troubleshoot/excel/two-digit-year-numbers).
// Years of one or three digits are not read: their reading is not certain.
bool Year(Cursor& cursor, int* year) {
  int digits;
  if (!cursor.Number(4, year, &digits)) return false;
  if (digits == 2) {
    *year += *year < 30 ? 2000 : 1900;
    return true;
  }
  return digits == 4;
}

// The date at the cursor: y-m-d and y/m/d with a four-digit year, m/d/y and m-d-y, d-mmm-y
// and d mmm y, mmm d, y. A date without a year is not read: Excel takes the current year.
bool ReadDate(Cursor& cursor, int* year, int* month, int* day) {
  int digits;
  if (cursor.peek() >= 'A') {
    *month = cursor.MonthName();
    if (*month == 0 || cursor.SkipSpaces() == 0 || !cursor.Number(2, day, &digits)) return false;
    cursor.Take(',');
    return cursor.SkipSpaces() > 0 && Year(cursor, year);
  }
  int first;
  if (!cursor.Number(4, &first, &digits)) return false;
  const char separator = cursor.peek();
  if (separator != '/' && separator != '-' && separator != ' ') return false;
  cursor.Take(separator);
  if (cursor.peek() >= 'A') {
    *day = first;
    *month = cursor.MonthName();
    return digits <= 2 && *month != 0 && cursor.Take(separator) && Year(cursor, year);
  }
  if (separator == ' ') return false;
  int second, second_digits;
  if (!cursor.Number(2, &second, &second_digits) || !cursor.Take(separator)) return false;
  if (digits == 4) {
    *year = first;
    *month = second;
    return cursor.Number(2, day, &digits);
  }
  if (digits > 2) return false;
  *month = first;
  *day = second;
  return Year(cursor, year);
}

// The time at the cursor: h:mm, h:mm:ss, h:mm:ss.fff, each with or without AM/PM, or h AM/PM.
bool ReadTime(Cursor& cursor, double* fraction) {
  int hours, minutes = 0, digits;
  double seconds = 0;
  if (!cursor.Number(2, &hours, &digits)) return false;
  const bool has_minutes = cursor.Take(':');
  if (has_minutes) {
    if (!cursor.Number(2, &minutes, &digits) || digits != 2 || minutes > 59) return false;
    if (cursor.Take(':')) {
      int whole;
      if (!cursor.Number(2, &whole, &digits) || digits != 2 || whole > 59) return false;
      seconds = whole;
      if (cursor.Take('.')) {
        double scale = 0.1;
        if (!IsDigit(cursor.peek())) return false;
        while (IsDigit(cursor.peek())) {
          seconds += (cursor.peek() - '0') * scale;
          scale /= 10;
          cursor.Take(cursor.peek());
        }
      }
    }
  }
  cursor.SkipSpaces();
  const char marker = Lower(cursor.peek());
  if (marker == 'a' || marker == 'p') {
    cursor.Take(cursor.peek());
    if (Lower(cursor.peek()) != 'm') return false;
    cursor.Take(cursor.peek());
    if (hours < 1 || hours > 12) return false;
    hours = hours % 12 + (marker == 'p' ? 12 : 0);
  } else if (!has_minutes || hours > 23) {
    return false;
  }
  *fraction = TimeFraction(hours, minutes, seconds);
  return true;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/value-function: VALUE("$1,000") is 1000.
std::optional<double> ParseNumberText(std::string_view text) {
  text = TrimSpaces(text);
  // The digits, point and exponent, without signs of currency or grouping, for from_chars.
  char plain[320];
  std::size_t length = 0;
  std::size_t i = 0;
  auto at = [&](std::size_t k) { return k < text.size() ? text[k] : '\0'; };
  auto put = [&](char c) {
    if (length == sizeof plain) return false;
    plain[length++] = c;
    return true;
  };

  bool negative = false;
  if (at(i) == '+' || at(i) == '-') negative = text[i++] == '-';
  const bool dollar = at(i) == '$';
  if (dollar) ++i;

  // Thousands separators only between groups of three digits, before the point.
  int integer_digits = 0, group = 0;
  bool grouped = false;
  for (;; ++i) {
    const char c = at(i);
    if (IsDigit(c)) {
      if (!put(c)) return std::nullopt;
      ++integer_digits;
      ++group;
    } else if (c == ',') {
      if (integer_digits == 0 || (grouped ? group != 3 : group > 3)) return std::nullopt;
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  if (grouped && group != 3) return std::nullopt;
  int fraction_digits = 0;
  if (at(i) == '.') {
    if (!put('.')) return std::nullopt;
    for (++i; IsDigit(at(i)); ++i, ++fraction_digits)
      if (!put(text[i])) return std::nullopt;
  }
  if (integer_digits + fraction_digits == 0) return std::nullopt;
  if (at(i) == 'e' || at(i) == 'E') {
    put('e');
    ++i;
    if (at(i) == '+' || at(i) == '-') put(text[i++]);
    if (!IsDigit(at(i))) return std::nullopt;
    for (; IsDigit(at(i)); ++i)
      if (!put(text[i])) return std::nullopt;
  }
  const bool percent = !dollar && at(i) == '%';
  if (percent) ++i;
  if (i != text.size()) return std::nullopt;

  double number;
  const std::from_chars_result read = std::from_chars(plain, plain + length, number);
  if (read.ec != std::errc() || read.ptr != plain + length) return std::nullopt;
  if (percent) number /= 100;
  if (number == 0) return 0.0;
  return negative ? -number : number;
}

std::optional<double> ParseDateTimeText(std::string_view text, DateSystem system) {
  // Unlike a number, a date or time with spaces around it is no date: Excel gives #VALUE! for
  // INT(" 2024-01-10 ").
  if (text.empty() || text.front() == ' ' || text.back() == ' ') return std::nullopt;
  Cursor cursor(text);
  int year, month, day;
  if (ReadDate(cursor, &year, &month, &day)) {
    const std::optional<double> serial = SerialOfDate(year, month, day, system);
    if (!serial) return std::nullopt;
    if (cursor.at_end()) return serial;
    double fraction;
    if (cursor.SkipSpaces() == 0 || !ReadTime(cursor, &fraction) || !cursor.at_end())
      return std::nullopt;
    return *serial + fraction;
  }
  cursor.set_pos(0);
  double fraction;
  if (ReadTime(cursor, &fraction) && cursor.at_end()) return fraction;
  return std::nullopt;
}

bool DateTextDependsOnLocale(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  Cursor cursor(text);
  int first, second, digits;
  if (!cursor.Number(2, &first, &digits) || digits > 2) return false;
  const char separator = cursor.peek();
  if ((separator != '/' && separator != '-') || !cursor.Take(separator)) return false;
  if (!cursor.Number(2, &second, &digits) || !cursor.Take(separator)) return false;
  if (first > 12 || second > 12 || first == second || first == 0 || second == 0) return false;
  return ParseDateTimeText(text).has_value();
}

std::optional<double> TextToNumber(std::string_view text, DateSystem system) {
  if (const std::optional<double> number = ParseNumberText(text)) return number;
  return ParseDateTimeText(text, system);
}

}  // namespace corvatel::engine
