#include "check/formula_comparison.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel {
namespace {

using cells::Error;
using cells::Value;
using host::OfficeResult;
using ::testing::ElementsAre;

// A formula cell that Excel saved with `saved` (nullopt: without a result).
XlsxFormulaCell Excel(std::optional<Value> saved) {
  XlsxFormulaCell cell;
  cell.saved = std::move(saved);
  return cell;
}

// One Excel saved with an error cells::Error lacks, as the reader keeps it.
XlsxFormulaCell ExcelUnnamedError(std::string text) {
  XlsxFormulaCell cell = Excel(std::move(text));
  cell.unnamed_error = true;
  return cell;
}

OfficeResult Office(OfficeResult::Kind kind, double number = 0, std::string text = "") {
  return {kind, number, std::move(text)};
}

TEST(FormulaComparisonTest, EachPairOfResultsComparesAsExpected) {
  using K = OfficeResult::Kind;
  struct Case {
    const char* what;
    XlsxFormulaCell excel;
    OfficeResult office;
    Agreement expected;
  };
  const Case cases[] = {
      {"equal numbers", Excel(1234.5), Office(K::kNumber, 1234.5), Agreement::kAgree},
      {"within 1e-9 relative", Excel(1e6), Office(K::kNumber, 1e6 + 1e-4), Agreement::kAgree},
      {"beyond 1e-9 relative", Excel(1e6), Office(K::kNumber, 1e6 + 1e-2), Agreement::kDiffer},
      {"zero and an empty result", Excel(0), Office(K::kEmpty), Agreement::kAgree},
      {"a number and a text", Excel(1), Office(K::kText, 0, "1"), Agreement::kDiffer},
      {"equal texts", Excel("its TRUE"), Office(K::kText, 0, "its TRUE"), Agreement::kAgree},
      {"texts differing in case", Excel("its TRUE"), Office(K::kText, 0, "its true"),
       Agreement::kDiffer},
      {"an empty text", Excel(""), Office(K::kEmpty), Agreement::kAgree},
      {"TRUE and 1", Excel(Value::Boolean(true)), Office(K::kNumber, 1), Agreement::kAgree},
      {"FALSE and 1", Excel(Value::Boolean(false)), Office(K::kNumber, 1), Agreement::kDiffer},
      {"the same error", Excel(Error::kDiv0), Office(K::kError, 0, "#DIV/0!"), Agreement::kAgree},
      {"the office's code of that error", Excel(Error::kValue), Office(K::kError, 0, "Err:504"),
       Agreement::kAgree},
      {"another error", Excel(Error::kNA), Office(K::kError, 0, "#VALUE!"), Agreement::kOtherError},
      {"an error Excel has no name for", Excel(Error::kNA), Office(K::kError, 0, "Err:522"),
       Agreement::kOfficeError},
      {"an error for a value", Excel(3), Office(K::kError, 0, "#NAME?"), Agreement::kOfficeError},
      {"a value for an error", Excel(Error::kNA), Office(K::kNumber, 3), Agreement::kExcelError},
      {"no saved result", Excel(std::nullopt), Office(K::kNumber, 3), Agreement::kNotSaved},
      {"an error cells::Error lacks for a value", ExcelUnnamedError("#SPILL!"),
       Office(K::kNumber, 3), Agreement::kExcelError},
      {"an error cells::Error lacks and another", ExcelUnnamedError("#SPILL!"),
       Office(K::kError, 0, "#VALUE!"), Agreement::kOtherError},
  };
  for (const Case& c : cases) EXPECT_EQ(Compare(c.excel, c.office), c.expected) << c.what;
}

// The program's own engine tells booleans apart: TRUE is not the number 1 there.
TEST(FormulaComparisonTest, BooleansAreBooleansWhereTheResultsTellThemApart) {
  using K = OfficeResult::Kind;
  EXPECT_EQ(Compare(Excel(Value::Boolean(true)), Office(K::kBoolean, 1), true), Agreement::kAgree);
  EXPECT_EQ(Compare(Excel(Value::Boolean(true)), Office(K::kBoolean, 0), true), Agreement::kDiffer);
  EXPECT_EQ(Compare(Excel(Value::Boolean(true)), Office(K::kNumber, 1), true), Agreement::kDiffer);
  EXPECT_EQ(Compare(Excel(1), Office(K::kBoolean, 1), true), Agreement::kDiffer);
  EXPECT_EQ(ShowOffice(Office(K::kBoolean, 1)), "TRUE");
}

TEST(FormulaComparisonTest, ExcelsResultsAreShownAsTheFileSavedThem) {
  EXPECT_EQ(ShowExcel(Excel(1.5)), "the number 1.5");
  EXPECT_EQ(ShowExcel(Excel("x")), "the text \"x\"");
  EXPECT_EQ(ShowExcel(Excel(Value::Boolean(false))), "FALSE");
  EXPECT_EQ(ShowExcel(Excel(Error::kNA)), "the error #N/A");
  EXPECT_EQ(ShowExcel(ExcelUnnamedError("#SPILL!")), "the error #SPILL!");
  EXPECT_EQ(ShowExcel(Excel(std::nullopt)), "nothing");
}

TEST(FormulaComparisonTest, FunctionsAreNamedWithoutExcelsPrefixesAndNotFromTexts) {
  EXPECT_THAT(FunctionsOf("IF(A1>0,_xlfn.XLOOKUP(B1,C:C,D:D),sum(B:B))"),
              ElementsAre("IF", "XLOOKUP", "SUM"));
  EXPECT_THAT(FunctionsOf("\"NOW()\"&'RAND(x) sheet'!A1&TEXT(A1,\"yyyy\")"), ElementsAre("TEXT"));
  EXPECT_THAT(FunctionsOf("_xlfn._xlws.FILTER(A:A,A:A>0)+Table1[Amount]"), ElementsAre("FILTER"));
  EXPECT_THAT(FunctionsOf("A1+B2"), ElementsAre());
  // The clock, chance and the computer; OFFSET and INDIRECT give the same result for the same
  // cells, and Excel's saved result holds for them.
  for (const char* function : {"NOW", "TODAY", "RAND", "RANDBETWEEN", "RANDARRAY", "INFO", "CELL"})
    EXPECT_TRUE(IsVolatile(function)) << function;
  for (const char* function : {"OFFSET", "INDIRECT", "SUM"})
    EXPECT_FALSE(IsVolatile(function)) << function;
  EXPECT_EQ(ExcelErrorName("Err:502"), "#NUM!");
  EXPECT_EQ(ExcelErrorName("Err:522"), "Err:522");  // a circular reference: Excel has no error
}

}  // namespace
}  // namespace corvatel
