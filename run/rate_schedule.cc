#include "run/rate_schedule.h"

#include <cmath>

#include "cells/range_address.h"
#include "run/cell_reading.h"

namespace corvatel {
namespace {

constexpr char kPreLabel[] = "Non-DER Baseline Rate";
constexpr char kPostLabel[] = "NEM DER Rate";

std::string Cell(int row, int column) { return "Inputs!" + cells::ColumnLetters(column) + std::to_string(row); }

}  // namespace

RateSchedule ParseRateSchedule(const host::Block& block, int nYear) {
  if (block.size() != 3 || block[0].size() != 32)
    throw InputError("the rate schedule Inputs!B16:AG18 must be 3 rows of 32 cells");
  int pre_row = -1, post_row = -1;
  for (int r = 1; r <= 2; ++r) {
    const cells::Value& label = block[r][0];
    if (label == cells::Value(kPreLabel)) pre_row = r;
    if (label == cells::Value(kPostLabel)) post_row = r;
  }
  if (pre_row < 0 || post_row < 0)
    throw InputError("the rate schedule's labels " + Cell(17, 2) + " and " + Cell(18, 2) +
                     " must be exactly \"" + kPreLabel + "\" and \"" + kPostLabel +
                     "\" (in either order); they hold " + host::Describe(block[1][0]) + " and " +
                     host::Describe(block[2][0]));
  RateSchedule schedule;
  for (int slot = 0; slot < 31; ++slot)
    schedule.push_back({block[0][slot + 1], block[pre_row][slot + 1], block[post_row][slot + 1]});

  for (int slot = 0; slot < nYear; ++slot) {
    int column = 3 + slot;
    const cells::Value& year = schedule[slot].Year;
    if (!year.is_number() || std::trunc(year.number()) != slot + 1)
      throw InputError(Cell(16, column) + " (year number of slot " + std::to_string(slot + 1) +
                       ") holds " + host::Describe(year) + "; the first " +
                       std::to_string(nYear) + " slots must number the years 1 to " +
                       std::to_string(nYear) + " in order");
    for (auto [row, rate] : {std::pair{pre_row, schedule[slot].pre_rate},
                             std::pair{post_row, schedule[slot].post_rate}})
      if (!rate.is_text())
        throw InputError(Cell(16 + row, column) + " (" + (row == pre_row ? kPreLabel : kPostLabel) +
                         ", year " + std::to_string(slot + 1) + ") holds " + host::Describe(rate) +
                         "; expected a rate name");
  }
  return schedule;
}

std::vector<PassYear> PreYears(const RateSchedule& schedule, int nYear) {
  std::vector<PassYear> years;
  for (int slot = 0; slot < nYear; ++slot)
    years.push_back({static_cast<int>(std::trunc(schedule[slot].Year.number())),
                     schedule[slot].pre_rate.text()});
  return years;
}

std::vector<PassYear> PostYears(const RateSchedule& schedule, int nYear) {
  std::vector<PassYear> years;
  for (int slot = 0; slot < nYear; ++slot)
    years.push_back({static_cast<int>(std::trunc(schedule[slot].Year.number())),
                     schedule[slot].post_rate.text()});
  return years;
}

}  // namespace corvatel
