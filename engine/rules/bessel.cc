#include "engine/rules/bessel.h"

#include <cmath>
#include <stdexcept>

namespace corvatel::engine {
namespace {

// The value, or #NUM! where the library refuses the argument or the result is not finite.
template <typename F>
NumberOrError Evaluate(F f) {
  try {
    const double result = f();
    if (!std::isfinite(result)) return Error::kNum;
    return result;
  } catch (const std::exception&) {
    return Error::kNum;
  }
}

// I_n and J_n of a negative x: (-1)^n times the value at -x (the library takes x >= 0 only).
template <typename F>
NumberOrError FirstKind(double x, double n, F f) {
  if (!std::isfinite(x) || !std::isfinite(n)) return Error::kNum;
  n = std::trunc(n);
  if (n < 0) return Error::kNum;
  const double sign = x < 0 && std::fmod(n, 2) == 1 ? -1 : 1;
  return Evaluate([&] { return sign * f(n, std::fabs(x)); });
}

template <typename F>
NumberOrError SecondKind(double x, double n, F f) {
  if (!std::isfinite(x) || !std::isfinite(n)) return Error::kNum;
  n = std::trunc(n);
  if (n < 0 || x <= 0) return Error::kNum;
  return Evaluate([&] { return f(n, x); });
}

}  // namespace

// https://support.microsoft.com/en-us/excel/besseli-function
NumberOrError BesselI(double x, double n) {
  return FirstKind(x, n, [](double nu, double t) { return std::cyl_bessel_i(nu, t); });
}

// https://support.microsoft.com/en-us/excel/besselj-function
NumberOrError BesselJ(double x, double n) {
  return FirstKind(x, n, [](double nu, double t) { return std::cyl_bessel_j(nu, t); });
}

// https://support.microsoft.com/en-us/excel/besselk-function
NumberOrError BesselK(double x, double n) {
  return SecondKind(x, n, [](double nu, double t) { return std::cyl_bessel_k(nu, t); });
}

// https://support.microsoft.com/en-us/excel/bessely-function
NumberOrError BesselY(double x, double n) {
  return SecondKind(x, n, [](double nu, double t) { return std::cyl_neumann(nu, t); });
}

}  // namespace corvatel::engine
