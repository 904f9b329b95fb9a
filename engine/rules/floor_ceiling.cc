#include "engine/rules/floor_ceiling.h"

#include <cmath>

#include "engine/rules/fifteen_digits.h"

namespace corvatel::engine {

namespace {

enum class Toward { kMinusInfinity, kPlusInfinity };

// The multiple of significance that number / significance rounds to, that quotient taken to
// 15 significant digits. REQUIRES: significance != 0.
NumberOrError Multiple(double number, double significance, Toward toward) {
  const double quotient = number / significance;
  if (!std::isfinite(quotient)) return Error::kNum;
  const double q = ToFifteenDigits(quotient);
  const double whole = toward == Toward::kMinusInfinity ? std::floor(q) : std::ceil(q);
  const double result = whole * significance;
  if (!std::isfinite(result)) return Error::kNum;
  return result == 0 ? 0.0 : result;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/floor-function
NumberOrError Floor(double number, double significance) {
  if (number > 0 && significance < 0) return Error::kNum;
  if (significance == 0) return number == 0 ? NumberOrError(0.0) : Error::kDiv0;
  return Multiple(number, significance, Toward::kMinusInfinity);
}

// https://support.microsoft.com/en-us/excel/ceiling-function
NumberOrError Ceiling(double number, double significance) {
  if (number > 0 && significance < 0) return Error::kNum;
  if (significance == 0) return 0.0;
  return Multiple(number, significance, Toward::kPlusInfinity);
}

// https://support.microsoft.com/en-us/excel/floor-math-function
NumberOrError FloorMath(double number, double significance, double mode) {
  if (significance == 0) return 0.0;
  const bool toward_zero = number < 0 && mode != 0;
  return Multiple(number, std::fabs(significance),
                  toward_zero ? Toward::kPlusInfinity : Toward::kMinusInfinity);
}

// https://support.microsoft.com/en-us/excel/ceiling-math-function
NumberOrError CeilingMath(double number, double significance, double mode) {
  if (significance == 0) return 0.0;
  const bool away_from_zero = number < 0 && mode != 0;
  return Multiple(number, std::fabs(significance),
                  away_from_zero ? Toward::kMinusInfinity : Toward::kPlusInfinity);
}

// https://support.microsoft.com/en-us/excel/floor-precise-function
NumberOrError FloorPrecise(double number, double significance) {
  if (significance == 0) return 0.0;
  return Multiple(number, std::fabs(significance), Toward::kMinusInfinity);
}

// https://support.microsoft.com/en-us/excel/ceiling-precise-function and
// https://support.microsoft.com/en-us/excel/iso-ceiling-function
NumberOrError CeilingPrecise(double number, double significance) {
  if (significance == 0) return 0.0;
  return Multiple(number, std::fabs(significance), Toward::kPlusInfinity);
}

}  // namespace corvatel::engine
