#include "engine/rules/combinatorics.h"

#include <cmath>

namespace corvatel::engine {

namespace {

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// C(n, k) for integers 0 <= k <= n, as a product that stays exact while it can.
double Choose(double n, double k) {
  if (k > n - k) k = n - k;
  double result = 1;
  for (double i = 1; i <= k; ++i) {
    result *= (n - k + i) / i;
    if (!std::isfinite(result)) return result;
  }
  return std::round(result) == result || result > 9007199254740992.0 ? result : std::round(result);
}

}  // namespace

// https://support.microsoft.com/en-us/excel/combin-function
NumberOrError Combin(double number, double number_chosen) {
  const double n = std::trunc(number), k = std::trunc(number_chosen);
  if (!(n >= 0) || !(k >= 0) || k > n) return Error::kNum;
  return Finite(Choose(n, k));
}

// https://support.microsoft.com/en-us/excel/combina-function
NumberOrError Combina(double number, double number_chosen) {
  const double n = std::trunc(number), k = std::trunc(number_chosen);
  if (!(n >= 0) || !(k >= 0)) return Error::kNum;
  if (k == 0) return 1.0;
  if (n == 0) return Error::kNum;
  return Finite(Choose(n + k - 1, k));
}

// https://support.microsoft.com/en-us/excel/permut-function
NumberOrError Permut(double number, double number_chosen) {
  const double n = std::trunc(number), k = std::trunc(number_chosen);
  if (!(n > 0) || !(k >= 0) || k > n) return Error::kNum;
  double result = 1;
  for (double i = n - k + 1; i <= n && std::isfinite(result); ++i) result *= i;
  return Finite(result);
}

// https://support.microsoft.com/en-us/excel/permutationa-function
NumberOrError Permutationa(double number, double number_chosen) {
  const double n = std::trunc(number), k = std::trunc(number_chosen);
  if (!(n >= 0) || !(k >= 0)) return Error::kNum;
  return Finite(std::pow(n, k));
}

// https://support.microsoft.com/en-us/excel/fact-function
NumberOrError Fact(double number) {
  const double n = std::trunc(number);
  if (!(n >= 0)) return Error::kNum;
  double result = 1;
  for (double i = 2; i <= n && std::isfinite(result); ++i) result *= i;
  return Finite(result);
}

// https://support.microsoft.com/en-us/excel/factdouble-function
NumberOrError FactDouble(double number) {
  const double n = std::trunc(number);
  if (!(n >= 0)) return Error::kNum;
  double result = 1;
  for (double i = n; i > 1 && std::isfinite(result); i -= 2) result *= i;
  return Finite(result);
}

// https://support.microsoft.com/en-us/excel/multinomial-function
NumberOrError Multinomial(std::span<const double> numbers) {
  // The product of C(a + b, b), C(a + b + c, c), ... as the parts are added one by one.
  double total = 0, result = 1;
  for (double number : numbers) {
    const double part = std::trunc(number);
    if (!(part >= 0)) return Error::kNum;
    total += part;
    result *= Choose(total, part);
    if (!std::isfinite(result)) return Error::kNum;
  }
  return result;
}

}  // namespace corvatel::engine
