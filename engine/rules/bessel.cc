#include "engine/rules/bessel.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/rules/sine.h"

namespace corvatel::engine {
namespace {

// Excel's Bessel functions are the classic approximations of Numerical Recipes (Press et al.,
// 2nd ed., 6.5 and 6.6): rational functions for J0, J1, Y0 and Y1 below 8 and their Hankel
// asymptotic forms above, Abramowitz and Stegun's polynomials 9.8.1-9.8.8 for I0, I1, K0 and
// K1, and for higher orders the upward recurrence (K, Y; J beyond the order) or Miller's
// downward one (I; J up to the order). Their constants are kept as Excel has them: 2/pi is
// 0.636619772 (BESSELY(1E-10,1) is -6366197720).
constexpr double kTwoOverPi = 0.636619772;
// How far above the order Miller's recurrence starts, as sqrt(k * n).
constexpr double kMillerJ = 40, kMillerI = 200;
constexpr double kRescale = 1e10;

// c[0] + c[1] y + c[2] y^2 + ...
double Poly(double y, std::initializer_list<double> c) {
  double r = 0;
  const double* b = c.begin();
  for (int i = (int)c.size() - 1; i >= 0; --i) r = r * y + b[i];
  return r;
}

double J0(double x) {
  double ax = std::fabs(x);
  if (ax < 8) {
    double y = x * x;
    return Poly(y, {57568490574.0, -13362590354.0, 651619640.7, -11214424.18, 77392.33017,
                    -184.9052456}) /
           Poly(y, {57568490411.0, 1029532985.0, 9494680.718, 59272.64853, 267.8532712, 1.0});
  }
  double z = 8 / ax, y = z * z, xx = ax - 0.785398164;
  double p = Poly(y, {1.0, -0.1098628627e-2, 0.2734510407e-4, -0.2073370639e-5, 0.2093887211e-6});
  double q = Poly(
      y, {-0.1562499995e-1, 0.1430488765e-3, -0.6911147651e-5, 0.7621095161e-6, -0.934935152e-7});
  return std::sqrt(kTwoOverPi / ax) * (Cosine(xx) * p - z * Sine(xx) * q);
}

double J1(double x) {
  double ax = std::fabs(x);
  if (ax < 8) {
    double y = x * x;
    return x *
           Poly(y, {72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.48260,
                    -30.16036606}) /
           Poly(y, {144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0});
  }
  double z = 8 / ax, y = z * z, xx = ax - 2.356194491;
  double p = Poly(y, {1.0, 0.183105e-2, -0.3516396496e-4, 0.2457520174e-5, -0.240337019e-6});
  double q =
      Poly(y, {0.04687499995, -0.2002690873e-3, 0.8449199096e-5, -0.88228987e-6, 0.105787412e-6});
  double ans = std::sqrt(kTwoOverPi / ax) * (Cosine(xx) * p - z * Sine(xx) * q);
  return x < 0 ? -ans : ans;
}

double Y0(double x) {
  if (x < 8) {
    double y = x * x;
    return Poly(y, {-2957821389.0, 7062834065.0, -512359803.6, 10879881.29, -86327.92757,
                    228.4622733}) /
               Poly(y, {40076544269.0, 745249964.8, 7189466.438, 47447.26470, 226.1030244, 1.0}) +
           kTwoOverPi * J0(x) * std::log(x);
  }
  double z = 8 / x, y = z * z, xx = x - 0.785398164;
  double p = Poly(y, {1.0, -0.1098628627e-2, 0.2734510407e-4, -0.2073370639e-5, 0.2093887211e-6});
  double q = Poly(
      y, {-0.1562499995e-1, 0.1430488765e-3, -0.6911147651e-5, 0.7621095161e-6, -0.934935152e-7});
  return std::sqrt(kTwoOverPi / x) * (Sine(xx) * p + z * Cosine(xx) * q);
}

double Y1(double x) {
  if (x < 8) {
    double y = x * x;
    return x *
               Poly(y, {-0.4900604943e13, 0.1275274390e13, -0.5153438139e11, 0.7349264551e9,
                        -0.4237922726e7, 0.8511937935e4}) /
               Poly(y, {0.2499580570e14, 0.4244419664e12, 0.3733650367e10, 0.2245904002e8,
                        0.1020426050e6, 0.3549632885e3, 1.0}) +
           kTwoOverPi * (J1(x) * std::log(x) - 1 / x);
  }
  double z = 8 / x, y = z * z, xx = x - 2.356194491;
  double p = Poly(y, {1.0, 0.183105e-2, -0.3516396496e-4, 0.2457520174e-5, -0.240337019e-6});
  double q =
      Poly(y, {0.04687499995, -0.2002690873e-3, 0.8449199096e-5, -0.88228987e-6, 0.105787412e-6});
  return std::sqrt(kTwoOverPi / x) * (Sine(xx) * p + z * Cosine(xx) * q);
}

double I0(double x) {
  double ax = std::fabs(x);
  if (ax < 3.75) {
    double y = (x / 3.75) * (x / 3.75);
    return Poly(y, {1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.360768e-1, 0.45813e-2});
  }
  double y = 3.75 / ax;
  return std::exp(ax) / std::sqrt(ax) *
         Poly(y, {0.39894228, 0.1328592e-1, 0.225319e-2, -0.157565e-2, 0.916281e-2, -0.2057706e-1,
                  0.2635537e-1, -0.1647633e-1, 0.392377e-2});
}

double I1(double x) {
  double ax = std::fabs(x), ans;
  if (ax < 3.75) {
    double y = (x / 3.75) * (x / 3.75);
    ans = ax *
          Poly(y, {0.5, 0.87890594, 0.51498869, 0.15084934, 0.2658733e-1, 0.301532e-2, 0.32411e-3});
  } else {
    double y = 3.75 / ax;
    ans = std::exp(ax) / std::sqrt(ax) *
          Poly(y, {0.39894228, -0.3988024e-1, -0.362018e-2, 0.163801e-2, -0.1031555e-1,
                   0.2282967e-1, -0.2895312e-1, 0.1787654e-1, -0.420059e-2});
  }
  return x < 0 ? -ans : ans;
}

double K0(double x) {
  if (x <= 2) {
    double y = x * x / 4;
    return -std::log(x / 2) * I0(x) + Poly(y, {-0.57721566, 0.42278420, 0.23069756, 0.3488590e-1,
                                               0.262698e-2, 0.10750e-3, 0.74e-5});
  }
  double y = 2 / x;
  return std::exp(-x) / std::sqrt(x) *
         Poly(y, {1.25331414, -0.7832358e-1, 0.2189568e-1, -0.1062446e-1, 0.587872e-2, -0.251540e-2,
                  0.53208e-3});
}

double K1(double x) {
  if (x <= 2) {
    double y = x * x / 4;
    return std::log(x / 2) * I1(x) + (1 / x) * Poly(y, {1.0, 0.15443144, -0.67278579, -0.18156897,
                                                        -0.1919402e-1, -0.110404e-2, -0.4686e-4});
  }
  double y = 2 / x;
  return std::exp(-x) / std::sqrt(x) *
         Poly(y, {1.25331414, 0.23498619, -0.3655620e-1, 0.1504268e-1, -0.780353e-2, 0.325614e-2,
                  -0.68245e-3});
}

double Jn(int n, double x) {
  if (n == 0) return J0(x);
  if (n == 1) return J1(x);
  double ax = std::fabs(x), ans;
  if (ax == 0) return 0;
  double tox = 2 / ax;
  if (ax > n) {
    double bjm = J0(ax), bj = J1(ax);
    for (int j = 1; j < n; ++j) {
      double bjp = j * tox * bj - bjm;
      bjm = bj, bj = bjp;
    }
    ans = bj;
  } else {
    int m = 2 * ((n + (int)std::sqrt(kMillerJ * n)) / 2);
    bool jsum = false;
    double bjp = 0, sum = 0, bj = 1;
    ans = 0;
    for (int j = m; j > 0; --j) {
      double bjm = j * tox * bj - bjp;
      bjp = bj, bj = bjm;
      if (std::fabs(bj) > kRescale)
        bj /= kRescale, bjp /= kRescale, ans /= kRescale, sum /= kRescale;
      if (jsum) sum += bj;
      jsum = !jsum;
      if (j == n) ans = bjp;
    }
    sum = 2 * sum - bj;
    ans /= sum;
  }
  return x < 0 && (n & 1) ? -ans : ans;
}

double Yn(int n, double x) {
  if (n == 0) return Y0(x);
  if (n == 1) return Y1(x);
  double tox = 2 / x, by = Y1(x), bym = Y0(x);
  for (int j = 1; j < n; ++j) {
    double byp = j * tox * by - bym;
    bym = by, by = byp;
    if (!std::isfinite(by)) break;
  }
  return by;
}

double Kn(int n, double x) {
  if (n == 0) return K0(x);
  if (n == 1) return K1(x);
  double tox = 2 / x, bkm = K0(x), bk = K1(x);
  for (int j = 1; j < n; ++j) {
    double bkp = bkm + j * tox * bk;
    bkm = bk, bk = bkp;
    if (!std::isfinite(bk)) break;
  }
  return bk;
}

double In(int n, double x) {
  if (n == 0) return I0(x);
  if (n == 1) return I1(x);
  if (x == 0) return 0;
  double tox = 2 / std::fabs(x), bip = 0, ans = 0, bi = 1;
  for (int j = 2 * (n + (int)std::sqrt(kMillerI * n)); j > 0; --j) {
    double bim = bip + j * tox * bi;
    bip = bi, bi = bim;
    if (std::fabs(bi) > kRescale) ans /= kRescale, bi /= kRescale, bip /= kRescale;
    if (j == n) ans = bip;
  }
  ans *= I0(x) / bi;
  return x < 0 && (n & 1) ? -ans : ans;
}

// The value, or #NUM! for an order below 0 or a result beyond a double's range.
template <double (*F)(int, double)>
NumberOrError Evaluate(double x, double n, bool positive_x) {
  if (!std::isfinite(x) || !std::isfinite(n)) return Error::kNum;
  n = std::trunc(n);
  if (n < 0 || (positive_x && x <= 0)) return Error::kNum;
  const double result = F(static_cast<int>(std::min(n, 2e9)), x);
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/besseli-function
NumberOrError BesselI(double x, double n) { return Evaluate<In>(x, n, false); }

// https://support.microsoft.com/en-us/excel/besselj-function
NumberOrError BesselJ(double x, double n) { return Evaluate<Jn>(x, n, false); }

// https://support.microsoft.com/en-us/excel/besselk-function
NumberOrError BesselK(double x, double n) { return Evaluate<Kn>(x, n, true); }

// https://support.microsoft.com/en-us/excel/bessely-function
NumberOrError BesselY(double x, double n) { return Evaluate<Yn>(x, n, true); }

bool BesselJReproducesExcel(double x, double n) {
  n = std::trunc(n);
  const double ax = std::fabs(x);
  return !(ax >= 8 && (n == 1 || (n >= 2 && ax > n)));
}

}  // namespace corvatel::engine
