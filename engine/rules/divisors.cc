#include "engine/rules/divisors.h"

#include <cmath>
#include <cstdint>
#include <numeric>

namespace corvatel::engine {

namespace {

constexpr double kTwoTo53 = 9007199254740992.0;

// A number below 0 is refused before it is truncated (GCD(-0.5, 1) is #NUM!).
bool Whole(double& n) {
  if (n < 0) return false;
  n = std::trunc(n);
  return n < kTwoTo53;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/gcd-function
NumberOrError Gcd(std::span<const double> numbers) {
  std::uint64_t g = 0;
  for (double n : numbers) {
    if (!Whole(n)) return Error::kNum;
    g = std::gcd(g, static_cast<std::uint64_t>(n));
  }
  return static_cast<double>(g);
}

// https://support.microsoft.com/en-us/excel/lcm-function
NumberOrError Lcm(std::span<const double> numbers) {
  double l = 1;
  bool zero = false;
  for (double n : numbers) {
    if (!Whole(n)) return Error::kNum;
    if (n == 0) zero = true;
  }
  if (zero) return 0.0;
  for (double n : numbers) {
    const auto a = static_cast<std::uint64_t>(l), b = static_cast<std::uint64_t>(std::trunc(n));
    l = static_cast<double>(a / std::gcd(a, b)) * static_cast<double>(b);
    if (!(l < kTwoTo53)) return Error::kNum;
  }
  return l;
}

}  // namespace corvatel::engine
