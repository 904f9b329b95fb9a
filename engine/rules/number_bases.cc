#include "engine/rules/number_bases.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace corvatel::engine {
namespace {

constexpr int kDigits = 10;

// The bits in 10 digits of the base: 10, 30 or 40.
int Bits(int base) { return base == 2 ? 10 : base == 8 ? 30 : 40; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

std::optional<std::int64_t> Parse(std::string_view text, int base) {
  if (text.size() > kDigits) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit >= base) return std::nullopt;
    value = value * base + digit;
  }
  const int bits = Bits(base);
  if (value >= (std::int64_t{1} << (bits - 1))) value -= std::int64_t{1} << bits;
  return value;
}

Value Write(std::int64_t value, int base, std::optional<double> places) {
  const int bits = Bits(base);
  if (value < -(std::int64_t{1} << (bits - 1)) || value >= (std::int64_t{1} << (bits - 1)))
    return Value::Err(Error::kNum);
  int width = 0;
  if (places) {
    if (!std::isfinite(*places)) return Value::Err(Error::kNum);
    const double truncated = std::trunc(*places);
    if (truncated < 1 || truncated > kDigits) return Value::Err(Error::kNum);
    width = static_cast<int>(truncated);
  }
  std::uint64_t digits = static_cast<std::uint64_t>(value);
  if (value < 0) {
    digits = static_cast<std::uint64_t>(value + (std::int64_t{1} << bits));
    width = kDigits;
  }
  std::string text;
  do {
    text.insert(text.begin(), "0123456789ABCDEF"[digits % base]);
    digits /= base;
  } while (digits != 0);
  if (static_cast<int>(text.size()) > width && places && value >= 0)
    return Value::Err(Error::kNum);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return Value::Text(std::move(text));
}

}  // namespace

NumberOrError BaseToDecimal(std::string_view number, int base) {
  const std::optional<std::int64_t> value = Parse(number, base);
  if (!value) return Error::kNum;
  return static_cast<double>(*value);
}

Value DecimalToBase(double number, int base, std::optional<double> places) {
  if (!std::isfinite(number) || std::fabs(number) > 1e15) return Value::Err(Error::kNum);
  return Write(static_cast<std::int64_t>(std::trunc(number)), base, places);
}

Value BaseToBase(std::string_view number, int from_base, int to_base,
                 std::optional<double> places) {
  const std::optional<std::int64_t> value = Parse(number, from_base);
  if (!value) return Value::Err(Error::kNum);
  return Write(*value, to_base, places);
}

}  // namespace corvatel::engine
