// Excel's value rules where LibreOffice computes otherwise, a table per rule: each formula with
// the result Microsoft's page for the function gives, computed through a workbook as a model's
// formulas are. A case with `refused` set is one the documentation leaves open: the engine
// must refuse the cell, naming what it cannot do, rather than give a value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "engine/workbook/workbook.h"

namespace corvatel::engine {

inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

namespace {

using ::testing::HasSubstr;

Value N(double n) { return Value::Number(n); }
Value T(const char* t) { return Value::Text(t); }
Value B(bool b) { return Value::Boolean(b); }
Value E(Error e) { return Value::Err(e); }

struct Rule {
  const char* formula;
  Value excel;
  const char* refused = nullptr;  // what the refusal names, for a case the engine refuses
};

// A sheet "Rules" whose data the tables read; each table's formulas go below it, one per row
// of column Z, and are computed in one calculation.
class ExcelRulesTest : public ::testing::Test {
 protected:
  void SetUp() override { sheet_ = book_.AddSheet("Rules"); }

  void Expect(std::span<const Rule> rules) {
    const int column = 26, first = 1000;
    for (size_t i = 0; i < rules.size(); ++i)
      book_.SetFormula(sheet_, first + static_cast<int>(i), column, rules[i].formula);
    book_.RecalculateAll();
    for (size_t i = 0; i < rules.size(); ++i)
      ExpectCell(first + static_cast<int>(i), column, rules[i]);
  }

  void ExpectCell(int row, int column, const Rule& rule) {
    SCOPED_TRACE(rule.formula);
    try {
      Value got = book_.Get(sheet_, row, column);
      if (rule.refused)
        ADD_FAILURE() << "computed " << Describe(got) << " where the engine should refuse";
      else
        EXPECT_EQ(got, rule.excel);
    } catch (const EngineError& e) {
      if (rule.refused)
        EXPECT_THAT(e.what(), HasSubstr(rule.refused));
      else
        ADD_FAILURE() << e.what();
    }
  }

