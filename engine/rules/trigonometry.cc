#include "engine/rules/trigonometry.h"

#include <cmath>
#include <numbers>

#include "engine/rules/sine.h"

namespace corvatel::engine {

namespace {

constexpr double kLargestAngle = 134217728;  // 2^27

bool TooLarge(double number) { return !(std::fabs(number) < kLargestAngle); }

}  // namespace

// https://support.microsoft.com/en-us/excel/cot-function
NumberOrError Cot(double number) {
  if (TooLarge(number)) return Error::kNum;
  if (number == 0) return Error::kDiv0;
  return Cosine(number) / Sine(number);  // as Excel's results near pi/2 follow
}

// https://support.microsoft.com/en-us/excel/csc-function
NumberOrError Csc(double number) {
  if (TooLarge(number)) return Error::kNum;
  if (number == 0) return Error::kDiv0;
  return 1 / Sine(number);
}

// https://support.microsoft.com/en-us/excel/sec-function
NumberOrError Sec(double number) {
  if (TooLarge(number)) return Error::kNum;
  return 1 / Cosine(number);
}

// https://support.microsoft.com/en-us/excel/coth-function
NumberOrError Coth(double number) {
  if (number == 0) return Error::kDiv0;
  return 1 / std::tanh(number);
}

// https://support.microsoft.com/en-us/excel/csch-function
NumberOrError Csch(double number) {
  if (number == 0) return Error::kDiv0;
  return 1 / std::sinh(number);
}

// https://support.microsoft.com/en-us/excel/sech-function
NumberOrError Sech(double number) { return 1 / std::cosh(number); }

// https://support.microsoft.com/en-us/excel/acot-function
// Beyond 1 in size as atan(1 / number), which keeps the digits of a small result.
double Acot(double number) {
  if (std::fabs(number) <= 1) return std::numbers::pi / 2 - std::atan(number);
  const double a = std::atan(1 / number);
  return number > 0 ? a : std::numbers::pi + a;
}

// https://support.microsoft.com/en-us/excel/acoth-function
NumberOrError Acoth(double number) {
  if (!(std::fabs(number) > 1)) return Error::kNum;
  return std::atanh(1 / number);  // which keeps the digits of a small result
}

}  // namespace corvatel::engine
