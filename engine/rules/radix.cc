#include "engine/rules/radix.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace corvatel::engine {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

bool RadixOk(double radix) { return radix >= 2 && radix < 37; }

}  // namespace

// https://support.microsoft.com/en-us/excel/base-function
std::variant<std::string, Error> Base(double number, double radix, double min_length) {
  number = std::trunc(number), radix = std::trunc(radix), min_length = std::trunc(min_length);
  if (!(number >= 0 && number < kTwoTo53) || !RadixOk(radix) ||
      !(min_length >= 0 && min_length <= 255))
    return Error::kNum;
  const auto r = static_cast<unsigned long long>(radix);
  auto n = static_cast<unsigned long long>(number);
  std::string digits;
  do {
    const int d = static_cast<int>(n % r);
    digits += static_cast<char>(d < 10 ? '0' + d : 'A' + d - 10);
    n /= r;
  } while (n > 0);
  if (digits.size() < static_cast<size_t>(min_length))
    digits.append(static_cast<size_t>(min_length) - digits.size(), '0');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

// https://support.microsoft.com/en-us/excel/decimal-function
NumberOrError Decimal(std::string_view text, double radix) {
  radix = std::trunc(radix);
  if (!RadixOk(radix) || text.size() > 255) return Error::kNum;
  double value = 0;
  for (char c : text) {
    const int u = std::toupper(static_cast<unsigned char>(c));
    const int d = u >= '0' && u <= '9' ? u - '0' : u >= 'A' && u <= 'Z' ? u - 'A' + 10 : 99;
    if (d >= radix) return Error::kNum;
    value = value * radix + d;
  }
  if (!(value < kTwoTo53)) return Error::kNum;
  return value;
}

}  // namespace corvatel::engine
