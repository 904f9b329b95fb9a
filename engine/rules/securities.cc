#include "engine/rules/securities.h"

#include <cmath>
#include <optional>

#include "engine/rules/day_count.h"

namespace corvatel::engine {

namespace {

bool Valid(double serial, DateSystem system) {
  return serial >= 0 && serial < MaxSerial(system) + 1;
}

// Settlement and maturity checked; the year fraction between them on `basis`.
NumberOrError Term(double settlement, double maturity, double basis, DateSystem system) {
  if (!Valid(settlement, system) || !Valid(maturity, system) || !DayCountBasis(basis))
    return Error::kNum;
  if (std::floor(settlement) >= std::floor(maturity)) return Error::kNum;
  return YearFrac(settlement, maturity, basis, system);
}

// The Treasury bill's days to maturity: #NUM! unless the maturity follows the settlement by
// at most a year.
struct BillTerm {
  double days;
};
std::optional<BillTerm> BillDays(double settlement, double maturity, DateSystem system,
                                 Error* error) {
  *error = Error::kNum;
  if (!Valid(settlement, system) || !Valid(maturity, system)) return std::nullopt;
  settlement = std::floor(settlement);
  maturity = std::floor(maturity);
  if (settlement >= maturity) return std::nullopt;
  const NumberOrError year_later = EDate(settlement, 12, system);
  const double year_days = year_later.ok() ? year_later.number() - settlement : 365;
  if (maturity - settlement > year_days) return std::nullopt;
  return BillTerm{maturity - settlement};
}

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

}  // namespace

namespace {

// ACCRINT's arguments as AccrInt has checked them, truncated to whole days.
struct Accrual {
  double issue, first_interest, settlement;
  int frequency, basis;
  bool calc_method;

