#include "engine/rules/sine.h"

#include <cmath>

namespace corvatel::engine {

#if defined(__MINGW32__)
namespace {

// pi/2 in three parts of 33 bits and the rest, so that k times each part is exact for the k a
// reduction below 2^20 needs (fdlibm's constants).
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_3 = 2.02226624871116645580e-21;
constexpr double kPio2_3t = 8.47842766036889956997e-32;

// x = k * pi/2 + r with |r| <= pi/4; false when x is too large to reduce so.
bool Reduce(double x, long& k, double& r) {
  if (!(std::fabs(x) < 1e6)) return false;
  const double n = std::nearbyint(x * 0.63661977236758134308);
  k = static_cast<long>(n);
  r = ((x - n * kPio2_1) - n * kPio2_2) - n * kPio2_3 - n * kPio2_3t;
  return true;
}

}  // namespace

double Sine(double x) {
  long k;
  double r;
  if (!Reduce(x, k, r)) return std::sin(x);
  switch (k & 3) {
    case 0:
      return std::sin(r);
    case 1:
      return std::cos(r);
    case 2:
      return -std::sin(r);
    default:
      return -std::cos(r);
  }
}

double Cosine(double x) {
  long k;
  double r;
  if (!Reduce(x, k, r)) return std::cos(x);
  switch (k & 3) {
    case 0:
      return std::cos(r);
    case 1:
      return -std::sin(r);
    case 2:
      return -std::cos(r);
    default:
      return std::sin(r);
  }
}

double Tangent(double x) {
  long k;
  double r;
  if (!Reduce(x, k, r)) return std::tan(x);
  return (k & 1) ? -1 / std::tan(r) : std::tan(r);
}

std::complex<double> Sine(std::complex<double> z) {
  return {Sine(z.real()) * std::cosh(z.imag()), Cosine(z.real()) * std::sinh(z.imag())};
}

std::complex<double> Cosine(std::complex<double> z) {
  return {Cosine(z.real()) * std::cosh(z.imag()), -Sine(z.real()) * std::sinh(z.imag())};
}

std::complex<double> Tangent(std::complex<double> z) { return Sine(z) / Cosine(z); }

#else

double Sine(double x) { return std::sin(x); }
double Cosine(double x) { return std::cos(x); }
double Tangent(double x) { return std::tan(x); }
std::complex<double> Sine(std::complex<double> z) { return std::sin(z); }
std::complex<double> Cosine(std::complex<double> z) { return std::cos(z); }
std::complex<double> Tangent(std::complex<double> z) { return std::tan(z); }

#endif

}  // namespace corvatel::engine
