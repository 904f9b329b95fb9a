// What special_functions.cc shares with distributions.cc: the Poisson and binomial terms
// computed without cancellation, and the search that inverts a distribution.
#ifndef CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_INTERNAL_H_
#define CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_INTERNAL_H_

#include <cmath>
#include <limits>

namespace corvatel::engine {

// m^k e^-m / Gamma(k + 1), by Loader's saddle-point form for large k.
// REQUIRES: k >= 0, m >= 0.
double PoissonTerm(double k, double m);
// C(n, k) p^k (1 - p)^(n - k), likewise. REQUIRES: 0 <= k <= n, 0 <= p <= 1.
double BinomialTerm(double k, double n, double p);

// The root of g, an increasing function on (lo, hi) whose derivative is `slope`, by
// Newton's method from x, kept inside the bracket that the signs of g narrow; a step that
// would leave it halves the bracket instead (geometrically on a positive one, so that roots
// near zero are found to full relative precision).
template <typename G, typename Slope>
double InvertIncreasing(G g, Slope slope, double lo, double hi, double x) {
  for (int i = 0; i < 400; ++i) {
    const double value = g(x);
    if (value == 0) return x;
    (value < 0 ? lo : hi) = x;
    double next = x - value / slope(x);
    if (!(next > lo && next < hi)) {
      if (!std::isfinite(hi))
        next = 2 * x;
      else if (lo > 0)
        next = std::sqrt(lo * hi);
      else if (lo == 0)
        next = hi / 16;
      else
        next = 0.5 * (lo + hi);
      if (!(next > lo && next < hi)) return x;
    }
    if (std::fabs(next - x) <= 4 * std::numeric_limits<double>::epsilon() * std::fabs(x))
      return next;
    x = next;
  }
  return x;
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_SPECIAL_FUNCTIONS_INTERNAL_H_
