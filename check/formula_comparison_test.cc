#include "check/formula_comparison.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel {
namespace {

using host::OfficeResult;
using Saved = XlsxFormulaCell::Saved;
using ::testing::ElementsAre;

XlsxFormulaCell Excel(Saved saved, double number = 0, std::string text = "") {
  XlsxFormulaCell cell;
  cell.saved = saved;
  cell.number = number;
  cell.text = std::move(text);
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
      {"equal numbers", Excel(Saved::kNumber, 1234.5), Office(K::kNumber, 1234.5),
       Agreement::kAgree},
      {"within 1e-9 relative", Excel(Saved::kNumber, 1e6), Office(K::kNumber, 1e6 + 1e-4),
       Agreement::kAgree},
      {"beyond 1e-9 relative", Excel(Saved::kNumber, 1e6), Office(K::kNumber, 1e6 + 1e-2),
       Agreement::kDiffer},
      {"zero and an empty result", Excel(Saved::kNumber, 0), Office(K::kEmpty), Agreement::kAgree},
      {"a number and a text", Excel(Saved::kNumber, 1), Office(K::kText, 0, "1"),
       Agreement::kDiffer},
      {"equal texts", Excel(Saved::kText, 0, "its TRUE"), Office(K::kText, 0, "its TRUE"),
       Agreement::kAgree},
      {"texts differing in case", Excel(Saved::kText, 0, "its TRUE"),
       Office(K::kText, 0, "its true"), Agreement::kDiffer},
      {"an empty text", Excel(Saved::kText, 0, ""), Office(K::kEmpty), Agreement::kAgree},
      {"TRUE and 1", Excel(Saved::kBoolean, 1), Office(K::kNumber, 1), Agreement::kAgree},
      {"FALSE and 1", Excel(Saved::kBoolean, 0), Office(K::kNumber, 1), Agreement::kDiffer},
      {"the same error", Excel(Saved::kError, 0, "#DIV/0!"), Office(K::kError, 0, "#DIV/0!"),
       Agreement::kAgree},
      {"the office's code of that error", Excel(Saved::kError, 0, "#VALUE!"),
       Office(K::kError, 0, "Err:504"), Agreement::kAgree},
      {"another error", Excel(Saved::kError, 0, "#N/A"), Office(K::kError, 0, "#VALUE!"),
       Agreement::kOtherError},
      {"an error Excel has no name for", Excel(Saved::kError, 0, "#N/A"),
       Office(K::kError, 0, "Err:522"), Agreement::kOfficeError},
      {"an error for a value", Excel(Saved::kNumber, 3), Office(K::kError, 0, "#NAME?"),
       Agreement::kOfficeError},
      {"a value for an error", Excel(Saved::kError, 0, "#N/A"), Office(K::kNumber, 3),
       Agreement::kExcelError},
      {"no saved result", Excel(Saved::kNone), Office(K::kNumber, 3), Agreement::kNotSaved},
  };
  for (const Case& c : cases) EXPECT_EQ(Compare(c.excel, c.office), c.expected) << c.what;
}

// The program's own engine tells booleans apart: TRUE is not the number 1 there.
TEST(FormulaComparisonTest, BooleansAreBooleansWhereTheResultsTellThemApart) {
  using K = OfficeResult::Kind;
  EXPECT_EQ(Compare(Excel(Saved::kBoolean, 1), Office(K::kBoolean, 1), true), Agreement::kAgree);
  EXPECT_EQ(Compare(Excel(Saved::kBoolean, 1), Office(K::kBoolean, 0), true), Agreement::kDiffer);
  EXPECT_EQ(Compare(Excel(Saved::kBoolean, 1), Office(K::kNumber, 1), true), Agreement::kDiffer);
  EXPECT_EQ(Compare(Excel(Saved::kNumber, 1), Office(K::kBoolean, 1), true), Agreement::kDiffer);
  EXPECT_EQ(ShowOffice(Office(K::kBoolean, 1)), "TRUE");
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
