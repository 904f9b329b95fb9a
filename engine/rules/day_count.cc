#include "engine/rules/day_count.h"

#include <cmath>

namespace corvatel::engine {

namespace {

bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

bool LastOfFebruary(const CivilDate& d) { return d.month == 2 && d.day == DaysInMonth(d.year, 2); }

// Serial 0 of the 1900 system ("January 0") is read as 31 December 1899.
CivilDate Normal(CivilDate d) { return d.day == 0 ? CivilDate{1899, 12, 31} : d; }

bool Valid(double serial, DateSystem system) {
  return serial >= 0 && serial < MaxSerial(system) + 1;
}

double Thirty360(const CivilDate& a, int d1, const CivilDate& b, int d2) {
  return (b.year - a.year) * 360.0 + (b.month - a.month) * 30.0 + (d2 - d1);
}

// YEARFRAC's basis 0 and the coupon functions' US 30/360: the last day of February counts
// as the 30th.
double UsThirty360(const CivilDate& a, const CivilDate& b) {
  int d1 = a.day, d2 = b.day;
  const bool feb1 = LastOfFebruary(a), feb2 = LastOfFebruary(b);
  if (feb1 && feb2) d2 = 30;
  if (feb1) d1 = 30;
  if (d2 == 31 && d1 >= 30) d2 = 30;
  if (d1 == 31) d1 = 30;
  return Thirty360(a, d1, b, d2);
}

double EuropeanThirty360(const CivilDate& a, const CivilDate& b) {
  return Thirty360(a, a.day == 31 ? 30 : a.day, b, b.day == 31 ? 30 : b.day);
}

// Actual/actual as YEARFRAC counts it: within a year, the year's length (366 when a 29
// February falls in the span); over more, the average length of the years it touches.
double ActualActual(double start, double end, const CivilDate& a, const CivilDate& b) {
  const double days = end - start;
  const bool within_a_year =
      a.year == b.year ||
      (b.year == a.year + 1 && (a.month > b.month || (a.month == b.month && a.day >= b.day)));
  if (within_a_year) {
    bool leap_day = a.year == b.year && IsLeap(a.year);
    for (int year : {a.year, b.year}) {
      if (leap_day || !IsLeap(year)) continue;
      const CivilDate feb29{year, 2, 29};
      const auto before = [](const CivilDate& x, const CivilDate& y) {
        return x.year != y.year ? x.year < y.year
                                : (x.month != y.month ? x.month < y.month : x.day <= y.day);
      };
      leap_day = before(a, feb29) && before(feb29, b);
    }
    return days / (leap_day ? 366 : 365);
  }
  const double first = *SerialOfDate(a.year, 1, 1, DateSystem::k1900);
  const std::optional<double> after = SerialOfDate(b.year + 1, 1, 1, DateSystem::k1900);
  const double span = (after ? *after : first + 365.25 * (b.year + 1 - a.year)) - first;
  return days / (span / (b.year - a.year + 1));
}

struct CouponArgs {
  double settlement, maturity;
  int frequency, basis;
};

std::optional<CouponArgs> CheckCoupon(double settlement, double maturity, double frequency,
                                      double basis, DateSystem system, Error* error) {
  *error = Error::kNum;
  if (!Valid(settlement, system) || !Valid(maturity, system)) return std::nullopt;
  const std::optional<int> b = DayCountBasis(basis);
  const double f = std::trunc(frequency);
  settlement = std::floor(settlement);
  maturity = std::floor(maturity);
  if (!b || !(f == 1 || f == 2 || f == 4) || settlement >= maturity) return std::nullopt;
  return CouponArgs{settlement, maturity, static_cast<int>(f), *b};
}

// The coupon dates around the settlement and how many coupons follow it.
struct Period {
  double previous, next;
  int remaining;
};

std::optional<Period> PeriodOf(const CouponArgs& c, DateSystem system) {
  for (int k = 1;; ++k) {
    const std::optional<double> date = CouponDate(c.maturity, -k, c.frequency, system);
    if (!date) return std::nullopt;
    if (*date <= c.settlement)
      return Period{*date, *CouponDate(c.maturity, 1 - k, c.frequency, system), k};
  }
}

template <typename Result>
NumberOrError WithPeriod(double settlement, double maturity, double frequency, double basis,
                         DateSystem system, Result result) {
  Error error;
  const std::optional<CouponArgs> c =
      CheckCoupon(settlement, maturity, frequency, basis, system, &error);
  if (!c) return error;
  const std::optional<Period> period = PeriodOf(*c, system);
  if (!period) return Error::kNum;
  return result(*c, *period);
}

double PeriodDays(const CouponArgs& c, const Period& p) {
  if (c.basis == 1) return p.next - p.previous;
  return (c.basis == 3 ? 365.0 : 360.0) / c.frequency;
}

}  // namespace

std::optional<int> DayCountBasis(double basis) {
  const double b = std::trunc(basis);
  if (!(b >= 0 && b <= 4)) return std::nullopt;
  return static_cast<int>(b);
}

std::optional<double> CouponDate(double anchor, int periods, int frequency, DateSystem system) {
  const std::optional<CivilDate> a = DateOfSerial(anchor, system);
  if (!a) return std::nullopt;
  const CivilDate d = Normal(*a);
  const bool month_end = d.day == DaysInMonth(d.year, d.month);
  const long months = d.year * 12L + (d.month - 1) + static_cast<long>(periods) * (12 / frequency);
  const int year = static_cast<int>(months / 12), month = static_cast<int>(months % 12) + 1;
  if (months < 0 || year > 9999) return std::nullopt;
  const int last = DaysInMonth(year, month);
  return SerialOfDate(year, month, month_end || d.day > last ? last : d.day, system);
}

double BasisDays(double start, double end, int basis, DateSystem system) {
  start = std::floor(start);
  end = std::floor(end);
  if (basis != 0 && basis != 4) return end - start;
  const CivilDate a = Normal(*DateOfSerial(start, system));
  const CivilDate b = Normal(*DateOfSerial(end, system));
  return basis == 0 ? UsThirty360(a, b) : EuropeanThirty360(a, b);
}

// https://support.microsoft.com/en-us/office/days360-function-b9a509fd-49ef-407e-94df-0cbda5718c2a
// The US method as Excel applies it: a start on the last day of its month counts as the
// 30th; an end on the 31st counts as the 30th only when the start does.
// A time of day within half a second of midnight counts as the next day, as Excel reads the
// serial to the second: DAYS360(45992.000001, 46000.999999) is 9.
NumberOrError Days360(double start, double end, bool european, DateSystem system) {
  if (!Valid(start, system) || !Valid(end, system)) return Error::kNum;
  constexpr double kHalfSecond = 0.5 / 86400;
  start = std::floor(start + kHalfSecond);
  end = std::floor(end + kHalfSecond);
  if (!Valid(start, system) || !Valid(end, system)) return Error::kNum;
  const CivilDate a = *DateOfSerial(start, system);
  const CivilDate b = *DateOfSerial(end, system);
  if (european) return EuropeanThirty360(a, b);
  const int d1 = a.day == DaysInMonth(a.year, a.month) ? 30 : a.day;
  const int d2 = b.day == 31 && d1 == 30 ? 30 : b.day;
  return Thirty360(a, d1, b, d2);
}

// https://support.microsoft.com/en-us/office/yearfrac-function-3844141e-c76d-4143-82b6-208454ddc6a8
NumberOrError YearFrac(double start, double end, double basis, DateSystem system) {
  const std::optional<int> b = DayCountBasis(basis);
  if (!b || !Valid(start, system) || !Valid(end, system)) return Error::kNum;
  start = std::floor(start);
  end = std::floor(end);
  if (start > end) std::swap(start, end);
  switch (*b) {
    case 0:
    case 4:
      return BasisDays(start, end, *b, system) / 360;
    case 1: {
      if (start == end) return 0.0;
      const CivilDate a = Normal(*DateOfSerial(start, system));
      const CivilDate e = Normal(*DateOfSerial(end, system));
      return ActualActual(start, end, a, e);
    }
    case 2:
      return (end - start) / 360;
    default:
      return (end - start) / 365;
  }
}

// https://support.microsoft.com/en-us/office/couppcd-function-2eb50473-6ee9-4052-a206-77a9a385d5b3
NumberOrError CoupPcd(double settlement, double maturity, double frequency, double basis,
                      DateSystem system) {
  return WithPeriod(settlement, maturity, frequency, basis, system,
                    [](const CouponArgs&, const Period& p) { return NumberOrError(p.previous); });
}

// https://support.microsoft.com/en-us/office/coupncd-function-fd962fef-506b-4d9d-8590-16df5393691f
NumberOrError CoupNcd(double settlement, double maturity, double frequency, double basis,
                      DateSystem system) {
  return WithPeriod(settlement, maturity, frequency, basis, system,
                    [](const CouponArgs&, const Period& p) { return NumberOrError(p.next); });
}

// https://support.microsoft.com/en-us/office/coupnum-function-a90af57b-de53-4969-9c99-dd6139db2522
NumberOrError CoupNum(double settlement, double maturity, double frequency, double basis,
                      DateSystem system) {
  return WithPeriod(settlement, maturity, frequency, basis, system,
                    [](const CouponArgs&, const Period& p) {
                      return NumberOrError(static_cast<double>(p.remaining));
                    });
}

// https://support.microsoft.com/en-us/office/coupdays-function-cc64380b-315b-4e7b-950c-b30b0a76f671
NumberOrError CoupDays(double settlement, double maturity, double frequency, double basis,
                       DateSystem system) {
  return WithPeriod(
      settlement, maturity, frequency, basis, system,
      [&](const CouponArgs& c, const Period& p) { return NumberOrError(PeriodDays(c, p)); });
}

// https://support.microsoft.com/en-us/office/coupdaybs-function-eb9a8dfb-2fb2-4c61-8e5d-690b320cf872
NumberOrError CoupDayBs(double settlement, double maturity, double frequency, double basis,
                        DateSystem system) {
  return WithPeriod(settlement, maturity, frequency, basis, system,
                    [&](const CouponArgs& c, const Period& p) {
                      return NumberOrError(BasisDays(p.previous, c.settlement, c.basis, system));
                    });
}

// https://support.microsoft.com/en-us/office/coupdaysnc-function-5ab3f0b2-029f-4a8b-bb65-47d525eea547
// On the 30/360 bases Excel gives the period's days less those before the settlement.
NumberOrError CoupDaysNc(double settlement, double maturity, double frequency, double basis,
                         DateSystem system) {
  return WithPeriod(settlement, maturity, frequency, basis, system,
                    [&](const CouponArgs& c, const Period& p) {
                      if (c.basis == 0 || c.basis == 4)
                        return NumberOrError(PeriodDays(c, p) -
                                             BasisDays(p.previous, c.settlement, c.basis, system));
                      return NumberOrError(p.next - c.settlement);
                    });
}

}  // namespace corvatel::engine
