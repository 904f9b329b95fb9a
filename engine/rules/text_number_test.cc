#include "engine/rules/text_number.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

constexpr double k31Jan2020 = 43861;  // 1 January 2021 is 44197; 2020 had 366 days

TEST(TextNumberTest, NumberForms) {
  struct Case {
    const char* text;
    double number;
  };
  const Case cases[] = {
      {"$1,000", 1000},  // VALUE's example
      {" 12.5 ", 12.5}, {"1,234,567.5", 1234567.5},
      {"-5", -5},       {"+5", 5},
      {"-$5", -5},      {"10%", 0.1},
      {"1.5E+3", 1500}, {"1e-2", 0.01},
      {".5", 0.5},      {"5.", 5},
      {"-0", 0},        {"007", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToNumber(c.text), c.number) << c.text;
}

TEST(TextNumberTest, DateAndTimeForms) {
  struct Case {
    const char* text;
    double serial;
  };
  const Case cases[] = {
      {"2020-01-31", k31Jan2020},
      {"2020/1/31", k31Jan2020},
      {"1/31/2020", k31Jan2020},
      {"1-31-2020", k31Jan2020},
      {"1/31/20", k31Jan2020},
      {"31-Jan-2020", k31Jan2020},
      {"31 January 2020", k31Jan2020},
      {"January 31, 2020", k31Jan2020},
      {"jan 31 2020", k31Jan2020},
      {"1/1/29", 47119},  // two-digit years 00..29 are 2000..2029
      {"1/1/30", 10959},  // and 30..99 are 1930..1999
      {"2/29/1900", 60},
      {"13:30", 13.5 / 24},
      {"1:30 PM", 13.5 / 24},
      {"1:30pm", 13.5 / 24},
      {"12:00 AM", 0},
      {"12 PM", 0.5},
      {"6:00:30", (6 * 3600 + 30) / 86400.0},
      {"2020-01-31 13:30", k31Jan2020 + 13.5 / 24},
  };
  for (const Case& c : cases) {
    const std::optional<double> serial = TextToNumber(c.text);
    ASSERT_TRUE(serial.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(*serial, c.serial) << c.text;
  }
  // VALUE's and DAYS's examples.
  EXPECT_NEAR(*TextToNumber("16:48:00") - *TextToNumber("12:00:00"), 0.2, 1e-12);
  EXPECT_EQ(*TextToNumber("15-MAR-2021") - *TextToNumber("1-FEB-2021"), 42);
}

TEST(TextNumberTest, The1904SystemShiftsDates) {
  EXPECT_EQ(TextToNumber("2020-01-31", DateSystem::k1904), k31Jan2020 - 1462);
  EXPECT_EQ(TextToNumber("1/1/1903", DateSystem::k1904), std::nullopt);
}

TEST(TextNumberTest, TextsThatAreNotNumbersOrWhoseReadingIsUncertain) {
  const char* const cases[] = {
      "",         " ",     "abc",       "(100)",       "1,00",         "1,2345",
      ",100",     "1 000", "%10",       "$10%",        "1.2.3",        "1e",
      "--5",      "5-",    "1,000.5,0", "1-2",         "Jan 31",       "2/30/2020",
      "25:00",    "12:60", "1:5",       "13:00 PM",    "0:30 AM",      "2020-01-31T13:30",
      "1/31/202", "\t5",   "1e999",     "31-Foo-2020", " 2024-01-10 ", "1/31/2020 "};
  for (const char* text : cases) EXPECT_EQ(TextToNumber(text), std::nullopt) << text;
}

}  // namespace
}  // namespace corvatel::engine
