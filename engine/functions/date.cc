// DATE, DATEVALUE, DAY, MONTH, YEAR, WEEKDAY, WEEKNUM, ISOWEEKNUM, EDATE, EOMONTH, DAYS,
// DAYS360, DATEDIF, YEARFRAC, HOUR, MINUTE, SECOND, TIME, TIMEVALUE, NOW and TODAY, on
// engine/rules' date serials in the workbook's date system.
#include <cmath>

#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/date_difference.h"
#include "engine/rules/date_serial.h"
#include "engine/rules/day_count.h"
#include "engine/rules/text_number.h"
#include "engine/rules/time_value.h"
#include "engine/rules/week_number.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/office/date-function-e36c0c8c-4104-49da-ab83-82328b832349
Result Date(Arguments& args) {
  return DateSerial(args.number(0), args.number(1), args.number(2), args.cells().date_system())
      .ToValue();
}

// DAY, MONTH and YEAR of a serial.
// https://support.microsoft.com/en-us/office/day-function-8a7d1cbb-6c7d-4ba1-8aea-25c134d03101
template <int kPart>
Result DatePart(Arguments& args) {
  auto date = DateOfSerial(args.number(0), args.cells().date_system());
  if (!date) return Result::Err(Error::kNum);
  return Value::Number(kPart == 0 ? date->day : kPart == 1 ? date->month : date->year);
}

// https://support.microsoft.com/en-us/office/weekday-function-60e44483-2ed1-439f-8bd0-e404c190949a
Result WeekdayFunction(Arguments& args) {
  return Weekday(args.number(0), args.number(1), args.cells().date_system()).ToValue();
}

// https://support.microsoft.com/en-us/office/edate-function-3c920eb2-6e66-44e7-a1f5-753ae47ee4f5
template <bool kEnd>
Result MonthShift(Arguments& args) {
  DateSystem system = args.cells().date_system();
  return (kEnd ? EoMonth(args.number(0), args.number(1), system)
               : EDate(args.number(0), args.number(1), system))
      .ToValue();
}

// HOUR, MINUTE and SECOND of a serial's fraction.
template <NumberOrError (*F)(double)>
Result TimePart(Arguments& args) {
  return F(args.number(0)).ToValue();
}

// https://support.microsoft.com/en-us/excel/days-function: a text is read as DATEVALUE reads
// it, to a whole day; #VALUE! for a text that is no date.
NumberOrError DayOf(Arguments& args, int index) {
  Value v = args.GetValue(index);
  if (!v.is_text()) return ToNumber(v);
  auto serial = ParseDateTimeText(v.text(), args.cells().date_system());
  if (!serial) return Error::kValue;
  return std::floor(*serial);
}

Result DaysFunction(Arguments& args) {
  NumberOrError end = DayOf(args, 0);
  if (!end.ok()) return Result::Err(end.error());
  NumberOrError start = DayOf(args, 1);
  if (!start.ok()) return Result::Err(start.error());
  return Days(end.number(), start.number(), args.cells().date_system()).ToValue();
}

// https://support.microsoft.com/en-us/office/datevalue-function-df8b07d4-7761-4a93-bc33-b7471bbff252:
// the date a text names, the time of day it carries left out (a time alone is day 0). The page
// takes a text only; what Excel makes of a number or an empty cell there it does not say.
Result DateValue(Arguments& args) {
  Value v = args.GetValue(0);
  if (!v.is_text())
    Refuse(args, "a date_text that is " + Describe(v) + ", not a text, which its page leaves open");
  auto serial = ParseDateTimeText(v.text(), args.cells().date_system());
  if (!serial) return Result::Err(Error::kValue);
  return Value::Number(std::floor(*serial));
}

// https://support.microsoft.com/en-us/office/days360-function-b9a509fd-49ef-407e-94df-0cbda5718c2a
Result Days360Function(Arguments& args) {
  return Days360(args.number(0), args.number(1), args.logical(2), args.cells().date_system())
      .ToValue();
}

// https://support.microsoft.com/en-us/office/yearfrac-function-3844141e-c76d-4143-82b6-208454ddc6a8
Result YearFracFunction(Arguments& args) {
  return YearFrac(args.number(0), args.number(1), args.number(2), args.cells().date_system())
      .ToValue();
}

// A date argument of DATEDIF, WEEKNUM or ISOWEEKNUM, read as arithmetic reads one (a date text
// included); what Excel makes of TRUE or FALSE there its pages do not say.
NumberOrError SerialOf(Arguments& args, int index) {
  const Value v = args.GetValue(index);
  if (v.is_boolean())
    Refuse(args, "a date that is " + Describe(v) + ", which its page leaves open");
  return ToNumber(v);
}

// https://support.microsoft.com/en-us/office/datedif-function-25dba1a4-2812-480b-84dd-8b32a451b35c
Result DateDifFunction(Arguments& args) {
  const NumberOrError start = SerialOf(args, 0);
  if (!start.ok()) return Result::Err(start.error());
  const NumberOrError end = SerialOf(args, 1);
  if (!end.ok()) return Result::Err(end.error());
  std::optional<NumberOrError> difference =
      DateDif(start.number(), end.number(), args.text(2), args.cells().date_system());
  if (!difference)
    Refuse(args,
           "these dates in unit \"" + args.text(2) +
               "\", whose result Excel does not document (a count across a 29 February, or from "
               "January 0, 1900)");
  return difference->ToValue();
}

