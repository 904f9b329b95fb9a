#include "engine/rules/date_serial.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

// Serials from the anchor Microsoft's DAYS page gives (1 January 2008 is 39448), counted on
// by hand.
constexpr double k1Jan2008 = 39448;
constexpr double k1Jan2011 = 40544;

TEST(DateSerialTest, DateRollsMonthsAndDaysAsMicrosoftDocuments) {
  struct Case {
    double year, month, day;
    NumberOrError expected;
  };
  const Case cases[] = {
      {2008, 1, 2, k1Jan2008 + 1},
      {108, 1, 2, k1Jan2008 + 1},  // a year below 1900 is read as 1900 + year
      {2008, 14, 2, 39846},        // 2 February 2009
      {2008, -3, 2, 39327},        // 2 September 2007
      {2008, 1, 35, k1Jan2008 + 34},
      {2008, 1, -15, k1Jan2008 - 16},
      {2011.9, 1.7, 1.2, k1Jan2011},  // arguments truncated
      {1900, 1, 0, 0},                // "January 0, 1900"
      {1900, 2, 29, 60},              // the 29 February 1900 Excel keeps
      {1900, 3, 0, 60},
      {1900, 3, 1, 61},
      {9999, 12, 31, 2958465},
      {1900, 1, -1, Error::kNum},
      {-1, 1, 1, Error::kNum},
      {10000, 1, 1, Error::kNum},
      {9999, 12, 32, Error::kNum},
      {9999, 13, -1, Error::kNum},  // the month carries the year past 9999 first
      {9998, 13, -1, 2958099},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateSerial(c.year, c.month, c.day), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
}

TEST(DateSerialTest, The1904SystemStartsAtSerialZeroOn1January1904) {
  EXPECT_EQ(DateSerial(1904, 1, 1, DateSystem::k1904), NumberOrError(0));
  EXPECT_EQ(DateSerial(2008, 1, 1, DateSystem::k1904), NumberOrError(k1Jan2008 - 1462));
  EXPECT_EQ(DateSerial(1903, 12, 31, DateSystem::k1904), NumberOrError(Error::kNum));
  EXPECT_EQ(DateOfSerial(0, DateSystem::k1904), (CivilDate{1904, 1, 1}));
  EXPECT_EQ(DateOfSerial(2957003, DateSystem::k1904), (CivilDate{9999, 12, 31}));
}

TEST(DateSerialTest, SerialsReadBackAsExcelNamesTheirDates) {
  struct Case {
    double serial;
    std::optional<CivilDate> expected;
  };
  const Case cases[] = {
      {0, CivilDate{1900, 1, 0}},
      {1, CivilDate{1900, 1, 1}},
      {59.9, CivilDate{1900, 2, 28}},
      {60, CivilDate{1900, 2, 29}},
      {61, CivilDate{1900, 3, 1}},
      {k1Jan2008, CivilDate{2008, 1, 1}},
      {2958465, CivilDate{9999, 12, 31}},
      {2958466, std::nullopt},
      {-0.5, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DateOfSerial(c.serial), c.expected) << c.serial;
}

TEST(DateSerialTest, SerialOfDateAcceptsOnlyRealDatesAndExcelsLeapDay) {
  EXPECT_EQ(SerialOfDate(2008, 1, 1), k1Jan2008);
  EXPECT_EQ(SerialOfDate(1900, 2, 29), 60);
  EXPECT_EQ(SerialOfDate(2011, 2, 29), std::nullopt);
  EXPECT_EQ(SerialOfDate(1899, 12, 31), std::nullopt);
  EXPECT_EQ(SerialOfDate(2008, 13, 1), std::nullopt);
}

TEST(DateSerialTest, WeekdayOfEveryReturnType) {
  const double k14Feb2008 = k1Jan2008 + 44;  // a Thursday: WEEKDAY's own example
  struct Case {
    double type;
    NumberOrError expected;
  };
  const Case cases[] = {{1, 5},  {2, 4},  {3, 3},  {11, 4}, {12, 3},          {13, 2},
                        {14, 1}, {15, 7}, {16, 6}, {17, 5}, {4, Error::kNum}, {0, Error::kNum}};
  for (const Case& c : cases) EXPECT_EQ(Weekday(k14Feb2008, c.type), c.expected) << c.type;
  EXPECT_EQ(Weekday(1), NumberOrError(1));  // 1 January 1900 is a Sunday on Excel's calendar
  EXPECT_EQ(Weekday(0), NumberOrError(7));
  EXPECT_EQ(Weekday(k14Feb2008 - 1462, 1, DateSystem::k1904), NumberOrError(5));
  EXPECT_EQ(Weekday(-1), NumberOrError(Error::kNum));
}

TEST(DateSerialTest, EDateAndEoMonthMoveByMonths) {
  const double k15Jan2011 = k1Jan2011 + 14;
  EXPECT_EQ(EDate(k15Jan2011, 1), NumberOrError(k15Jan2011 + 31));
  EXPECT_EQ(EDate(k15Jan2011, -1), NumberOrError(k15Jan2011 - 31));
  EXPECT_EQ(EDate(k15Jan2011, 2.9), NumberOrError(k15Jan2011 + 59));
  EXPECT_EQ(EDate(k1Jan2011 + 30, 1), NumberOrError(k1Jan2011 + 58));  // 31 Jan -> 28 Feb
  EXPECT_EQ(EoMonth(k1Jan2011, 1), NumberOrError(40602));              // 28 February 2011
  EXPECT_EQ(EoMonth(k1Jan2011, -3), NumberOrError(40482));             // 31 October 2010
  EXPECT_EQ(EDate(-1, 1), NumberOrError(Error::kNum));
  EXPECT_EQ(EoMonth(2958465, 1), NumberOrError(Error::kNum));
}

TEST(DateSerialTest, DaysBetweenSerials) {
  const double k1Jan2021 = 44197;
  EXPECT_EQ(Days(k1Jan2021 + 364, k1Jan2021), NumberOrError(364));
  EXPECT_EQ(Days(k1Jan2021, k1Jan2021 + 364), NumberOrError(-364));
  EXPECT_EQ(Days(-1, k1Jan2021), NumberOrError(Error::kNum));
}

TEST(DateSerialTest, HourMinuteSecondOfTheTimeOfDay) {
  struct Case {
    double serial;
    double hour, minute, second;
  };
  const Case cases[] = {
      {0.75, 18, 0, 0},                                    // HOUR's example
      {40742 + 7.75 / 24, 7, 45, 0},                       // 7/18/2011 7:45 AM
      {41020, 0, 0, 0},                                    // 4/21/2012
      {(16 * 3600 + 48 * 60 + 18) / 86400.0, 16, 48, 18},  // SECOND's 4:48:18 PM
      {0.99999999, 0, 0, 0},                               // rounds to the next midnight
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hour(c.serial), NumberOrError(c.hour)) << c.serial;
    EXPECT_EQ(Minute(c.serial), NumberOrError(c.minute)) << c.serial;
    EXPECT_EQ(Second(c.serial), NumberOrError(c.second)) << c.serial;
  }
  EXPECT_EQ(Hour(-0.5), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
