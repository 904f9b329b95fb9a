#include "engine/rules/text_format.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

constexpr double k31Jan2020 = 43861;  // a Friday

std::string Show(const FormatOutcome& outcome) {
  if (outcome.is_error()) return std::string(ErrorText(outcome.error()));
  if (outcome.refused()) return "(refused)";
  return outcome.text();
}

TEST(TextFormatTest, NumberCodes) {
  struct Case {
    double number;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      // TEXT's own examples.
      {1234.567, "$#,##0.00", "$1,234.57"},
      {0.285, "0.0%", "28.5%"},
      {12200000, "0.00E+00", "1.22E+07"},
      {1234, "0000000", "0001234"},
      {123456, "##0\xC2\xB0 00' 00''", "12\xC2\xB0 34' 56''"},
      // The rules behind them.
      {1234.567, "#,##0", "1,235"},
      {1234567, "#,##0,", "1,235"},
      {1234567890, "0.0,,", "1234.6"},
      {5, "0.00", "5.00"},
      {2.675, "0.00", "2.68"},  // on the 15-digit form, halves away from zero
      {0.5, "#.##", ".5"},
      {0, "#", ""},
      {1.5, ".00", "1.50"},
      {5, "0.", "5."},
      {1.25, "0.0??", "1.25 "},
      {7, "???", "  7"},
      // A negative number that shows as zero shows without its minus.
      {-1.0 / 3, "0", "0"},
      {-1.0 / 3, "0.00", "-0.33"},
      {-1.0 / 3, "00-00-00-00", "00-00-00-00"},
      {-12, "00-00-00-00", "-00-00-00-12"},
      {-0.004, "0.00%", "-0.40%"},
      {-0.00004, "0.00%", "0.00%"},
      // "_" and the character after it are one space.
      {12, "#,##0_);(#,##0)", "12 "},
      {-12, "$#,##0_);($#,##0)", "($12)"},
      {-1.0 / 3, "#,##0_);(#,##0)", "(0)"},
      {5, "_(0_)", " 5 "},
      {123, "0.00E-00", "1.23E02"},
      {0.00012, "0.0E+0", "1.2E-4"},
      {-1234.5, "#,##0.00", "-1,234.50"},
      {-1234.5, "#,##0.00;(#,##0.00)", "(1,234.50)"},
      {0, "0;-0;\"zero\"", "zero"},
      {-3, "0;\"minus \"0", "minus 3"},
      {5, "[Red]0", "5"},
      {5, "\"Total: \"0", "Total: 5"},
      {5, "\\$0", "$5"},
      {123, "General", "123"},
      {-0.5, "General", "-0.5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(Text(Value::Number(c.number), c.format)), c.text) << c.format;
}

TEST(TextFormatTest, DateAndTimeCodes) {
  struct Case {
    double serial;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {k31Jan2020, "MM/DD/YY", "01/31/20"},
      {k31Jan2020, "DDDD", "Friday"},
      {k31Jan2020, "ddd, mmm d, yyyy", "Fri, Jan 31, 2020"},
      {k31Jan2020, "mmmm", "January"},
      {k31Jan2020, "mmmmm", "J"},
      {k31Jan2020, "m/d/yyyy", "1/31/2020"},
      {k31Jan2020 + 13.5 / 24, "H:MM AM/PM", "1:30 PM"},
      {k31Jan2020 + 13.5 / 24, "yyyy-mm-dd hh:mm", "2020-01-31 13:30"},
      {13.5 / 24, "h:mm A/P", "1:30 P"},
      {0.5 / 24, "hh:mm AM/PM", "12:30 AM"},
      {0.75, "h:mm:ss", "18:00:00"},
      {1.5, "[h]:mm", "36:00"},
      {1.5, "[mm]", "2160"},
      {(61 * 60 + 1.25) / 86400, "mm:ss.00", "01:01.25"},
      {(59.6) / 86400, "h:mm:ss", "0:01:00"},  // rounded to whole seconds
      {k31Jan2020 + 0.999999999, "yyyy-mm-dd hh:mm:ss", "2020-02-01 00:00:00"},
      {60, "yyyy-mm-dd", "1900-02-29"},
      // "y" and "yy" show two digits of the year, "yyy" and longer four; "ddddd" is "dddd".
      {k31Jan2020, "m/d/y", "1/31/20"},
      {k31Jan2020, "ddd--/--mmm--/++yyy", "Fri--/--Jan--/++2020"},
      {k31Jan2020, "ddddd/mmmmm/yyyyy", "Friday/J/2020"},
      {100, "dd/mm--yy", "09/04--00"},
      {0, "m/d/yyyy", "1/0/1900"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(Text(Value::Number(c.serial), c.format)), c.text) << c.format;
  EXPECT_EQ(Show(Text(Value::Number(k31Jan2020 - 1462), "yyyy-mm-dd", DateSystem::k1904)),
            "2020-01-31");
}

TEST(TextFormatTest, FractionCodes) {
  struct Case {
    double number;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      // TEXT's own examples.
      {4.34, "# ?/?", "4 1/3"},
      {0.34, "# ?/?", " 1/3"},
      {5.25, "# \?\?\?/\?\?\?", "5   1/4  "},
      // The rules behind them.
      {12.5, "# ?/?", "12 1/2"},
      {1.25, "?/?", "5/4"},
      {0.3, "0 ?/4", "0 1/4"},
      {2.72, "# \?\?/100", "2 72/100"},
      {3.14159, "# \?\?/\?\?", "3 14/99"},
      {3.14159, "# \?\?\?/\?\?\?", "3  16/113"},
      {-1.5, "# ?/?", "-1 1/2"},
      {-1.5, "# ?/?;(# ?/?)", "(1 1/2)"},
      {0.5, "\"half: \"#/#", "half: 1/2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(Text(Value::Number(c.number), c.format)), c.text) << c.format;
  // Where Excel blanks a fraction, or shows none before a minus, its pages do not say how.
  for (double whole : {3.0, 0.0, 2.999, 0.01})
    EXPECT_TRUE(Text(Value::Number(whole), "# ?/?").refused()) << whole;
  EXPECT_TRUE(Text(Value::Number(-0.5), "# ?/?").refused());
  EXPECT_TRUE(Text(Value::Number(0.5), "# 0/0").refused());
  EXPECT_TRUE(Text(Value::Number(0.5), "0.0 ?/?").refused());
  EXPECT_TRUE(Text(Value::Number(1e15), "\?\?\?\?/\?\?\?\?").refused());
}

TEST(TextFormatTest, ValuesOtherThanNumbers) {
  EXPECT_EQ(Show(Text(Value::Text("abc"), "0.00")), "abc");
  EXPECT_EQ(Show(Text(Value::Text("abc"), "0;0;0;\"[\"@\"]\"")), "[abc]");
  EXPECT_EQ(Show(Text(Value::Text("abc"), "\"<\"@\">\"")), "<abc>");
  EXPECT_EQ(Show(Text(Value::Text("1/31/2020"), "yyyy")), "2020");
  EXPECT_EQ(Show(Text(Value::Text("5"), "0.00")), "5.00");
  EXPECT_EQ(Show(Text(Value(), "0.0")), "0.0");
  EXPECT_EQ(Show(Text(Value::Boolean(true), "0")), "TRUE");
  EXPECT_EQ(Show(Text(Value::Err(Error::kDiv0), "0")), "#DIV/0!");
}

TEST(TextFormatTest, CodesThatAreNotSupportedAreRefused) {
  const char* const formats[] = {"*-0",
                                 "0 kg",
                                 "[$-407]mmmm",
                                 "[$\u20AC-407]yyyy",
                                 "[<10]0",  // 12.5 meets no section
                                 "[<10]0;[<11]0;[<30]0",
                                 "0;[<20]0",
                                 "[<1O]0",
                                 "00.0E+0",
                                 "\"unclosed",
                                 "0;0;0;0;0"};
  for (const char* format : formats) {
    const FormatOutcome outcome = Text(Value::Number(12.5), format);
    ASSERT_TRUE(outcome.refused()) << format;
    EXPECT_NE(outcome.reason().find(format), std::string::npos) << outcome.reason();
  }
  EXPECT_TRUE(Text(Value::Number(5), "0 General").refused());
  EXPECT_TRUE(Text(Value::Number(-1.5), "[h]:mm").refused());
  // Whether a negative number's minus shows in a section it meets by a condition.
  EXPECT_TRUE(Text(Value::Number(-5), "[<10]0;0").refused());
}

TEST(TextFormatTest, ConditionsAndLocaleTags) {
  // https://support.microsoft.com/en-us/office/text-function-20d5ac4d-7b94-49fd-bb38-93d29371225c
  // and
  // https://support.microsoft.com/en-us/office/number-format-codes-5026bbd6-04bc-48cd-bf33-80f18b4eae68
  struct Case {
    double number;
    const char* format;
    const char* text;
  };
  const Case cases[] = {
      {5551234, "[<=9999999]###-####;(###) ###-####", "555-1234"},
      {3125551234, "[<=9999999]###-####;(###) ###-####", "(312) 555-1234"},
      {50, "[Red][<=100];[Blue][>100]", ""},
      {5, "[<10]\"small\";[<100]\"medium\";\"large\"", "small"},
      {50, "[<10]\"small\";[<100]\"medium\";\"large\"", "medium"},
      {500, "[<10]\"small\";[<100]\"medium\";\"large\"", "large"},
      {100, "[>=100]0.0;0", "100.0"},
      {99, "[>=100]0.0;0", "99"},
      {0, "[=0]\"none\";0", "none"},
      {k31Jan2020, "[$-409]mmmm d, yyyy", "January 31, 2020"},
      {k31Jan2020, "[$-en-US]dddd", "Friday"},
      {1234.5, "[$\u20AC-407]#,##0.00", "\u20AC1,234.50"},
      {1234.5, "#,##0.00 [$EUR]", "1,234.50 EUR"},
      {1234.5, "[$$-409]#,##0", "$1,235"},
      {-1234.5, "[$\u00A3-809]#,##0.00", "-\u00A31,234.50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(Text(Value::Number(c.number), c.format)), c.text) << c.format;
}

TEST(TextFormatTest, CodesExcelRejectsAndDatesOutsideTheCalendarAreValueErrors) {
  EXPECT_EQ(Show(Text(Value::Number(k31Jan2020), "mm###")), "#VALUE!");
  EXPECT_EQ(Show(Text(Value::Text("abc"), "mm###")), "#VALUE!");
  for (const char* format : {"yyyy", "m/d/y", "dd/mm--yy"}) {
    EXPECT_EQ(Show(Text(Value::Number(-1), format)), "#VALUE!") << format;
    EXPECT_EQ(Show(Text(Value::Number(2958466), format)), "#VALUE!") << format;
  }
  EXPECT_EQ(Show(Text(Value::Number(2958465), "m/d/yyyy")), "12/31/9999");
}

// General fits a number to 11 characters, the minus not counted.
TEST(TextFormatTest, GeneralFitsElevenCharacters) {
  struct Case {
    double number;
    const char* text;
  };
  const Case cases[] = {
      {1.0 / 3, "0.333333333"},
      {-1.0 / 3, "-0.333333333"},
      {12345.6789, "12345.6789"},
      {-12345.6789, "-12345.6789"},
      {123456789012, "1.23457E+11"},  // twelve integer digits: scientific
      {25000000000, "25000000000"},
      {250000000000, "2.5E+11"},
      {-1000000000, "-1000000000"},
      {1e16, "1E+16"},
      {1.23456e19, "1.23456E+19"},
      {1.2e-16, "1.2E-16"},
      {1e-16, "1E-16"},
      {-2.7e-18, "-2.7E-18"},
      {-2.5e-10, "-2.5E-10"},  // fixed would show 0
      {-2.5e-9, "-2.5E-09"},   // fixed would show one digit, scientific both
      {-1e-8, "-0.00000001"},  // both show one digit: fixed
      {0, "0"},
      {12, "12"},
      {1.5e100, "1.5E+100"},
      {1.23456789e-100, "1.2346E-100"},  // four decimals beside a three-digit exponent
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(Text(Value::Number(c.number), "General")), c.text) << c.number;
}

}  // namespace
}  // namespace corvatel::engine
