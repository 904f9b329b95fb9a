#include "batch/run_floor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "timebase/calendar.h"

namespace corvatel {
namespace {

enum Period : uint8_t { kOn, kMid, kOff, kSuperOff };
constexpr int kPeriods = 4, kMonths = 12, kHoursADay = 24;
using Grid = std::array<std::array<uint8_t, kHoursADay>, 9>;  // (season, day type) × hour

// The made-up case: a year of load and PV output on the example's calendar, two rates (the
// Pre and the Post rate), avoided costs for every year, and a battery of 10 kWh and 5 kW.
struct Case {
  size_t hours = 0;
  std::vector<uint8_t> month, kind, hour;  // kind: season × 3 + day type
  std::vector<double> load_kwh, pv_kwh;
  std::array<Grid, 2> grid{};                                   // Pre, Post
  std::array<std::array<double, kPeriods>, 3> price_usd_kwh{};  // season × period
  std::array<uint8_t, kMonths> season_of_month{};
  std::vector<std::vector<double>> avoided_usd_kwh;             // year × hour
  double customer_usd_month = 10, minimum_usd_month = 12, export_credit_usd_kwh = 0.05;
  double escalator = 0.03, degradation = 0.005, service_usd_month = 12, capacity_usd_kwh = 0.04;
  double battery_kwh = 10, battery_kw = 5, battery_rte = 0.9;
};

Case MakeCase() {
  Calendar calendar = BuildCalendar(2020);
  AssignSeasons(calendar, "PG&E");
  Case c;
  c.hours = calendar.size();
  for (size_t k = 0; k < c.hours; ++k) {
    int season = calendar.Season[k] == "Summer" ? 0 : calendar.Season[k] == "Winter" ? 1 : 2;
    int day = calendar.WeekEndHoliday[k] == "Weekday" ? 0 : calendar.WeekEndHoliday[k] == "Weekend" ? 1 : 2;
    int h = calendar.Hour_num[k];
    c.month.push_back(static_cast<uint8_t>(calendar.Month[k] - 1));
    c.kind.push_back(static_cast<uint8_t>(season * 3 + day));
    c.hour.push_back(static_cast<uint8_t>(h));
    c.season_of_month[calendar.Month[k] - 1] = static_cast<uint8_t>(season);
    c.load_kwh.push_back(0.6 + 0.4 * std::sin(0.26 * h) + 0.1 * (k % 7));
    c.pv_kwh.push_back(std::max(0.0, 3.5 * std::sin(3.14159265 * (h - 6) / 12.0)));
  }
  for (int rate = 0; rate < 2; ++rate)
    for (int kind = 0; kind < 9; ++kind)
      for (int h = 0; h < kHoursADay; ++h) {
        bool weekday = kind % 3 == 0;
        int on_from = rate == 0 ? 16 : 17;
        c.grid[rate][kind][h] = h >= on_from && h < on_from + 5 ? (weekday ? kOn : kMid)
                                : h < 6 ? kSuperOff : kOff;
      }
  for (int season = 0; season < 3; ++season)
    for (int period = 0; period < kPeriods; ++period)
      c.price_usd_kwh[season][period] = 0.45 - 0.08 * period - 0.03 * season;
  for (int year = 0; year < 31; ++year) {
    std::vector<double> prices(c.hours);
    for (size_t k = 0; k < c.hours; ++k)
      prices[k] = 0.04 + 0.002 * year + (c.hour[k] >= 16 && c.hour[k] < 21 ? 0.05 : 0.0);
    c.avoided_usd_kwh.push_back(std::move(prices));
  }
  return c;
}

const Case& TheCase() {
  static const Case c = MakeCase();
  return c;
}

// The battery's flow of every hour (charging positive), dispatched for TOU arbitrage without
// export from half full: charging outside "On" from the hour's generation, discharging in "On"
// at most the net load.
void Dispatch(const Case& c, const Grid& grid, double factor, std::vector<double>& flow_kwh) {
  double energy = c.battery_kwh / 2;
  flow_kwh[0] = 0;
  for (size_t k = 1; k < c.hours; ++k) {
    const bool on = grid[c.kind[k]][c.hour[k]] == kOn;
    const double pv = c.pv_kwh[k] * factor;
    const double net = c.load_kwh[k] - pv;
    double charge = 0, discharge = 0;
    if (energy > 0 && on)
      discharge = std::min({c.battery_kw, energy, std::abs(net)});
    else if (!on && pv > 0 && energy < c.battery_kwh)
      charge = std::min({c.battery_kw, pv, c.battery_kwh - energy});
    energy += charge * c.battery_rte - discharge;
    flow_kwh[k] = charge - discharge;
  }
}

// One year of one pass: the bill, and the cost of service when asked.
double Bill(const Case& c, const Grid& grid, int year, double factor, const double* flow_kwh,
            double* cost_of_service) {
  std::array<std::array<double, kPeriods>, kMonths> net_kwh{};
  std::array<double, kMonths> energy_usd{}, export_usd{}, on_peak_kwh{};
  const std::vector<double>& avoided = c.avoided_usd_kwh[year - 1];
  for (size_t k = 0; k < c.hours; ++k) {
    const uint8_t period = grid[c.kind[k]][c.hour[k]];
    const double net = c.load_kwh[k] - c.pv_kwh[k] * factor + (flow_kwh ? flow_kwh[k] : 0.0);
    net_kwh[c.month[k]][period] += net;
    if (cost_of_service) {
      const double imported = std::max(net, 0.0), exported = std::max(-net, 0.0);
      energy_usd[c.month[k]] += imported * avoided[k];
      export_usd[c.month[k]] += exported * avoided[k];
      if (period == kOn) on_peak_kwh[c.month[k]] += imported;
    }
  }
  const double escalation = std::pow(1 + c.escalator, year - 1);
  double bill = 0;
  for (int m = 0; m < kMonths; ++m) {
    double before_minimum = c.customer_usd_month * escalation;
    for (int p = 0; p < kPeriods; ++p) {
      const double price = c.price_usd_kwh[c.season_of_month[m]][p] * escalation;
      const double e = net_kwh[m][p];
      const double credit = c.export_credit_usd_kwh > 0 ? c.export_credit_usd_kwh * escalation : price;
      before_minimum += e > 0 ? e * price : e * credit;
    }
    bill += before_minimum + std::max(0.0, c.minimum_usd_month * escalation - before_minimum);
  }
  if (cost_of_service)
    for (int m = 0; m < kMonths; ++m)
      *cost_of_service += energy_usd[m] - export_usd[m] +
                          on_peak_kwh[m] * c.capacity_usd_kwh * escalation +
                          c.service_usd_month * escalation;
  return bill;
}

}  // namespace

RunFloorResult RunFloor(int years, bool battery) {
  if (years < 1 || years > 31) throw std::invalid_argument("a run has 1 to 31 years");
  const Case& c = TheCase();
  RunFloorResult result;
  std::vector<double> flow_kwh(battery ? c.hours : 0);
  for (int year = 1; year <= years; ++year)
    result.PreBills += Bill(c, c.grid[0], year, 0.0, nullptr,
                            year == 1 ? &result.CostOfService : nullptr);
  for (int year = 1; year <= years; ++year) {
    const double factor = std::pow(1 - c.degradation, year - 1);
    if (battery) Dispatch(c, c.grid[1], factor, flow_kwh);
    result.PostBills += Bill(c, c.grid[1], year, factor, battery ? flow_kwh.data() : nullptr,
                             year == 1 ? &result.CostOfService : nullptr);
    const std::vector<double>& avoided = c.avoided_usd_kwh[year - 1];
    double usd = 0;
    for (size_t k = 0; k < c.hours; ++k)
      usd += (c.pv_kwh[k] * factor - (battery ? flow_kwh[k] : 0.0)) * avoided[k];
    result.AvoidedCosts += usd;
  }
  return result;
}

double RunFloorSecondsARun(bool battery, double at_least_seconds) {
  TheCase();  // the made-up case is made before the clock starts
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  double fastest = 0;
  volatile double sink = 0;
  for (Clock::time_point now = start;
       std::chrono::duration<double>(now - start).count() < at_least_seconds;) {
    RunFloorResult r = RunFloor(20, battery);
    sink = sink + r.PostBills;
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(end - now).count();
    if (fastest == 0 || seconds < fastest) fastest = seconds;
    now = end;
  }
  return fastest;
}

}  // namespace corvatel
