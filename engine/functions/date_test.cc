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

// The examples of WORKDAY's, WORKDAY.INTL's, NETWORKDAYS' and NETWORKDAYS.INTL's pages. A2:A5
// hold WORKDAY's: 1 October 2008, 151 days, holidays 26 November 2008, 4 December 2008 and
// 21 January 2009 (A4:A6); B2:B6 NETWORKDAYS': 1 October 2012, 1 March 2013, holidays
// 22 November 2012, 4 December 2012 and 21 January 2013.
TEST(DateFunctionsTest, WorkingDaysComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, N(39722)), cells.Set(3, 1, N(151));
  cells.Set(4, 1, N(39778)), cells.Set(5, 1, N(39786)), cells.Set(6, 1, N(39834));
  cells.Set(2, 2, N(41183)), cells.Set(3, 2, N(41334));
  cells.Set(4, 2, N(41235)), cells.Set(5, 2, N(41247)), cells.Set(6, 2, N(41295));
  const Case table[] = {
      {"WORKDAY(A2,A3)", N(39933)},        // 30 April 2009
      {"WORKDAY(A2,A3,A4:A6)", N(39938)},  // 5 May 2009
      {"WORKDAY.INTL(DATE(2012,1,1),30,0)", E(Error::kNum)},
      {"WORKDAY.INTL(DATE(2012,1,1),90,11)", N(41013)},
      {"TEXT(WORKDAY.INTL(DATE(2012,1,1),30,17),\"m/dd/yyyy\")", T("2/05/2012")},
      {"NETWORKDAYS(B2,B3)", N(110)},
      {"NETWORKDAYS(B2,B3,B4)", N(109)},
      {"NETWORKDAYS(B2,B3,B4:B6)", N(107)},
      {"NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,1,31))", N(22)},
      {"NETWORKDAYS.INTL(DATE(2006,2,28),DATE(2006,1,31))", N(-21)},
      {"NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,2,1),7,{\"2006/1/2\",\"2006/1/16\"})", N(22)},
      {"NETWORKDAYS.INTL(DATE(2006,1,1),DATE(2006,2,1),\"0010001\",{\"2006/1/2\",\"2006/1/16\"})",
       N(20)},
  };
  ExpectCases(cells, table);
}

