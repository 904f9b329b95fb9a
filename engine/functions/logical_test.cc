#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// The logical and information functions' examples: IFERROR's quotas and units sold (A2:B4),
// CHOOSE's items (C2:D5) and numbers (E2:E5), N's values (F2:F6).
TEST(LogicalFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, N(210)), cells.Set(2, 2, N(35));
  cells.Set(3, 1, N(55)), cells.Set(3, 2, N(0));
  cells.Set(4, 2, N(23));
  const char* places[] = {"1st", "2nd", "3rd", "Finished"};
  const char* items[] = {"Nails", "Screws", "Nuts", "Bolts"};
  const double numbers[] = {23, 45, 12, 10};
  for (int i = 0; i < 4; ++i) {
    cells.Set(i + 2, 3, T(places[i]));
    cells.Set(i + 2, 4, T(items[i]));
    cells.Set(i + 2, 5, N(numbers[i]));
  }
  cells.Set(2, 6, N(7)), cells.Set(3, 6, T("Even")), cells.Set(4, 6, B(true));
  cells.Set(5, 6, N(40650)), cells.Set(6, 6, T("7"));
  cells.Set(8, 1, N(93)), cells.Set(9, 1, N(58)), cells.Set(10, 1, E(Error::kRef));
  const Case table[] = {
      {"IF(A8>89,\"A\",\"B\")", T("A")},
      {"IF(FALSE,1)", B(false)},
      {"IF(TRUE,,2)", N(0)},
      {"IF(A10,1,2)", E(Error::kRef)},
      {"IF(\"x\",1,2)", E(Error::kValue)},
      {"IFS(A8>89,\"A\",A8>79,\"B\",A8>69,\"C\",A8>59,\"D\",TRUE,\"F\")", T("A")},
      {"IFS(A9>89,\"A\",A9>79,\"B\",A9>69,\"C\",A9>59,\"D\",TRUE,\"F\")", T("F")},
      {"IFS(A9>89,\"A\")", E(Error::kNA)},
      {"IFERROR(A2/B2,\"Error in calculation\")", N(6)},
      {"IFERROR(A3/B3,\"Error in calculation\")", T("Error in calculation")},
      {"IFERROR(A4/B4,\"Error in calculation\")", N(0)},
      {"IFERROR(1/0,)", N(0)},
      {"IFNA(NA(),\"Not found\")", T("Not found")},
      {"IFNA(1/0,\"Not found\")", E(Error::kDiv0)},
      {"AND(A8>1,A8<100)", B(true)},
      {"AND(A8<A9,A8<100)", B(false)},
      {"AND(C2:C5)", E(Error::kValue)},  // no boolean or number at all
      {"AND(E2:E5,TRUE)", B(true)},
      {"AND(E2:E5,A10)", E(Error::kRef)},
      {"OR(A8>1,A8<100)", B(true)},
      {"OR(A8<0,A9<0)", B(false)},
      {"XOR(3>0,2<9)", B(false)},
      {"XOR(3>12,4>6)", B(false)},
      {"XOR(TRUE,FALSE,TRUE,TRUE)", B(true)},
      {"XOR(C2:C5)", E(Error::kValue)},  // no boolean or number at all
      {"XOR(F2:F6,FALSE)", B(true)},  // 7, TRUE and 40650; "Even" and "7" skipped
      {"NOT(A8>100)", B(true)},
      {"TRUE()", B(true)},
      {"FALSE()", B(false)},
      {"SWITCH(2,1,\"Sunday\",2,\"Monday\",3,\"Tuesday\",\"No match\")", T("Monday")},
      {"SWITCH(99,1,\"Sunday\",7,\"Saturday\",\"weekday\")", T("weekday")},
      {"SWITCH(99,1,\"Sunday\",2,\"Monday\",3,\"Tuesday\")", E(Error::kNA)},
      {"CHOOSE(2,C2,C3,C4,C5)", T("2nd")},
      {"CHOOSE(4,D2,D3,D4,D5)", T("Bolts")},
      {"CHOOSE(3,\"Wide\",115,\"world\",8)", T("world")},
      {"SUM(E2:CHOOSE(2,E3,E4,E5))", N(80)},
      {"CHOOSE(5,1,2)", E(Error::kValue)},
      {"ISLOGICAL(TRUE)", B(true)},
      {"ISLOGICAL(\"TRUE\")", B(false)},
      {"ISNUMBER(4)", B(true)},
      {"ISNUMBER(\"4\")", B(false)},
      {"ISTEXT(C2)", B(true)},
      {"ISBLANK(A5)", B(true)},
      {"ISBLANK(\"\")", B(false)},
      {"ISERROR(A10)", B(true)},
      {"ISERR(A10)", B(true)},
      {"ISERR(NA())", B(false)},
      {"ISNA(NA())", B(true)},
      {"N(F2)", N(7)},
      {"N(F3)", N(0)},
      {"N(F4)", N(1)},
      {"N(F5)", N(40650)},
      {"N(F6)", N(0)},
  };
  ExpectCases(cells, table);
  // IFS's page has a test that is neither TRUE nor FALSE give #VALUE!, where IF reads the texts
  // "TRUE" and "FALSE"; what IFS makes of those is shown nowhere.
  EXPECT_THROW(cells.Evaluate("IFS(\"TRUE\",\"yes\")", 1, 9), CannotCompute);
}

// What Excel's saved results show where the pages are silent: XOR's counts, the texts the
// folds pass over, IFS's numeric tests, and IFERROR and IFNA of an empty cell (A1:B1 hold TRUE
// and FALSE, A5 is empty).
TEST(LogicalFunctionsTest, ComputeWhatExcelSaved) {
  TestCells cells;
  cells.Set(1, 1, B(true)), cells.Set(1, 2, B(false));
  const Case table[] = {
      {"XOR(0,1,1)", B(false)},
      {"XOR(TRUE,FALSE,FALSE)", B(true)},
      {"XOR(-0.1)", B(true)},
      {"XOR(A1:B1,TRUE)", B(false)},
      {"XOR(A1:B1,A1:B1,TRUE)", B(true)},
      {"XOR(\"TRUE\")", B(true)},
      {"XOR(\"0\")", E(Error::kValue)},
      {"XOR(\"\")", E(Error::kValue)},
      {"XOR(\"\",TRUE)", B(true)},
      {"XOR(A5)", E(Error::kValue)},
      {"XOR(1/0)", E(Error::kDiv0)},
      {"AND(\"\",TRUE)", B(true)},
      {"OR(\"\",FALSE)", B(false)},
      {"IFS(1,3)", N(3)},
      {"IFS(0,12)", E(Error::kNA)},
      {"IFS(0,1,1,-13)", N(-13)},
      {"IFS(A5,1,TRUE,\"-\")", T("-")},
      {"IFS(\"1\",34)", E(Error::kValue)},
      {"IFS(\"world\",1)", E(Error::kValue)},
      {"IFERROR(A5,\"err\")", N(0)},
      {"IFNA(NA(),A5)", N(0)},
      {"IFNA(A5,1)", N(0)},
  };
  ExpectCases(cells, table);
}

}  // namespace
}  // namespace corvatel::engine
