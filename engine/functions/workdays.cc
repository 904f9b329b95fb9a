// WORKDAY, WORKDAY.INTL, NETWORKDAYS and NETWORKDAYS.INTL, on engine/rules' working days in the
// workbook's date system. Their dates and day counts refuse TRUE and FALSE, as the Analysis
// ToolPak's functions do; a weekend is a number or a seven-character string; holidays are a
// range, an array or one value, read as dates.
#include "engine/rules/workdays.h"

#include <cmath>
#include <vector>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/text_number.h"

namespace corvatel::engine {

namespace {

// The weekend argument at `index`, Saturday and Sunday when left out. A weekend number must be
// whole: what Excel makes of 1.5, of TRUE, of an empty cell or of the argument left empty its
// pages do not say.
std::optional<WeekendDays> WeekendOf(Arguments& args, int index, Error& error) {
  if (index >= args.count()) return kSaturdayAndSunday;
  if (args.missing(index))
    Refuse(args, "its weekend left empty, whose reading Excel does not document");
  const Value v = args.GetValue(index);
  if (v.is_error()) {
    error = v.error();
    return std::nullopt;
  }
  if (v.is_text()) {
    std::optional<WeekendDays> days = WeekendOfText(v.text());
    if (!days) error = Error::kValue;
    return days;
  }
  if (!v.is_number())
    Refuse(args, "a weekend that is " + Describe(v) + ", neither a weekend number nor a string");
  if (v.number() != std::trunc(v.number()))
    Refuse(args, "the weekend number " + Describe(v) + ", which is not whole");
  std::optional<WeekendDays> days =
      std::fabs(v.number()) < 100 ? WeekendOfNumber(static_cast<long>(v.number())) : std::nullopt;
  if (!days) error = Error::kNum;
  return days;
}

// The holidays at `index` (none when left out or empty): every number of a range or an array,
// or the value itself, as a day; a text read as a date, as Microsoft's NETWORKDAYS.INTL example
// gives {"2006/1/2","2006/1/16"}; the first error met is the result.
std::optional<Error> HolidaysOf(Arguments& args, int index, std::vector<double>& holidays) {
  if (index >= args.count() || args.missing(index)) return std::nullopt;
  const DateSystem system = args.cells().date_system();
  std::optional<Error> error;
  ForEachValue(args.cells(), args.Get(index), false, [&](const Value& v) {
    NumberOrError day = Error::kValue;
    if (v.is_empty()) return true;
    if (v.is_error()) {
      day = v.error();
    } else if (v.is_number()) {
      day = WorkdaysDate(v.number(), system);
    } else if (v.is_text()) {
      if (auto serial = ParseDateTimeText(v.text(), system)) day = WorkdaysDate(*serial, system);
    } else {
      Refuse(args, "a holiday that is " + Describe(v) + ", which its page leaves open");
    }
    if (!day.ok()) {
      error = day.error();
      return false;
    }
    holidays.push_back(day.number());
    return true;
  });
  return error;
}

// WORKDAY(start, days, [holidays]) and WORKDAY.INTL(start, days, [weekend], [holidays]): a
// start outside the calendar is #NUM! before the weekend and the holidays are read.
// https://support.microsoft.com/en-us/excel/workday-function
// https://support.microsoft.com/en-us/excel/workday-intl-function
template <bool kIntl>
Result WorkdayFunction(Arguments& args) {
  const DateSystem system = args.cells().date_system();
  if (!WorkdaysDate(args.number(0), system).ok()) return Result::Err(Error::kNum);
  Error error = Error::kValue;
  WeekendDays weekend = kSaturdayAndSunday;
  if (kIntl) {
    std::optional<WeekendDays> days = WeekendOf(args, 2, error);
    if (!days) return Result::Err(error);
    // "1111111" leaves no working day: #VALUE!, as an invalid string is.
    if (*days == kEveryDay) return Result::Err(Error::kValue);
    weekend = *days;
  }
  std::vector<double> holidays;
  if (auto holiday_error = HolidaysOf(args, kIntl ? 3 : 2, holidays))
    return Result::Err(*holiday_error);
  return Workday(args.number(0), args.number(1), weekend, holidays, system).ToValue();
}

// NETWORKDAYS(start, end, [holidays]) and NETWORKDAYS.INTL(start, end, [weekend], [holidays]);
// "1111111" counts no working day (0), as NETWORKDAYS.INTL's page has it. Dates outside the
// calendar are #NUM! before the weekend and the holidays are read.
// https://support.microsoft.com/en-us/excel/networkdays-function
// https://support.microsoft.com/en-us/excel/networkdays-intl-function
template <bool kIntl>
Result NetWorkdaysFunction(Arguments& args) {
  const DateSystem system = args.cells().date_system();
  if (!WorkdaysDate(args.number(0), system).ok() || !WorkdaysDate(args.number(1), system).ok())
    return Result::Err(Error::kNum);
  Error error = Error::kValue;
  WeekendDays weekend = kSaturdayAndSunday;
  if (kIntl) {
    std::optional<WeekendDays> days = WeekendOf(args, 2, error);
    if (!days) return Result::Err(error);
    weekend = *days;
  }
  std::vector<double> holidays;
  if (auto holiday_error = HolidaysOf(args, kIntl ? 3 : 2, holidays))
    return Result::Err(*holiday_error);
  return NetWorkdays(args.number(0), args.number(1), weekend, holidays, system).ToValue();
}

constexpr ArgRule kDate = arg::Number().NoLogical();
constexpr ArgRule kDays = arg::Number().NoLogical();
constexpr ArgRule kWeekend = arg::Value().ErrorsPass();
constexpr ArgRule kHolidays = arg::Array();

const FunctionEntry kFunctions[] = {
    {"NETWORKDAYS", 2, 3, {kDate, kDate, kHolidays}, 0, false, NetWorkdaysFunction<false>},
    {"NETWORKDAYS.INTL",
     2,
     4,
     {kDate, kDate, kWeekend, kHolidays},
     0,
     false,
     NetWorkdaysFunction<true>},
    {"WORKDAY", 2, 3, {kDate, kDays, kHolidays}, 0, false, WorkdayFunction<false>},
    {"WORKDAY.INTL", 2, 4, {kDate, kDays, kWeekend, kHolidays}, 0, false, WorkdayFunction<true>},
};

}  // namespace

std::span<const FunctionEntry> WorkdayFunctions() { return kFunctions; }

}  // namespace corvatel::engine
