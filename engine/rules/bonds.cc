#include "engine/rules/bonds.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/rules/day_count.h"

namespace corvatel::engine {

namespace {

bool Valid(double serial, DateSystem system) {
  return serial >= 0 && serial < MaxSerial(system) + 1;
}

struct Terms {
  int frequency, basis;
};

// The dates valid (and truncated), the frequency 1, 2 or 4 and the basis 0..4.
std::optional<Terms> Check(std::initializer_list<double*> dates, double frequency, double basis,
                           DateSystem system) {
  for (double* d : dates) {
    if (!Valid(*d, system)) return std::nullopt;
    *d = std::floor(*d);
  }
  const std::optional<int> b = DayCountBasis(basis);
  const double f = std::trunc(frequency);
  if (!b || !(f == 1 || f == 2 || f == 4)) return std::nullopt;
  return Terms{static_cast<int>(f), *b};
}

// The length in days of the (quasi-)coupon period from `start` to `end` as COUPDAYS counts it.
double PeriodDays(double start, double end, const Terms& t) {
  if (t.basis == 1) return end - start;
  return (t.basis == 3 ? 365.0 : 360.0) / t.frequency;
}

// A price as payments discounted over whole and fractional coupon periods, less the interest
// accrued at the settlement: sum of amount / (1 + yld/frequency)^periods - accrued.
struct Payments {
  struct Payment {
    double amount, periods;
  };
  std::vector<Payment> payments;
  double accrued = 0;

