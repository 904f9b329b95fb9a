#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// AGGREGATE's example: A1:A11 holds #DIV/0!, 72, 30, #NUM!, 31, 96, 32, 81, 33, 53, 34 and
// B1:B11 82, 65, 95, 63, 53, 71, 55, 83, 100, 91, 89.
TestCells ExampleCells() {
  TestCells cells;
  const Value a[] = {E(Error::kDiv0), N(72), N(30), E(Error::kNum), N(31), N(96),
                     N(32),           N(81), N(33), N(53),          N(34)};
  const double b[] = {82, 65, 95, 63, 53, 71, 55, 83, 100, 91, 89};
  for (int i = 0; i < 11; ++i) cells.Set(i + 1, 1, a[i]), cells.Set(i + 1, 2, N(b[i]));
  return cells;
}

TEST(AggregateTest, ComputesMicrosoftsExampleAndEachFunction) {
  TestCells cells = ExampleCells();
  const Case table[] = {
      // The page's own results.
      {"AGGREGATE(4,6,A1:A11)", N(96)},
      {"AGGREGATE(14,6,A1:A11,3)", N(72)},
      {"AGGREGATE(15,6,A1:A11)", E(Error::kValue)},  // SMALL without its k
      {"AGGREGATE(12,6,A1:A11,B1:B11)", N(68)},
      {"MAX(A1:A2)", E(Error::kDiv0)},
      // The functions as their own pages compute them, the errors left out.
      {"AGGREGATE(1,6,B1:B11)", N(77)},
      {"AGGREGATE(2,6,A1:A11)", N(9)},
      {"AGGREGATE(3,6,A1:B11)", N(20)},
      {"AGGREGATE(5,6,A1:A11)", N(30)},
      {"AGGREGATE(6,6,A2:A3)", N(2160)},
      {"AGGREGATE(7,6,A2:A3)", N(29.698484809834994), 1e-12},
      {"AGGREGATE(8,6,A2:A3)", N(21)},
      {"AGGREGATE(9,6,A1:A11)", N(462)},
      {"AGGREGATE(9,7,A1:A11,B1)", N(544)},
      {"AGGREGATE(10,6,A2:A3)", N(882)},
      {"AGGREGATE(11,6,A2:A3)", N(441)},
      {"AGGREGATE(13,6,A1:A11,B5)", N(53)},
      {"AGGREGATE(15,6,A1:A11,1)", N(30)},
      {"AGGREGATE(16,6,B1:B11,0.5)", N(82)},
      {"AGGREGATE(17,6,B1:B11,1)", N(64)},
      {"AGGREGATE(18,6,B1:B11,0.5)", N(82)},
      {"AGGREGATE(19,6,B1:B11,3)", N(91)},
      {"AGGREGATE(14,6,(A1:A3,B1:B3),1)", N(95)},
      // A computed array: only its errors are left out.
      {"AGGREGATE(14,6,A1:A11*2,1)", N(192)},
      {"AGGREGATE(15,6,B1:B11/(B1:B11>90),1)", N(91)},
      {"AGGREGATE(14,4,A1:A11*2,1)", E(Error::kDiv0)},
      // Errors kept by options 0, 1, 4 and 5 are the result; out of range arguments #VALUE!.
      {"AGGREGATE(4,0,A1:A11)", E(Error::kDiv0)},
      {"AGGREGATE(9,5,A2:A11)", E(Error::kNum)},
      {"AGGREGATE(9,6,{1,2})", E(Error::kValue)},  // 1-13 take references only
      {"AGGREGATE(0,6,A1:A11)", E(Error::kValue)},
      {"AGGREGATE(20,6,A1:A11)", E(Error::kValue)},
      {"AGGREGATE(9,8,A1:A11)", E(Error::kValue)},
      {"AGGREGATE(14,6,A1:A11,20)", E(Error::kNum)},
      {"AGGREGATE(1,6,A1)", E(Error::kDiv0)},
  };
  ExpectCases(cells, table);
}

// Rows hidden by hand and cells that compute SUBTOTAL or AGGREGATE, left out as the options say.
TEST(AggregateTest, LeavesOutHiddenRowsAndNestedTotalsByItsOptions) {
  TestCells cells;
  const double data[] = {120, 10, 150, 23, 1000, 2000};
  for (int i = 0; i < 6; ++i) cells.Set(i + 1, 1, N(data[i]));
  cells.HideRow(2, CellSource::RowState::kHidden);  // 10
  cells.MarkSubtotal(5, 1);                         // 1000
  cells.MarkAggregate(6, 1);                        // 2000
  const Case table[] = {
      {"AGGREGATE(9,0,A1:A6)", N(303)},   // the nested totals left out
      {"AGGREGATE(9,1,A1:A6)", N(293)},   // and the hidden row
      {"AGGREGATE(9,4,A1:A6)", N(3303)},  // nothing left out
      {"AGGREGATE(9,5,A1:A6)", N(3293)},
      {"AGGREGATE(14,3,A1:A6,1)", N(150)},
      {"AGGREGATE(14,6,A1:A6,1)", N(2000)},
      {"AGGREGATE(14,3,A1:A6*1,1)", N(2000)},  // a computed array has no nested cells
      {"AGGREGATE(15,7,A1:A6,1)", N(23)},
      {"SUBTOTAL(9,A1:A4)", N(303)},
  };
  ExpectCases(cells, table);
}

// Where the page leaves the result open, the formula is refused.
TEST(AggregateTest, IsRefusedWhereThePageLeavesTheResultOpen) {
  TestCells cells = ExampleCells();
  cells.Set(20, 1, N(5));
  cells.HideRow(20, CellSource::RowState::kFiltered);
  cells.MarkAggregate(21, 1);
  cells.Set(21, 1, N(7));
  for (const char* formula : {
           "AGGREGATE(9,6,A20)",          // a filtered row with hidden rows kept
           "AGGREGATE(9.5,6,A1:A11)",     // a function_num that is no integer
           "AGGREGATE(14,6,A1:A11,1.5)",  // LARGE's k that is no whole number
           "AGGREGATE(2,0,A1:A11)",       // COUNT meeting an error value it keeps
           "AGGREGATE(14,6,A1:A11,B1:B2)",
           "SUBTOTAL(9,A21)",  // SUBTOTAL over an AGGREGATE cell
       }) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 30, 5), CannotCompute);
  }
  EXPECT_EQ(cells.Evaluate("AGGREGATE(9,7,A20)", 30, 5), N(0));
}

// PERCENTOF's examples: a subset's sum over the whole's.
TEST(AggregateTest, PercentOfIsTheShareOfTheSums) {
  TestCells cells;
  const double data[] = {25, 35, 40};
  for (int i = 0; i < 3; ++i) cells.Set(i + 1, 1, N(data[i]));
  cells.Set(4, 1, T("x"));
  const Case table[] = {
      {"PERCENTOF(A1,A1:A3)", N(0.25)},       {"PERCENTOF(A1:A2,A1:A4)", N(0.6)},
      {"PERCENTOF(2,{1,2,5})", N(0.25)},      {"PERCENTOF(A1,A4)", E(Error::kDiv0)},
      {"PERCENTOF(A1,1/0)", E(Error::kDiv0)}, {"PERCENTOF(\"x\",A1)", E(Error::kValue)},
  };
  ExpectCases(cells, table);
}

}  // namespace
}  // namespace corvatel::engine