// WEEKNUM(serial, [return_type]) and ISOWEEKNUM(date); a week number of 1900 in the 1900 date
// system is refused (week_number.h WeekNumberKnown).
// https://support.microsoft.com/en-us/excel/weeknum-function
// https://support.microsoft.com/en-us/excel/isoweeknum-function
template <bool kIso>
Result WeekNumFunction(Arguments& args) {
  const NumberOrError serial = SerialOf(args, 0);
  if (!serial.ok()) return Result::Err(serial.error());
  const DateSystem system = args.cells().date_system();
  long type = 21;
  if (!kIso) {
    if (args.number(1) != std::trunc(args.number(1)))
      Refuse(args, "a return_type that is not whole, which its page leaves open");
    type = std::fabs(args.number(1)) < 100 ? static_cast<long>(args.number(1)) : 0;
  }
  NumberOrError week = WeekNum(serial.number(), type, system);
  if (week.ok() && !WeekNumberKnown(serial.number(), system))
    Refuse(args,
           "a date of 1900, whose weekdays before 29 February 1900 differ from the calendar's");
  return week.ToValue();
}

// https://support.microsoft.com/en-us/office/time-function-9a5aff99-8f7d-4611-845e-747d0b8d5457
Result TimeFunction(Arguments& args) {
  return Time(args.number(0), args.number(1), args.number(2)).ToValue();
}

// https://support.microsoft.com/en-us/office/timevalue-function-0b615c12-33d8-4431-bf3d-f3eb6d186645
Result TimeValueFunction(Arguments& args) { return TimeValue(args.text(0)).ToValue(); }

// https://support.microsoft.com/en-us/excel/now-function
Result Now(Arguments& args) { return Value::Number(args.cells().Now()); }
// https://support.microsoft.com/en-us/excel/today-function
Result Today(Arguments& args) { return Value::Number(std::floor(args.cells().Now())); }

constexpr ArgRule kNumber = arg::Number();
constexpr ArgRule kSerial = arg::Number();  // a date serial

const FunctionEntry kFunctions[] = {
    {"DATE", 3, 3, {kNumber, kNumber, kNumber}, 0, false, Date},
    {"DATEDIF",
     3,
     3,
     {arg::Value().ErrorsPass(), arg::Value().ErrorsPass(), arg::Text()},
     0,
     false,
     DateDifFunction},
    {"DATEVALUE", 1, 1, {arg::Value().ErrorsPass()}, 0, false, DateValue},
    {"DAY", 1, 1, {kSerial}, 0, false, DatePart<0>},
    {"DAYS", 2, 2, {arg::Value(), arg::Value()}, 0, false, DaysFunction},
    {"DAYS360", 2, 3, {kSerial, kSerial, arg::Logical()}, 0, false, Days360Function},
    {"EDATE", 2, 2, {kSerial.NoLogical(), kNumber.NoLogical()}, 0, false, MonthShift<false>},
    // https://support.microsoft.com/en-us/office/eomonth-function-7314ffa1-2bc9-4005-9d66-f49db127d628
    {"EOMONTH", 2, 2, {kSerial.NoLogical(), kNumber.NoLogical()}, 0, false, MonthShift<true>},
    // https://support.microsoft.com/en-us/excel/hour-function
    {"HOUR", 1, 1, {kSerial}, 0, false, TimePart<Hour>},
    // https://support.microsoft.com/en-us/excel/minute-function
    {"ISOWEEKNUM", 1, 1, {arg::Value().ErrorsPass()}, 0, false, WeekNumFunction<true>},
    {"MINUTE", 1, 1, {kSerial}, 0, false, TimePart<Minute>},
    // https://support.microsoft.com/en-us/office/month-function-579a2881-199b-48b2-ab90-ddba0eba86e8
    {"MONTH", 1, 1, {kSerial}, 0, false, DatePart<1>},
    {"NOW", 0, 0, {}, 0, true, Now},
    // https://support.microsoft.com/en-us/excel/second-function
    {"SECOND", 1, 1, {kSerial}, 0, false, TimePart<Second>},
    {"TIME", 3, 3, {kNumber, kNumber, kNumber}, 0, false, TimeFunction},
    {"TIMEVALUE", 1, 1, {arg::Text()}, 0, false, TimeValueFunction},
    {"TODAY", 0, 0, {}, 0, true, Today},
    {"WEEKDAY", 1, 2, {kSerial, arg::Number().Or(1)}, 0, false, WeekdayFunction},
    {"WEEKNUM",
     1,
     2,
     {arg::Value().ErrorsPass(), arg::Number().Or(1)},
     0,
     false,
     WeekNumFunction<false>},
    {"YEARFRAC",
     2,
     3,
     {kSerial.NoLogical(), kSerial.NoLogical(), kNumber.NoLogical()},
     0,
     false,
     YearFracFunction},
    // https://support.microsoft.com/en-us/office/year-function-c64f017a-1354-490d-981f-578e8ec8d3b9
    {"YEAR", 1, 1, {kSerial}, 0, false, DatePart<2>},
};

}  // namespace

std::span<const FunctionEntry> DateFunctions() { return kFunctions; }

}  // namespace corvatel::engine
