#include "engine/rules/roman_numerals.h"

#include <cctype>

namespace corvatel::engine {

namespace {

constexpr char kLetters[] = {'M', 'D', 'C', 'L', 'X', 'V', 'I'};
constexpr int kValues[] = {1000, 500, 100, 50, 10, 5, 1};
constexpr int kLast = 6;

int ValueOf(char letter) {
  switch (std::toupper(static_cast<unsigned char>(letter))) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

}  // namespace

// https://support.microsoft.com/en-us/excel/roman-function
std::string Roman(int number, int form) {
  std::string roman;
  int rest = number;
  // The powers of ten: M, C, X and I, each with the five above it.
  for (int ten = 0; ten <= kLast; ten += 2) {
    const int digit = rest / kValues[ten];
    if (digit % 5 == 4) {
      // 4 or 9: a letter taken from the next five or ten; the forms let it be a smaller one
      // while the result stays within the number.
      const int from = digit == 4 ? ten - 1 : ten - 2;
      int taken = ten;
      for (int step = 0; step < form && taken < kLast; ++step) {
        if (kValues[from] - kValues[taken + 1] > rest) break;
        ++taken;
      }
      roman += kLetters[taken];
      roman += kLetters[from];
      rest -= kValues[from] - kValues[taken];
    } else {
      if (digit >= 5) roman += kLetters[ten - 1];
      roman.append(digit % 5, kLetters[ten]);
      rest %= kValues[ten];
    }
  }
  return roman;
}

// https://support.microsoft.com/en-us/excel/arabic-function
NumberOrError Arabic(std::string_view text) {
  if (text.size() > 255) return Error::kValue;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && text.front() == '-') negative = true, text.remove_prefix(1);
  double sum = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int value = ValueOf(text[i]);
    if (value == 0) return Error::kValue;
    const int next = i + 1 < text.size() ? ValueOf(text[i + 1]) : 0;
    sum += next > value ? -value : value;
  }
  return negative ? -sum : sum;
}

}  // namespace corvatel::engine
