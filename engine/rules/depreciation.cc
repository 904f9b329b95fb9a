#include "engine/rules/depreciation.h"

#include <algorithm>
#include <cmath>

namespace corvatel::engine {

namespace {

NumberOrError Finite(double result) {
  if (!std::isfinite(result)) return Error::kNum;
  return result;
}

}  // namespace

// https://support.microsoft.com/en-us/office/sln-function-cdb666e5-c1c6-40a7-806a-e695edc2f1c8
NumberOrError Sln(double cost, double salvage, double life) {
  if (life == 0) return Error::kDiv0;
  return Finite((cost - salvage) / life);
}

// https://support.microsoft.com/en-us/office/syd-function-069f8106-b60b-4ca2-98e0-2a0f206bdb27
NumberOrError Syd(double cost, double salvage, double life, double per) {
  if (!(life > 0) || !(per > 0) || per > life) return Error::kNum;
  return Finite((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

// https://support.microsoft.com/en-us/office/db-function-354e7d28-5f93-4ff1-8a52-eb4ee549d9d7
NumberOrError Db(double cost, double salvage, double life, double period, double month) {
  month = std::trunc(month);
  period = std::trunc(period);
  if (!(cost >= 0) || !(salvage >= 0) || !(life > 0) || !(period >= 1) || !(month >= 1) ||
      month > 12 || period > life + (month < 12 ? 1 : 0))
    return Error::kNum;
  if (cost == 0) return 0.0;
  const double rate = std::round((1 - std::pow(salvage / cost, 1 / life)) * 1000) / 1000;
  double total = cost * rate * month / 12;
  if (period == 1) return Finite(total);
  for (double p = 2; p < period; ++p) total += (cost - total) * rate;
  if (period == life + 1) return Finite((cost - total) * rate * (12 - month) / 12);
  return Finite((cost - total) * rate);
}

// https://support.microsoft.com/en-us/office/ddb-function-519a7a37-8772-4c96-85c0-ed2c209717a5
NumberOrError Ddb(double cost, double salvage, double life, double period, double factor) {
  if (!(cost >= 0) || !(salvage >= 0) || !(life > 0) || !(period > 0) || !(factor > 0) ||
      period > life)
    return Error::kNum;
  // Excel's closed form, which also serves a fractional period: the value left after
  // period - 1 periods, times the rate, never taking the value below salvage.
  const double rate = std::min(factor / life, 1.0);
  const double value = cost * std::pow(1 - rate, period - 1);
  return Finite(std::max(0.0, std::min(value * rate, value - salvage)));
}

}  // namespace corvatel::engine

namespace corvatel::engine {

// https://support.microsoft.com/en-us/excel/vdb-function
// Period by period from the first: the declining balance at factor / life, never below
// salvage, until (unless no_switch) the straight line over the life left gives more, which then
// holds to the end.
NumberOrError Vdb(double cost, double salvage, double life, double start, double end, double factor,
                  bool no_switch) {
  if (!(cost >= 0) || !(salvage >= 0) || !(life > 0) || !(start >= 0) || !(end >= start) ||
      end > life || !(factor > 0))
    return Error::kNum;
  const double rate = std::min(factor / life, 1.0);
  double value = cost, total = 0, straight = -1;
  for (int period = 1; period <= end; ++period) {
    double amount = std::max(0.0, std::min(value * rate, value - salvage));
    if (straight < 0 && !no_switch) {
      const double line = (value - salvage) / (life - period + 1);
      if (line > amount) straight = line;
    }
    if (straight >= 0) amount = straight;
    if (period > start) total += amount;
    value -= amount;
  }
  return Finite(total);
}

bool VdbIsKnown(double life, double start, double end) {
  return life == std::floor(life) && start == std::floor(start) && end == std::floor(end);
}

}  // namespace corvatel::engine