  std::optional<double> Coupon(int k, DateSystem system) const {
    return CouponDate(first_interest, k, frequency, system);
  }
  // The quasi-coupon period whose days the settlement's term counts: from the coupon date
  // before the settlement when the interest runs from the issue and the settlement is past
  // the first interest date, else the period ending on the first interest date (index -1).
  std::optional<int> SettlementPeriod(DateSystem system) const {
    if (!calc_method || settlement <= first_interest) return -1;
    for (int k = 0;; ++k) {
      const std::optional<double> next = Coupon(k + 1, system);
      if (!next) return std::nullopt;
      if (*next >= settlement) return k;
    }
  }
};

}  // namespace

// https://support.microsoft.com/en-us/office/accrint-function-fe45d089-6722-4fb3-9379-e1f911d8dc74
// The page's sum over the quasi-coupon periods, as Excel's saved results show it: the term
// of the settlement counts its days from the later of the issue and the period's start,
// over the normal length of the period that ends on the first interest date (basis 1's
// actual days of that period, whichever period the settlement is in); each earlier period
// back to the issue adds 1 (calc_method TRUE) or 0 (FALSE), and the issue's own period its
// days from the issue over its own normal length. A settlement before the period's start
// counts negative days, so calc_method FALSE can give a negative result.
NumberOrError AccrInt(double issue, double first_interest, double settlement, double rate,
                      double par, double frequency, double basis, bool calc_method,
                      DateSystem system) {
  const std::optional<int> b = DayCountBasis(basis);
  const double f = std::trunc(frequency);
  if (!Valid(issue, system) || !Valid(first_interest, system) || !Valid(settlement, system) || !b ||
      !(f == 1 || f == 2 || f == 4) || !(rate > 0) || !(par > 0))
    return Error::kNum;
  const Accrual a{std::floor(issue),
                  std::floor(first_interest),
                  std::floor(settlement),
                  static_cast<int>(f),
                  *b,
                  calc_method};
  if (a.issue >= a.settlement) return Error::kNum;
  const auto normal_length = [&](double start, double end) {
    return a.basis == 1 ? end - start : (a.basis == 3 ? 365.0 : 360.0) / a.frequency;
  };
  std::optional<int> k = a.SettlementPeriod(system);
  const std::optional<double> before_first = a.Coupon(-1, system);
  std::optional<double> start = k ? a.Coupon(*k, system) : std::nullopt;
  if (!start || !before_first) return Error::kNum;
  double periods = BasisDays(std::max(a.issue, *start), a.settlement, a.basis, system) /
                   normal_length(*before_first, a.first_interest);
  while (*start > a.issue) {
    const std::optional<double> earlier = a.Coupon(--*k, system);
    if (!earlier) return Error::kNum;
    if (*earlier >= a.issue)
      periods += calc_method ? 1 : 0;
    else
      periods += BasisDays(a.issue, *start, a.basis, system) / normal_length(*earlier, *start);
    start = earlier;
  }
  return Finite(par * rate / a.frequency * periods);
}

bool AccrIntIsKnown(double issue, double first_interest, double settlement, double frequency,
                    double basis, bool calc_method, DateSystem system) {
  const Accrual a{std::floor(issue),
                  std::floor(first_interest),
                  std::floor(settlement),
                  static_cast<int>(std::trunc(frequency)),
                  static_cast<int>(std::trunc(basis)),
                  calc_method};
  if (a.issue >= a.first_interest) return false;
  if (a.basis != 0) return true;
  const std::optional<int> k = a.SettlementPeriod(system);
  const std::optional<double> start = k ? a.Coupon(*k, system) : std::nullopt;
  if (!start) return false;
  const auto last_of_february = [&](double serial) {
    const std::optional<CivilDate> day = DateOfSerial(serial, system);
    const std::optional<CivilDate> next = DateOfSerial(serial + 1, system);
    return day && next && day->month == 2 && next->month == 3;
  };
  return !(last_of_february(std::max(a.issue, *start)) && last_of_february(a.settlement));
}

// https://support.microsoft.com/en-us/office/accrintm-function-f62f01f9-5754-4cc4-805b-0e70199328a7
NumberOrError AccrIntM(double issue, double settlement, double rate, double par, double basis,
                       DateSystem system) {
  if (!(rate > 0) || !(par > 0)) return Error::kNum;
  const NumberOrError years = Term(issue, settlement, basis, system);
  if (!years.ok()) return years;
  return Finite(par * rate * years.number());
}

// https://support.microsoft.com/en-us/office/tbillprice-function-eacca992-c29d-425a-9eb8-0513fe6035a2
NumberOrError TBillPrice(double settlement, double maturity, double discount, DateSystem system) {
  Error error;
  const std::optional<BillTerm> term = BillDays(settlement, maturity, system, &error);
  if (!term) return error;
  if (!(discount > 0)) return Error::kNum;
  const double price = 100 * (1 - discount * term->days / 360);
  if (!(price > 0)) return Error::kNum;
  return price;
}

// https://support.microsoft.com/en-us/office/tbillyield-function-6d381232-f4b0-4cd5-8e97-45b9c03468ba
NumberOrError TBillYield(double settlement, double maturity, double price, DateSystem system) {
  Error error;
  const std::optional<BillTerm> term = BillDays(settlement, maturity, system, &error);
  if (!term) return error;
  if (!(price > 0)) return Error::kNum;
  return Finite((100 - price) / price * 360 / term->days);
}

// https://support.microsoft.com/en-us/office/tbilleq-function-2ab72d90-9b4d-4efe-9fc2-0f81f2c19c8c
// Over half a year the bond-equivalent yield solves for a semiannual coupon; a full leap year
// counts as one year.
NumberOrError TBillEq(double settlement, double maturity, double discount, DateSystem system) {
  Error error;
  const std::optional<BillTerm> term = BillDays(settlement, maturity, system, &error);
  if (!term) return error;
  if (!(discount > 0)) return Error::kNum;
  const double dsm = term->days;
  const double price = 100 * (1 - discount * dsm / 360);
  if (!(price > 0)) return Error::kNum;
  if (dsm <= 182) return Finite(365 * discount / (360 - discount * dsm));
  const double a = std::min(dsm / 365, 1.0);
  return Finite((-2 * a + 2 * std::sqrt(a * a - (2 * a - 1) * (1 - 100 / price))) / (2 * a - 1));
}

// https://support.microsoft.com/en-us/office/disc-function-71fce9f3-3f05-4acf-a5a3-eac6ef4daa53
NumberOrError Disc(double settlement, double maturity, double price, double redemption,
                   double basis, DateSystem system) {
  const NumberOrError years = Term(settlement, maturity, basis, system);
  if (!years.ok()) return years;
  if (!(price > 0) || !(redemption > 0)) return Error::kNum;
  return Finite((redemption - price) / redemption / years.number());
}

// https://support.microsoft.com/en-us/office/intrate-function-5cb34dde-a221-4cb6-b3eb-0b9e55e1316f
NumberOrError IntRate(double settlement, double maturity, double investment, double redemption,
                      double basis, DateSystem system) {
  const NumberOrError years = Term(settlement, maturity, basis, system);
  if (!years.ok()) return years;
  if (!(investment > 0) || !(redemption > 0)) return Error::kNum;
  return Finite((redemption - investment) / investment / years.number());
}

// https://support.microsoft.com/en-us/office/received-function-7a3f8b93-6611-4f81-8576-828312c9b5e5
NumberOrError Received(double settlement, double maturity, double investment, double discount,
                       double basis, DateSystem system) {
  const NumberOrError years = Term(settlement, maturity, basis, system);
  if (!years.ok()) return years;
  if (!(investment > 0) || !(discount > 0)) return Error::kNum;
  const double denominator = 1 - discount * years.number();
  if (!(denominator > 0)) return Error::kNum;
  return Finite(investment / denominator);
}

// https://support.microsoft.com/en-us/office/pricedisc-function-d06ad7c1-380e-4be7-9fd9-75e3079acfd3
NumberOrError PriceDisc(double settlement, double maturity, double discount, double redemption,
                        double basis, DateSystem system) {
  const NumberOrError years = Term(settlement, maturity, basis, system);
  if (!years.ok()) return years;
  if (!(discount > 0) || !(redemption > 0)) return Error::kNum;
  return Finite(redemption - discount * redemption * years.number());
}

// https://support.microsoft.com/en-us/office/yielddisc-function-a9dbdbae-7dae-46de-b995-615faffaaed7
NumberOrError YieldDisc(double settlement, double maturity, double price, double redemption,
                        double basis, DateSystem system) {
  const NumberOrError years = Term(settlement, maturity, basis, system);
  if (!years.ok()) return years;
  if (!(price > 0) || !(redemption > 0)) return Error::kNum;
  return Finite((redemption - price) / price / years.number());
}

// https://support.microsoft.com/en-us/office/pricemat-function-52c3b4da-bc7e-476a-989f-a95f675cae77
NumberOrError PriceMat(double settlement, double maturity, double issue, double rate, double yield,
                       double basis, DateSystem system) {
  const NumberOrError dsm = Term(settlement, maturity, basis, system);
  if (!dsm.ok()) return dsm;
  if (!Valid(issue, system) || !(rate >= 0) || !(yield >= 0)) return Error::kNum;
  const double dim = YearFrac(issue, maturity, basis, system).number();
  const double a = YearFrac(issue, settlement, basis, system).number();
  return Finite((100 + dim * rate * 100) / (1 + dsm.number() * yield) - a * rate * 100);
}

// https://support.microsoft.com/en-us/office/yieldmat-function-ba7d1809-0d33-4bcb-96c7-6c56ec62ef6f
NumberOrError YieldMat(double settlement, double maturity, double issue, double rate, double price,
                       double basis, DateSystem system) {
  const NumberOrError dsm = Term(settlement, maturity, basis, system);
  if (!dsm.ok()) return dsm;
  if (!Valid(issue, system) || !(rate >= 0) || !(price > 0)) return Error::kNum;
  const double dim = YearFrac(issue, maturity, basis, system).number();
  const double a = YearFrac(issue, settlement, basis, system).number();
  return Finite(((1 + dim * rate) / (price / 100 + a * rate) - 1) / dsm.number());
}

}  // namespace corvatel::engine