  double At(double yld, int frequency) const {
    const double v = 1 + yld / frequency;
    double sum = 0;
    for (const Payment& p : payments) sum += p.amount / std::pow(v, p.periods);
    return sum - accrued;
  }
  // d At / d yld.
  double Slope(double yld, int frequency) const {
    const double v = 1 + yld / frequency;
    double sum = 0;
    for (const Payment& p : payments)
      sum -= p.periods * p.amount / std::pow(v, p.periods + 1) / frequency;
    return sum;
  }
};

// The yield at which `payments` give `price`. The price falls as the yield rises (on yields
// above -frequency, for positive payments): the root is bracketed, then found by Newton's
// steps, a step leaving the bracket replaced by bisection.
NumberOrError SolveYield(const Payments& payments, double price, int frequency) {
  const auto excess = [&](double y) { return payments.At(y, frequency) - price; };
  double lo = 0, hi = 1;
  if (excess(0) < 0) {
    hi = 0;
    lo = -frequency / 2.0;
    for (int i = 0; excess(lo) < 0; ++i) {
      if (i == 60) return Error::kNum;
      hi = lo;
      lo = (lo - frequency) / 2;
    }
  } else {
    for (int i = 0; excess(hi) > 0; ++i) {
      if (i == 40) return Error::kNum;
      lo = hi;
      hi *= 2;
    }
  }
  double y = (lo + hi) / 2;
  for (int i = 0; i < 300; ++i) {
    const double e = excess(y);
    if (e == 0) return y;
    (e > 0 ? lo : hi) = y;
    const double slope = payments.Slope(y, frequency);
    double next = slope != 0 ? y - e / slope : (lo + hi) / 2;
    if (!(next > lo && next < hi)) next = (lo + hi) / 2;
    if (std::abs(next - y) <= 1e-15 * std::abs(y) || next == lo || next == hi) return next;
    y = next;
  }
  return y;
}

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

// PRICE's coupon period of the settlement: the days in it (E), those from its start to the
// settlement (A), those left to the next coupon (DSC = E - A, Excel's count also on basis 2)
// and the coupons left (N).
struct Period {
  double e, a, dsc;
  int n;
};

std::optional<Period> SettlementPeriod(double settlement, double maturity, const Terms& t,
                                       DateSystem system) {
  const NumberOrError pcd = CoupPcd(settlement, maturity, t.frequency, t.basis, system);
  const NumberOrError ncd = CoupNcd(settlement, maturity, t.frequency, t.basis, system);
  const NumberOrError n = CoupNum(settlement, maturity, t.frequency, t.basis, system);
  if (!pcd.ok() || !ncd.ok() || !n.ok()) return std::nullopt;
  const double e = PeriodDays(pcd.number(), ncd.number(), t);
  const double a = BasisDays(pcd.number(), settlement, t.basis, system);
  return Period{e, a, e - a, static_cast<int>(n.number())};
}

// PRICE's payments with more than one coupon left: the coupons and the redemption.
Payments BondPayments(const Period& p, double rate, double redemption, int frequency) {
  const double coupon = 100 * rate / frequency;
  const double t = p.dsc / p.e;
  Payments result;
  for (int k = 1; k <= p.n; ++k) result.payments.push_back({coupon, k - 1 + t});
  result.payments.push_back({redemption, p.n - 1 + t});
  result.accrued = coupon * p.a / p.e;
  return result;
}

// ODDFPRICE's dates checked and its payments, by the page's formula for a short or a long odd
// first period.
struct OddFirst {
  Terms terms;
  Payments payments;
  bool long_period_settled_after_whole = false;
  bool off_schedule = false;
};

std::optional<OddFirst> OddFirstPayments(double settlement, double maturity, double issue,
                                         double first_coupon, double rate, double redemption,
                                         double frequency, double basis, DateSystem system) {
  const std::optional<Terms> terms =
      Check({&settlement, &maturity, &issue, &first_coupon}, frequency, basis, system);
  if (!terms || !(maturity > first_coupon && first_coupon > settlement && settlement > issue))
    return std::nullopt;
  const int f = terms->frequency, b = terms->basis;
  OddFirst odd{*terms, {}};
  // The coupons from the first to the maturity, the first included.
  int coupons = 1;
  for (;; ++coupons) {
    const std::optional<double> date = CouponDate(maturity, 1 - coupons, f, system);
    if (!date) return std::nullopt;
    if (*date <= first_coupon) {
      odd.off_schedule = *date != first_coupon;
      break;
    }
  }
  const auto quasi = [&](int k) { return CouponDate(first_coupon, k, f, system); };
  const std::optional<double> before_first = quasi(-1);
  if (!before_first) return std::nullopt;
  const double coupon = 100 * rate / f;
  Payments& pay = odd.payments;
  if (issue >= *before_first) {
    // Short: E, the first coupon's period; A, issue to settlement; DSC, settlement to the
    // first coupon; DFC, issue to the first coupon.
    const double e = PeriodDays(*before_first, first_coupon, *terms);
    const double t = BasisDays(settlement, first_coupon, b, system) / e;
    pay.payments.push_back({coupon * BasisDays(issue, first_coupon, b, system) / e, t});
    for (int k = 2; k <= coupons; ++k) pay.payments.push_back({coupon, k - 1 + t});
    pay.payments.push_back({redemption, coupons - 1 + t});
    pay.accrued = coupon * BasisDays(issue, settlement, b, system) / e;
    return odd;
  }
  // Long: the NC quasi-coupon periods back from the first coupon that cover the issue; each
  // counts its days from the issue (DC) and to the settlement (A) over its normal length (NL);
  // a whole one counts as one period.
  int nc = 1;
  for (;; ++nc) {
    const std::optional<double> start = quasi(-nc);
    if (!start) return std::nullopt;
    if (*start <= issue) break;
  }
  double dc = 0, accrued = 0, dsc = 0, e = 0;
  int nq = 0;
  for (int i = nc; i >= 1; --i) {
    const double start = *quasi(-i), end = *quasi(1 - i);
    const double nl = PeriodDays(start, end, *terms);
    const bool whole = start >= issue;
    const double from = whole ? start : issue;
    dc += whole ? 1 : BasisDays(from, end, b, system) / nl;
    if (settlement > from) {
      const bool elapsed = settlement >= end;
      if (whole && elapsed) {
        accrued += 1;
        if (b == 2 || b == 3) odd.long_period_settled_after_whole = true;
      } else {
        accrued += BasisDays(from, elapsed ? end : settlement, b, system) / nl;
      }
    }
    if (settlement >= start && settlement < end) {
      e = nl;
      dsc = BasisDays(settlement, end, b, system);
      nq = i - 1;  // the whole quasi-coupon periods after the settlement's
    }
  }
  const double t = nq + dsc / e;
  const int n = coupons - 1;
  pay.payments.push_back({coupon * dc, t});
  for (int k = 1; k <= n; ++k) pay.payments.push_back({coupon, k + t});
  pay.payments.push_back({redemption, n + t});
  pay.accrued = coupon * accrued;
  return odd;
}

// ODDLPRICE's sums over the quasi-coupon periods from the last interest date that cover the
// maturity, each over its normal length: days counted (DC), accrued to the settlement (A) and
// from the settlement on (DSC).
struct OddLast {
  int frequency;
  double dc = 0, accrued = 0, dsc = 0;
};

std::optional<OddLast> OddLastSums(double settlement, double maturity, double last_interest,
                                   double frequency, double basis, DateSystem system) {
  const std::optional<Terms> terms =
      Check({&settlement, &maturity, &last_interest}, frequency, basis, system);
  if (!terms || !(maturity > settlement && settlement > last_interest)) return std::nullopt;
  const int f = terms->frequency, b = terms->basis;
  OddLast sums{f};
  for (int i = 1;; ++i) {
    const std::optional<double> start = CouponDate(last_interest, i - 1, f, system);
    const std::optional<double> next = CouponDate(last_interest, i, f, system);
    if (!start || !next) return std::nullopt;
    const double nl = (b == 0 || b == 4) ? 360.0 / f : *next - *start;
    const double end = std::min(*next, maturity);
    sums.dc += BasisDays(*start, end, b, system) / nl;
    if (settlement > *start)
      sums.accrued += BasisDays(*start, std::min(settlement, end), b, system) / nl;
    if (settlement < end) sums.dsc += BasisDays(std::max(settlement, *start), end, b, system) / nl;
    if (*next >= maturity) break;
  }
  return sums;
}

}  // namespace

// https://support.microsoft.com/en-us/excel/price-function
NumberOrError Price(double settlement, double maturity, double rate, double yld, double redemption,
                    double frequency, double basis, DateSystem system) {
  const std::optional<Terms> t = Check({&settlement, &maturity}, frequency, basis, system);
  if (!t || settlement >= maturity || rate < 0 || yld < 0 || redemption <= 0) return Error::kNum;
  const std::optional<Period> p = SettlementPeriod(settlement, maturity, *t, system);
  if (!p) return Error::kNum;
  if (p->n == 1) {
    const double coupon = 100 * rate / t->frequency;
    return Finite((redemption + coupon) / (1 + p->dsc / p->e * yld / t->frequency) -
                  coupon * p->a / p->e);
  }
  return Finite(BondPayments(*p, rate, redemption, t->frequency).At(yld, t->frequency));
}

// https://support.microsoft.com/en-us/excel/yield-function
NumberOrError Yield(double settlement, double maturity, double rate, double price,
                    double redemption, double frequency, double basis, DateSystem system) {
  const std::optional<Terms> t = Check({&settlement, &maturity}, frequency, basis, system);
  if (!t || settlement >= maturity || rate < 0 || price <= 0 || redemption <= 0) return Error::kNum;
  const std::optional<Period> p = SettlementPeriod(settlement, maturity, *t, system);
  if (!p) return Error::kNum;
  const int f = t->frequency;
  if (p->n == 1) {
    const double paid = price / 100 + p->a / p->e * rate / f;
    return Finite((redemption / 100 + rate / f - paid) / paid * f * p->e / p->dsc);
  }
  return SolveYield(BondPayments(*p, rate, redemption, f), price, f);
}

// https://support.microsoft.com/en-us/excel/duration-function
NumberOrError Duration(double settlement, double maturity, double coupon, double yld,
                       double frequency, double basis, DateSystem system) {
  const std::optional<Terms> t = Check({&settlement, &maturity}, frequency, basis, system);
  if (!t || settlement >= maturity || coupon < 0 || yld < 0) return Error::kNum;
  const std::optional<Period> p = SettlementPeriod(settlement, maturity, *t, system);
  if (!p) return Error::kNum;
  const Payments payments = BondPayments(*p, coupon, 100, t->frequency);
  const double v = 1 + yld / t->frequency;
  double value = 0, weighted = 0;
  for (const Payments::Payment& q : payments.payments) {
    const double pv = q.amount / std::pow(v, q.periods);
    value += pv;
    weighted += q.periods * pv;
  }
  return Finite(weighted / value / t->frequency);
}

// https://support.microsoft.com/en-us/excel/mduration-function
NumberOrError MDuration(double settlement, double maturity, double coupon, double yld,
                        double frequency, double basis, DateSystem system) {
  const NumberOrError d = Duration(settlement, maturity, coupon, yld, frequency, basis, system);
  if (!d.ok()) return d;
  return d.number() / (1 + yld / std::trunc(frequency));
}

// https://support.microsoft.com/en-us/excel/oddfprice-function
NumberOrError OddFPrice(double settlement, double maturity, double issue, double first_coupon,
                        double rate, double yld, double redemption, double frequency, double basis,
                        DateSystem system) {
  if (rate < 0 || yld < 0) return Error::kNum;
  const std::optional<OddFirst> odd = OddFirstPayments(settlement, maturity, issue, first_coupon,
                                                       rate, redemption, frequency, basis, system);
  if (!odd) return Error::kNum;
  return Finite(odd->payments.At(yld, odd->terms.frequency));
}

// https://support.microsoft.com/en-us/excel/oddfyield-function
NumberOrError OddFYield(double settlement, double maturity, double issue, double first_coupon,
                        double rate, double price, double redemption, double frequency,
                        double basis, DateSystem system) {
  if (rate < 0 || price <= 0) return Error::kNum;
  const std::optional<OddFirst> odd = OddFirstPayments(settlement, maturity, issue, first_coupon,
                                                       rate, redemption, frequency, basis, system);
  if (!odd) return Error::kNum;
  return SolveYield(odd->payments, price, odd->terms.frequency);
}

bool OddFPriceIsKnown(double settlement, double maturity, double issue, double first_coupon,
                      double frequency, double basis, DateSystem system) {
  const std::optional<OddFirst> odd =
      OddFirstPayments(settlement, maturity, issue, first_coupon, 0, 100, frequency, basis, system);
  return !odd || (!odd->off_schedule && !odd->long_period_settled_after_whole);
}

// https://support.microsoft.com/en-us/excel/oddlprice-function
NumberOrError OddLPrice(double settlement, double maturity, double last_interest, double rate,
                        double yld, double redemption, double frequency, double basis,
                        DateSystem system) {
  if (rate < 0 || yld < 0) return Error::kNum;
  const std::optional<OddLast> s =
      OddLastSums(settlement, maturity, last_interest, frequency, basis, system);
  if (!s) return Error::kNum;
  const double coupon = 100 * rate / s->frequency;
  return Finite((redemption + s->dc * coupon) / (1 + s->dsc * yld / s->frequency) -
                s->accrued * coupon);
}

// https://support.microsoft.com/en-us/excel/oddlyield-function
NumberOrError OddLYield(double settlement, double maturity, double last_interest, double rate,
                        double price, double redemption, double frequency, double basis,
                        DateSystem system) {
  if (rate < 0 || price <= 0) return Error::kNum;
  const std::optional<OddLast> s =
      OddLastSums(settlement, maturity, last_interest, frequency, basis, system);
  if (!s) return Error::kNum;
  const double coupon = 100 * rate / s->frequency;
  const double paid = price + s->accrued * coupon;
  return Finite((redemption + s->dc * coupon - paid) / paid * s->frequency / s->dsc);
}

}  // namespace corvatel::engine
