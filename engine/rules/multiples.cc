#include "engine/rules/multiples.h"

#include <cmath>

#include "engine/rules/rounding.h"

namespace corvatel::engine {

// https://support.microsoft.com/en-us/excel/mround-function
NumberOrError Mround(double number, double multiple) {
  if (multiple == 0 || number == 0) return 0.0;
  if ((number < 0) != (multiple < 0)) return Error::kNum;
  const double quotient = number / multiple;
  if (!std::isfinite(quotient)) return number;  // a multiple too small to matter
  const double result = Round(quotient, 0) * multiple;
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// https://support.microsoft.com/en-us/excel/quotient-function
NumberOrError Quotient(double numerator, double denominator) {
  if (denominator == 0) return Error::kDiv0;
  const double result = std::trunc(numerator / denominator);
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// https://support.microsoft.com/en-us/excel/even-function
double Even(double number) {
  const double up = std::ceil(std::fabs(number) / 2) * 2;
  return number < 0 ? -up : up;
}

// https://support.microsoft.com/en-us/excel/odd-function
double Odd(double number) {
  double up = std::ceil(std::fabs(number));
  if (std::fmod(up, 2) == 0) up += 1;
  return number < 0 ? -up : up;
}

}  // namespace corvatel::engine