  Workbook book_;
  int sheet_ = 0;
};

// A1:A5: TRUE, 1, the text "2", FALSE, 3.
class BooleansTest : public ExcelRulesTest {
 protected:
  void SetUp() override {
    ExcelRulesTest::SetUp();
    const Value column[] = {B(true), N(1), T("2"), B(false), N(3)};
    for (int row = 1; row <= 5; ++row) book_.Set(sheet_, row, 1, column[row - 1]);
  }
};

TEST_F(BooleansTest, OperatorsTakeTrueAsOneAndSortBooleansAfterTexts) {
  // https://support.microsoft.com/en-us/office/calculation-operators-and-precedence-in-excel-48be406d-4975-4d31-b2b8-7af9e0e2878a
  const Rule rules[] = {
      {"TRUE+1", N(2)},      {"TRUE*5", N(5)},    {"-TRUE", N(-1)},
      {"A1+A2", N(2)},       {"A4*A5", N(0)},     {"FALSE=0", B(false)},
      {"TRUE=1", B(false)},  {"TRUE>1", B(true)}, {"TRUE>\"zzz\"", B(true)},
      {"\"a\">99", B(true)}, {"A4<A1", B(true)},  {"\"its \"&(2<3)", T("its TRUE")},
      {"1&A4", T("1FALSE")},
  };
  Expect(rules);
}

TEST_F(BooleansTest, SumCountsTypedBooleansAndSkipsThemInRanges) {
  // https://support.microsoft.com/en-us/office/sum-function-043e1c7d-7726-4e80-8f32-07b23e057f89
  const Rule rules[] = {
      {"SUM(TRUE,1)", N(2)}, {"SUM(\"2\",1)", N(3)},
      {"SUM(A1:A2)", N(1)},  {"SUM(A1,A2)", N(1)},  // a reference, not a typed value
      {"SUM(A3,A2)", N(1)},  {"SUM(A1:A5)", N(4)},
  };
  Expect(rules);
}

TEST_F(BooleansTest, AverageCountAndMaxSkipBooleansInRanges) {
  // https://support.microsoft.com/en-us/office/average-function-047bac88-d466-426c-a32b-8f33eb960cf6
  // https://support.microsoft.com/en-us/office/count-function-a59cd7fc-b623-4d93-87a4-d23bf411294c
  const Rule rules[] = {
      {"AVERAGE(A1:A5)", N(2)}, {"AVERAGE(TRUE,3)", N(2)}, {"COUNT(A1:A5)", N(2)},
      {"COUNT(TRUE,1)", N(2)},  {"COUNT(A1,\"x\")", N(0)}, {"MAX(A1:A5)", N(3)},
      {"MAX(TRUE,0.5)", N(1)},  {"MIN(A4,5)", N(5)},
  };
  Expect(rules);
}

TEST_F(BooleansTest, SumproductCountsWhatIsNotANumberAsZero) {
  // https://support.microsoft.com/en-us/office/sumproduct-function-16753e75-9f68-4874-94ac-4d2145a2fd2e
  const Rule rules[] = {
      {"SUMPRODUCT(A1:A5)", N(4)},
      {"SUMPRODUCT(A1:A2,A2:A3)", N(0)},
      {"SUMPRODUCT(A1:A5*1)", N(7)},  // arithmetic reads TRUE and "2" before SUMPRODUCT does
      {"SUMPRODUCT(--(A1:A5=TRUE))", N(1)},
  };
  Expect(rules);
}

TEST_F(BooleansTest, NGivesTrueAsOneAndTextsAsZero) {
  // https://support.microsoft.com/en-us/office/n-function-a624cad1-3635-4208-b54a-29733d1278c9
  const Rule rules[] = {
      {"N(TRUE)", N(1)}, {"N(A1)", N(1)}, {"N(A4)", N(0)}, {"N(\"7\")", N(0)}, {"N(A5)", N(3)},
  };
  Expect(rules);
}

TEST_F(ExcelRulesTest, The1900DateSystemHasA29February1900) {
  // https://learn.microsoft.com/en-us/office/troubleshoot/excel/wrongly-assumes-1900-is-leap-year
  const Rule rules[] = {
      {"DATE(1900,1,1)", N(1)},
      {"DATE(1900,2,28)", N(59)},
      {"DATE(1900,2,29)", N(60)},
      {"DATE(1900,3,1)", N(61)},
      {"DATE(0,3,1)", N(61)},
      {"DAY(59)", N(28)},
      {"MONTH(59)", N(2)},
      {"DAY(60)", N(29)},
      {"MONTH(60)", N(2)},
      {"YEAR(60)", N(1900)},
      {"DAY(61)", N(1)},
      {"MONTH(61)", N(3)},
      {"TEXT(60,\"yyyy-mm-dd\")", T("1900-02-29")},
      {"TEXT(60,\"d mmmm yyyy\")", T("29 February 1900")},
      {"DATE(1900,3,1)-DATE(1900,2,28)", N(2)},
      // Serial 0 shows as the day before 1 January.
      {"TEXT(0,\"yyyy-mm-dd\")", T("1900-01-00")},
      {"DAY(0)", N(0)},
      {"MONTH(0)", N(1)},
      {"YEAR(0)", N(1900)},
  };
  Expect(rules);
}

TEST_F(ExcelRulesTest, WeekdaysBeforeMarch1900CountFrom1January1900AsASunday) {
  // https://support.microsoft.com/kb/214058
  const Rule rules[] = {
      {"WEEKDAY(1)", N(1)},
      {"TEXT(1,\"dddd\")", T("Sunday")},
      {"WEEKDAY(\"2/16/1900\")", N(5)},
      {"WEEKDAY(59)", N(3)},
      {"WEEKDAY(60)", N(4)},
      {"WEEKDAY(61)", N(5)},  // 1 March 1900, a Thursday, and correct from here on
      {"WEEKDAY(1,2)", N(7)},
      {"WEEKDAY(0)", N(7)},
  };
  Expect(rules);
}

TEST_F(ExcelRulesTest, DateTextsRead29February1900AsSerial60) {
  // https://support.microsoft.com/en-us/office/datevalue-function-df8b07d4-7761-4a93-bc33-b7471bbff252
  const Rule rules[] = {
      {"DATEVALUE(\"2/29/1900\")", N(60)},
      {"VALUE(\"2/29/1900\")", N(60)},
      {"\"2/29/1900\"+0", N(60)},
      {"DATEVALUE(\"3/1/1900\")", N(61)},
      {"DATEVALUE(\"1/1/2008\")", N(39448)},
      {"DATEVALUE(\"1/1/2008 13:30\")", N(39448)},  // the time is left out
      {"DATEVALUE(\"2/29/1901\")", E(Error::kValue)},
      {"DATEVALUE(\"12/31/1899\")", E(Error::kValue)},
      {"DATEVALUE(39448)", {}, "not a text"},
  };
  Expect(rules);
}

TEST_F(ExcelRulesTest, The1904DateSystemCountsFrom1January1904) {
  // https://support.microsoft.com/en-us/office/date-systems-in-excel-e7fe7167-48a9-4b96-bb53-5612a800b487
  CalcSettings settings;
  settings.date_system = DateSystem::k1904;
  book_.SetCalcSettings(settings);
  const Rule rules[] = {
      {"DATE(1904,1,1)", N(0)},
      {"DATE(2008,1,1)", N(39448 - 1462)},
      {"DATE(1903,12,31)", E(Error::kNum)},
      {"YEAR(0)", N(1904)},
      {"DAY(0)", N(1)},
      {"WEEKDAY(0)", N(6)},  // a Friday
      {"TEXT(0,\"yyyy-mm-dd\")", T("1904-01-01")},
      {"DATEVALUE(\"1/1/2008\")", N(39448 - 1462)},
      {"VALUE(\"1/1/1904\")", N(0)},
      {"DATEVALUE(\"2/29/1900\")", E(Error::kValue)},
      {"EDATE(0,1)", N(31)},
  };
  Expect(rules);
}

// B1: Tuesday 5 March 2024; B2: the same day at 13:05:07.25.
class TextCodesTest : public ExcelRulesTest {
 protected:
  void SetUp() override {
    ExcelRulesTest::SetUp();
    book_.Set(sheet_, 1, 2, N(45356));
    book_.Set(sheet_, 2, 2, N(45356 + (13 * 3600 + 5 * 60 + 7.25) / 86400));
  }
};

TEST_F(TextCodesTest, DateAndTimeCodesShowWhatTheTextPageSays) {
  // https://support.microsoft.com/en-us/office/text-function-20d5ac4d-7b94-49fd-bb38-93d29371225c
  const Rule rules[] = {
      {"TEXT(B1,\"dddd\")", T("Tuesday")},
      {"TEXT(B1,\"ddd\")", T("Tue")},
      {"TEXT(B1,\"mmm\")", T("Mar")},
      {"TEXT(B1,\"mmmm\")", T("March")},
      {"TEXT(B1,\"mmmmm\")", T("M")},
      {"TEXT(B1,\"yy\")", T("24")},
      {"TEXT(B1,\"MM/DD/YY\")", T("03/05/24")},
      {"TEXT(B2,\"m\")", T("3")},          // a month alone
      {"TEXT(B2,\"h:mm\")", T("13:05")},   // m after h is minutes
      {"TEXT(B2,\"mm:ss\")", T("05:07")},  // and before s
      {"TEXT(B2,\"H:MM AM/PM\")", T("1:05 PM")},
      {"TEXT(B2,\"h A/P\")", T("1 P")},
      {"TEXT(B2,\"ss.00\")", T("07.25")},
      {"TEXT(1.5,\"[h]:mm\")", T("36:00")},
      {"TEXT(1/24,\"[s]\")", T("3600")},
      {"TEXT(B2,\"[mm]\")", T("65313425")},
      {"TEXT(B1,\"yyy\")", T("2024")},  // three y's and more: the four-digit year
      {"TEXT(B1,\"m/d/y\")", T("3/5/24")},
      {"TEXT(B1,\"mm###\")", E(Error::kValue)},  // "#" among date codes
      {"TEXT(-1,\"m/d/y\")", E(Error::kValue)},
      {"TEXT(2958466,\"m/d/y\")", E(Error::kValue)},  // after 31 December 9999
      {"TEXT(B1,\"[$-409]d\")", T("5")},              // en-US's own locale tag
  };
  Expect(rules);
}

TEST_F(TextCodesTest, NumberCodesShowWhatTheTextPageSays) {
  // https://support.microsoft.com/en-us/office/text-function-20d5ac4d-7b94-49fd-bb38-93d29371225c
  const Rule rules[] = {
      {"TEXT(1234.567,\"$#,##0.00\")", T("$1,234.57")},
      {"TEXT(0.285,\"0.0%\")", T("28.5%")},
      {"TEXT(0.1234,\"0.00%\")", T("12.34%")},
      {"TEXT(1234567.8,\"#,##0\")", T("1,234,568")},
      {"TEXT(12200000,\"0.00E+00\")", T("1.22E+07")},
      {"TEXT(12345,\"0.0E+00\")", T("1.2E+04")},
      {"TEXT(1234,\"0000000\")", T("0001234")},
      {"TEXT(4.34,\"# ?/?\")", T("4 1/3")},
      {"TRIM(TEXT(0.34,\"# ?/?\"))", T("1/3")},
      {"TEXT(0.75,\"?/?\")", T("3/4")},
      {"TEXT(-1.25,\"# ?/?\")", T("-1 1/4")},
      {"TEXT(5.25,\"# \?\?\?/\?\?\?\")", T("5   1/4  ")},
      {"TEXT(0.3,\"# ?/4\")", T(" 1/4")},
      {"TEXT(2.72,\"# \?\?/100\")", T("2 72/100")},
      {"TEXT(1/3,\"General\")", T("0.333333333")},  // General in 11 characters
      {"TEXT(-1/3,\"General\")", T("-0.333333333")},
      {"TEXT(123456789012,\"General\")", T("1.23457E+11")},
      {"TEXT(-2.5E-9,\"General\")", T("-2.5E-09")},
      {"TEXT(5,\"[>3]0\")", T("5")},  // a condition met
      {"TEXT(5551234,\"[<=9999999]###-####;(###) ###-####\")", T("555-1234")},
      {"TEXT(3125551234,\"[<=9999999]###-####;(###) ###-####\")", T("(312) 555-1234")},
      {"TEXT(1234.5,\"[$\u20AC-407]#,##0.00\")", T("\u20AC1,234.50")},
  };
  Expect(rules);
}

TEST_F(TextCodesTest, CodesTheEngineDoesNotKnowRefuseTheCellNamingThem) {
  const Rule rules[] = {
      {"TEXT(B1,\"[$-407]d\")", {}, "[$-407]"},
      {"TEXT(5,\"[>10]0\")", {}, "[>10]0"},  // a number no section takes
      {"TEXT(5,\"*-0\")", {}, "*"},
      {"TEXT(B1,\"ggg\")", {}, "\"g\""},
      {"TEXT(3,\"# ?/?\")", {}, "# ?/?"},  // a whole number: how Excel blanks the fraction
  };
  Expect(rules);
}

// C1:C6: 10, 20 (row 2 hidden), 30, 40, a SUBTOTAL of C1:C4, 5.
class SubtotalRulesTest : public ExcelRulesTest {
 protected:
  void SetUp() override {
    ExcelRulesTest::SetUp();
    for (int row = 1; row <= 4; ++row) book_.Set(sheet_, row, 3, N(row * 10));
    book_.SetFormula(sheet_, 5, 3, "SUBTOTAL(9,C1:C4)");
    book_.Set(sheet_, 6, 3, N(5));
  }
};

TEST_F(SubtotalRulesTest, RowsHiddenByHandCountFor1To11AndNeverFor101To111) {
  // https://support.microsoft.com/en-us/office/subtotal-function-7b027003-f060-4ade-9040-e478765b9939
  book_.SetHiddenRows(sheet_, {2});
  const Rule rules[] = {
      {"SUBTOTAL(9,C1:C6)", N(105)},  // C5's own SUBTOTAL left out
      {"SUBTOTAL(109,C1:C6)", N(85)},       {"SUBTOTAL(2,C1:C6)", N(5)},
      {"SUBTOTAL(102,C1:C6)", N(4)},        {"SUBTOTAL(1,C1:C4)", N(25)},
      {"SUBTOTAL(101,C1:C4)", N(80 / 3.0)}, {"SUM(C1:C6)", N(205)},
  };
  Expect(rules);
}

TEST_F(SubtotalRulesTest, RowsAFilterMayHaveHiddenLeaveOut101To111AndRefuse1To11) {
  // https://support.microsoft.com/en-us/office/subtotal-function-7b027003-f060-4ade-9040-e478765b9939
  // A filter over C1:C4 (its header in row 1) may have hidden row 2; row 6 was hidden by hand.
  book_.SetHiddenRows(sheet_, {2, 6}, {cells::RangeAddress{1, 3, 4, 3}});
  const Rule rules[] = {
      {"SUBTOTAL(109,C1:C6)", N(80)},
      {"SUBTOTAL(104,C1:C6)", N(40)},
      {"SUBTOTAL(9,C1:C6)", {}, "hidden row (2)"},
      {"SUBTOTAL(9,C3:C6)", N(75)},  // the filter's row lies outside, the row hidden by hand counts
  };
  Expect(rules);
}

// D1:D3: "a", "b", "c"; F1:F6 in MATCH's ascending order: -1, 2, "a", "c", FALSE, TRUE.
class TextComparisonTest : public ExcelRulesTest {
 protected:
  void SetUp() override {
    ExcelRulesTest::SetUp();
    const char* letters[] = {"a", "b", "c"};
    for (int row = 1; row <= 3; ++row) book_.Set(sheet_, row, 4, T(letters[row - 1]));
    const Value sorted[] = {N(-1), N(2), T("a"), T("c"), B(false), B(true)};
    for (int row = 1; row <= 6; ++row) book_.Set(sheet_, row, 6, sorted[row - 1]);
  }
};

TEST_F(TextComparisonTest, TextsCompareWithoutRegardToCaseExceptInExact) {
  // https://support.microsoft.com/en-us/office/exact-function-d3087698-fc15-4a15-9631-12575cf29926
  const Rule rules[] = {
      {"\"a\"=\"A\"", B(true)},
      {"EXACT(\"a\",\"A\")", B(false)},
      {"EXACT(\"a\",\"a\")", B(true)},
      {"\"abc\"<\"ABD\"", B(true)},
      {"\"1\"=1", B(false)},
      {"\"10\"<9", B(false)},  // texts after numbers
      {"MATCH(\"B\",D1:D3,0)", N(2)},
      {"MATCH(\"B\",D1:D3,1)", N(2)},
      {"VLOOKUP(\"C\",D1:D3,1,FALSE)", T("c")},
  };
  Expect(rules);
}

TEST_F(TextComparisonTest, MatchSearchesDataSortedNumbersTextsThenBooleans) {
  // https://support.microsoft.com/en-us/office/match-function-e8dffd45-c762-47d6-bf89-533f4a37673a
  const Rule rules[] = {
      {"MATCH(\"b\",F1:F6,1)", N(3)},
      {"MATCH(\"z\",F1:F6,1)", N(4)},
      {"MATCH(5,F1:F6,1)", N(2)},
      {"MATCH(FALSE,F1:F6,1)", N(5)},
      {"MATCH(TRUE,F1:F6,1)", N(6)},
      {"MATCH(\"C\",F1:F6,0)", N(4)},
      {"MATCH(\"b\",{3,\"c\",\"a\",TRUE},1)", {}, "not in ascending order"},
  };
  Expect(rules);
}

// A1 holds 10.005, the number of the page's example.
class PrecisionAsDisplayedTest : public ExcelRulesTest {
 protected:
  void SetUp() override {
    ExcelRulesTest::SetUp();
    CalcSettings settings;
    settings.precision_as_displayed = true;
    book_.SetCalcSettings(settings);
    book_.Set(sheet_, 1, 1, N(10.005));
  }
};

TEST_F(PrecisionAsDisplayedTest, FormulasStoreTheirResultsAsTheirFormatsShowThem) {
  // https://support.microsoft.com/en-us/office/change-formula-recalculation-iteration-or-precision-in-excel-73fc7dac-91cf-4d36-86e8-67124f6bcce4
  // Column B's formulas, each with the format of its cell (nullptr: General).
  struct Shown {
    const char* format;
    Rule rule;
  };
  const Shown cells[] = {
      {"$#,##0.00", {"A1", N(10.01)}},
      {"$#,##0.00", {"B1+B1", N(20.02)}},  // the rounded values added
      {"$#,##0.00", {"A1+A1", N(20.01)}},
      {nullptr, {"A1+A1", N(20.01)}},  // General keeps every digit
      {"0.0%", {"1/3", N(0.333)}},
      {"0.00;(0.0)", {"-2/3", N(-0.7)}},
      {"#,##0,", {"1234567", N(1235000)}},
      {"0.00E+00", {"1/7", N(0.143)}},
      {"0.00", {"\"a\"&A1", T("a10.005")}},  // texts are not numbers
      {"m/d/yyyy", {"DATE(2024,3,5)", N(45356)}},
      {"h:mm", {"1.5/24", {}, "\"h:mm\""}},
      {nullptr, {"B11*24", {}, "B11"}},  // reads the cell refused
  };
  for (int row = 1; const Shown& c : cells) {
    book_.SetFormula(sheet_, row, 2, c.rule.formula);
    if (c.format) book_.SetNumberFormat(sheet_, row, 2, c.format);
    ++row;
  }
  book_.RecalculateAll();
  for (int row = 1; const Shown& c : cells) ExpectCell(row++, 2, c.rule);
}

TEST_F(PrecisionAsDisplayedTest, NumbersWrittenAreStoredAsShownToo) {
  book_.SetNumberFormat(sheet_, 2, 1, "0.0");
  book_.SetNumberFormat(sheet_, 3, 1, "h:mm");
  book_.Set(sheet_, 2, 1, N(1.25));
  EXPECT_EQ(book_.Get(sheet_, 2, 1), N(1.3));
  book_.Set(sheet_, 3, 1, N(2));  // a whole day stays
  EXPECT_EQ(book_.Get(sheet_, 3, 1), N(2));
  try {
    book_.Set(sheet_, 3, 1, N(0.5));
    ADD_FAILURE() << "wrote a time of day into a cell whose stored value its format leaves open";
  } catch (const EngineError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Rules!A3: writing the number 0.5: precision as displayed: "
                                    "the number format \"h:mm\""));
  }
}

}  // namespace
}  // namespace corvatel::engine
