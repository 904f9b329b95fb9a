#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// The examples of the date and time functions' pages. A2 holds 14 February 2008 (WEEKDAY's),
// A3 18 July 2011 7:45 (HOUR's), A4 15 January 2011 (EDATE's).
TEST(DateFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, N(39492)), cells.Set(3, 1, N(40742 + (7 * 60 + 45) / 1440.0));
  cells.Set(4, 1, N(40558));
  const Case table[] = {
      {"DATE(2021,13,1)", N(44562)},
      {"YEAR(39634)", N(2008)},
      {"MONTH(\"15-Apr-2011\")", N(4)},
      {"DAY(\"15-Apr-2011\")", N(15)},
      {"DAY(-1)", E(Error::kNum)},
      {"WEEKDAY(A2)", N(5)},
      {"WEEKDAY(A2,2)", N(4)},
      {"WEEKDAY(A2,3)", N(3)},
      {"WEEKDAY(A2,9)", E(Error::kNum)},
      {"HOUR(0.75)", N(18)},
      {"HOUR(A3)", N(7)},
      {"HOUR(\"4/21/2012\")", N(0)},
      {"MINUTE(\"12:45:00 PM\")", N(45)},
      {"SECOND(\"4:48:18 PM\")", N(18)},
      {"SECOND(\"4:48 PM\")", N(0)},
      {"EDATE(A4,1)", N(40589)},
      {"EDATE(A4,-1)", N(40527)},
      {"EDATE(A4,2)", N(40617)},
      {"EOMONTH(\"1-Jan-2011\",1)", N(40602)},
      {"EOMONTH(\"1-Jan-2011\",-3)", N(40482)},
      {"EOMONTH(44987,TRUE)",
       E(Error::kValue)},  // booleans are refused, as in every function of the Analysis ToolPak
      {"EDATE(44987,FALSE)", E(Error::kValue)},
      {"DAYS(\"15-MAR-2021\",\"1-FEB-2021\")", N(42)},
      {"DAYS(44561,44197)", N(364)},
      {"DAYS(\"not a date\",1)", E(Error::kValue)},
  };
  ExpectCases(cells, table);
}

// DAYS360, YEARFRAC, TIME and TIMEVALUE over their rules, with what Excel saved for them.
TEST(DateFunctionsTest, DayCountsAndTimesOfDay) {
  TestCells cells;
  const Case table[] = {
      {"DAYS360(DATE(2025,1,1),DATE(2025,1,10))", N(9)},
      // a time within half a second of midnight is the next day
      {"DAYS360(45992.000001,46000.999999)", N(9)},
      {"DAYS360(DATE(2011,1,30),DATE(2011,12,31),TRUE)", N(330)},
      {"YEARFRAC(DATE(2012,1,1),DATE(2012,7,30))", N(0.58055555555555556), 1e-12},
      {"YEARFRAC(DATE(2012,1,1),DATE(2012,7,30),5)", E(Error::kNum)},
      {"YEARFRAC(TRUE,DATE(2012,7,30))", E(Error::kValue)},  // the Analysis ToolPak's
      {"TIME(12,0,0)", N(0.5)},
      {"TIME(0,90,0)", N(0.0625)},
      {"TIMEVALUE(\"6:00 PM\")", N(0.75)},
  };
  ExpectCases(cells, table);
}

// NOW and TODAY read the workbook's clock, which the test fixes at 15 January 2021 18:00.
TEST(DateFunctionsTest, NowAndTodayReadTheClock) {
  TestCells cells;
  cells.now = 44211.75;
  const Case table[] = {
      {"NOW()", N(44211.75)},
      {"TODAY()", N(44211)},
      {"YEAR(TODAY())", N(2021)},
      {"HOUR(NOW())", N(18)},
  };
  ExpectCases(cells, table);
  EXPECT_TRUE(FindFunction("NOW")->is_volatile);
  EXPECT_TRUE(FindFunction("TODAY")->is_volatile);
}

}  // namespace
}  // namespace corvatel::engine
