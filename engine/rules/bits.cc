#include "engine/rules/bits.h"

#include <cmath>
#include <cstdint>
#include <optional>

namespace corvatel::engine {
namespace {

constexpr double kLimit = 281474976710656.0;  // 2^48

std::optional<std::uint64_t> Operand(double number) {
  if (!(number >= 0 && number < kLimit) || number != std::trunc(number)) return std::nullopt;
  return static_cast<std::uint64_t>(number);
}

template <typename F>
NumberOrError Bitwise(double number1, double number2, F f) {
  const std::optional<std::uint64_t> a = Operand(number1);
  const std::optional<std::uint64_t> b = Operand(number2);
  if (!a || !b) return Error::kNum;
  return static_cast<double>(f(*a, *b));
}

// `number` shifted left by `shift` bits (right when negative).
NumberOrError Shift(double number, double shift_amount) {
  const std::optional<std::uint64_t> value = Operand(number);
  if (!value || !std::isfinite(shift_amount)) return Error::kNum;
  const double shift = std::trunc(shift_amount);
  if (std::fabs(shift) > 53) return Error::kNum;
  const int bits = static_cast<int>(shift);
  if (bits < 0) return static_cast<double>(*value >> -bits);
  const double result = std::ldexp(static_cast<double>(*value), bits);
  if (result >= kLimit) return Error::kNum;
  return result;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/bitand-function
NumberOrError BitAnd(double number1, double number2) {
  return Bitwise(number1, number2, [](std::uint64_t a, std::uint64_t b) { return a & b; });
}

// https://support.microsoft.com/en-us/excel/bitor-function
NumberOrError BitOr(double number1, double number2) {
  return Bitwise(number1, number2, [](std::uint64_t a, std::uint64_t b) { return a | b; });
}

// https://support.microsoft.com/en-us/excel/bitxor-function
NumberOrError BitXor(double number1, double number2) {
  return Bitwise(number1, number2, [](std::uint64_t a, std::uint64_t b) { return a ^ b; });
}

// https://support.microsoft.com/en-us/excel/bitlshift-function
NumberOrError BitLShift(double number, double shift_amount) {
  return Shift(number, shift_amount);
}

// https://support.microsoft.com/en-us/excel/bitrshift-function
NumberOrError BitRShift(double number, double shift_amount) {
  return Shift(number, -shift_amount);
}

// https://support.microsoft.com/en-us/excel/delta-function
double Delta(double number1, double number2) { return number1 == number2 ? 1 : 0; }

// https://support.microsoft.com/en-us/excel/gestep-function
double GeStep(double number, double step) { return number >= step ? 1 : 0; }

}  // namespace corvatel::engine