// Facts of the calendar around Friday 5 January 2024, Monday 8 January a holiday in C1, C2
// empty, C3 a Saturday holiday, C4 #N/A and C5 a text.
TEST(DateFunctionsTest, WorkingDaysWeekendsHolidaysAndErrors) {
  TestCells cells;
  cells.Set(1, 3, N(45299)), cells.Set(3, 3, N(45304));
  cells.Set(4, 3, E(Error::kNA)), cells.Set(5, 3, T("not a date"));
  const Case table[] = {
      {"WORKDAY(DATE(2024,1,5),1)", N(45299)},
      {"WORKDAY(DATE(2024,1,5),1,C1)", N(45300)},  // a single holiday
      {"WORKDAY(DATE(2024,1,5),1,C1:C3)", N(45300)},
      {"WORKDAY(DATE(2024,1,5)+0.9,1.9)", N(45299)},  // both truncated
      {"WORKDAY(DATE(2024,1,8),-1)", N(45296)},
      {"WORKDAY(DATE(2024,1,6),0)", N(45297)},  // the start, though a Saturday
      {"WORKDAY(DATE(2024,1,5),1,{45299,45299,45300})", N(45301)},
      {"WORKDAY(DATE(2024,1,5),1,\"2024-01-08\")", N(45300)},
      {"WORKDAY(DATE(2024,1,5),1,C1:C4)", E(Error::kNA)},
      {"WORKDAY(DATE(2024,1,5),1,C5)", E(Error::kValue)},
      {"WORKDAY(DATE(2024,1,5),1,-1)", E(Error::kNum)},
      {"WORKDAY(TRUE,1)", E(Error::kValue)},  // the Analysis ToolPak's refusal of booleans
      {"WORKDAY(DATE(2024,1,5),FALSE)", E(Error::kValue)},
      {"WORKDAY(\"2024-01-05\",1)", N(45299)},
      {"WORKDAY(DATE(2024,1,5),\"x\")", E(Error::kValue)},
      {"WORKDAY(-1,1)", E(Error::kNum)},
      {"WORKDAY(-1,1,C4)", E(Error::kNum)},
      {"WORKDAY(DATE(9999,12,31),1)", E(Error::kNum)},
      {"SUMPRODUCT(WORKDAY(DATE(2024,1,5),{1,2,3})-DATE(2024,1,5))", N(12)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,\"0000000\")", N(45297)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,\"0000011\",C1)", N(45300)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,7)", N(45298)},  // Friday and Saturday off: Sunday
      {"WORKDAY.INTL(DATE(2024,1,5),1,\"1111111\")", E(Error::kValue)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,\"000001\")", E(Error::kValue)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,\"000002 \")", E(Error::kValue)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,18)", E(Error::kNum)},
      {"WORKDAY.INTL(DATE(2024,1,5),1,C4)", E(Error::kNA)},
      {"WORKDAY.INTL(TRUE,1)", E(Error::kValue)},
      {"NETWORKDAYS(DATE(2024,1,1),DATE(2024,1,14),C1:C3)", N(9)},
      {"NETWORKDAYS(DATE(2024,1,6),DATE(2024,1,7))", N(0)},
      {"NETWORKDAYS(DATE(2024,1,5),DATE(2024,1,5))", N(1)},
      {"NETWORKDAYS(DATE(2024,1,14),DATE(2024,1,1),C1)", N(-9)},
      {"NETWORKDAYS(TRUE,DATE(2024,1,1))", E(Error::kValue)},
      {"NETWORKDAYS(DATE(2024,1,1),3000000)", E(Error::kNum)},
      {"NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,14),\"1111111\")", N(0)},
      {"NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,14),11,C1)", N(11)},
      {"NETWORKDAYS.INTL(DATE(2024,1,1),DATE(2024,1,14),\"11\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  for (const char* open :
       {"WORKDAY.INTL(DATE(2024,1,5),1,1.5)", "WORKDAY.INTL(DATE(2024,1,5),1,TRUE)",
        "WORKDAY.INTL(DATE(2024,1,5),1,,C1)", "WORKDAY.INTL(DATE(2024,1,5),1,C2)",
        "WORKDAY(DATE(2024,1,5),1,{TRUE})"}) {
    SCOPED_TRACE(open);
    EXPECT_THROW(cells.Evaluate(open, 100, 10), CannotCompute);
  }
}

// DATEDIF's page's examples and facts of the calendar; "MD" borrows the days of the month
// before the end's month (February 2011 has 28).
TEST(DateFunctionsTest, DateDifCountsInItsUnits) {
  TestCells cells;
  const Case table[] = {
      {"DATEDIF(DATE(2001,1,1),DATE(2003,1,1),\"Y\")", N(2)},
      {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"D\")", N(440)},
      {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"YD\")", N(75)},
      {"DATEDIF(DATE(2001,6,1),DATE(2002,8,15),\"MD\")", N(14)},
      {"DATEDIF(\"2001/1/30\",DATE(2001,3,1),\"d\")", N(30)},
      {"DATEDIF(DATE(2001,1,2),DATE(2003,1,1),\"y\")", N(1)},
      {"DATEDIF(DATE(2010,1,24),DATE(2010,3,24),\"M\")", N(2)},
      {"DATEDIF(DATE(2010,1,25),DATE(2010,3,24),\"M\")", N(1)},
      {"DATEDIF(DATE(2010,6,1),DATE(2012,3,24),\"YM\")", N(9)},
      {"DATEDIF(DATE(2010,1,1),DATE(2012,3,24),\"ym\")", N(2)},
      {"DATEDIF(DATE(2010,4,28),DATE(2011,5,31),\"MD\")", N(3)},
      {"DATEDIF(DATE(2010,4,28),DATE(2011,6,1),\"MD\")", N(4)},
      {"DATEDIF(DATE(2010,4,28),DATE(2011,3,1),\"MD\")", N(1)},
      {"DATEDIF(DATE(2010,4,28),DATE(2012,3,1),\"md\")", N(2)},
      {"DATEDIF(DATE(2011,1,31),DATE(2011,3,1),\"MD\")", N(-2)},
      {"DATEDIF(DATE(2010,2,1),DATE(2011,3,1),\"YD\")", N(28)},
      {"DATEDIF(DATE(2010,12,20),DATE(2011,1,5),\"YD\")", N(16)},
      {"DATEDIF(40000.9,40001.1,\"D\")", N(1)},
      {"DATEDIF(DATE(2003,1,1),DATE(2001,1,1),\"Y\")", E(Error::kNum)},
      {"DATEDIF(DATE(2001,1,1),DATE(2003,1,1),\"W\")", E(Error::kNum)},
      {"DATEDIF(-1,DATE(2003,1,1),\"D\")", E(Error::kNum)},
      {"DATEDIF(\"not a date\",DATE(2003,1,1),\"D\")", E(Error::kValue)},
      {"DATEDIF(DATE(2003,1,1),#N/A,\"D\")", E(Error::kNA)},
  };
  ExpectCases(cells, table);
  // 1 February to 1 March is 29 days in 2008 and 28 in 2011.
  EXPECT_THROW(cells.Evaluate("DATEDIF(DATE(2008,2,1),DATE(2011,3,1),\"YD\")", 100, 10),
               CannotCompute);
  EXPECT_THROW(cells.Evaluate("DATEDIF(TRUE,DATE(2011,3,1),\"D\")", 100, 10), CannotCompute);
}

// WEEKNUM's and ISOWEEKNUM's examples (A2: 9 March 2012, a Friday) and facts of the calendar:
// 1 January 2021 is a Friday in ISO week 53 of 2020; 31 December 2024, a Tuesday, is in ISO
// week 1 of 2025 and in week 53 of weeks from Sunday.
TEST(DateFunctionsTest, WeekNumbers) {
  TestCells cells;
  cells.Set(2, 1, N(40977));
  const Case table[] = {
      {"WEEKNUM(A2)", N(10)},
      {"WEEKNUM(A2,2)", N(11)},
      {"ISOWEEKNUM(A2)", N(10)},
      {"ISOWEEKNUM(DATE(2021,1,1))", N(53)},
      {"WEEKNUM(DATE(2021,1,1),21)", N(53)},
      {"WEEKNUM(DATE(2021,1,1))", N(1)},
      {"ISOWEEKNUM(DATE(2024,12,31))", N(1)},
      {"WEEKNUM(DATE(2024,12,31))", N(53)},
      {"WEEKNUM(DATE(2024,1,6),16)", N(2)},  // weeks from Saturday: 6 January begins week 2
      {"WEEKNUM(DATE(2024,1,5),16)", N(1)},
      {"WEEKNUM(A2,3)", E(Error::kNum)},
      {"WEEKNUM(-1)", E(Error::kNum)},
      {"ISOWEEKNUM(\"2012-03-09\")", N(10)},
      {"ISOWEEKNUM(\"not a date\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  for (const char* open :
       {"WEEKNUM(100)", "ISOWEEKNUM(1)", "WEEKNUM(A2,1.5)", "ISOWEEKNUM(TRUE)"}) {
    SCOPED_TRACE(open);
    EXPECT_THROW(cells.Evaluate(open, 100, 10), CannotCompute);
  }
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
