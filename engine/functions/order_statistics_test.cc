#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// A1:A6 hold 3, 4, 2, 4, -5, 3; A10:A15 1, 2, 3, the text "-1", "hello" and FALSE.
TEST(OrderStatisticsFunctionsTest, ReadTheirSamplesAsExcelDoes) {
  TestCells cells;
  const double a[] = {3, 4, 2, 4, -5, 3};
  for (int i = 0; i < 6; ++i) cells.Set(i + 1, 1, N(a[i]));
  cells.Set(10, 1, N(1)), cells.Set(11, 1, N(2)), cells.Set(12, 1, N(3));
  cells.Set(13, 1, T("-1")), cells.Set(14, 1, T("hello")), cells.Set(15, 1, B(false));
  cells.Set(9, 2, B(true)), cells.Set(9, 3, T("Hello"));
  const Case table[] = {
      {"SMALL(A1:A6,1)", N(-5)},
      {"LARGE(A1:A6,2)", N(4)},
      {"SMALL(A1:A6,0)", E(Error::kNum)},
      {"SMALL(A10:A15,1)", N(1)},  // the text "-1" and FALSE skipped
      {"SMALL({1,\"-1\"},1)", N(1)},
      {"SMALL(\"3.4\",1)", N(3.4)},  // typed: read as a number
      {"SMALL(TRUE,1)", N(1)},
      {"SMALL(\"Hello\",1)", E(Error::kValue)},
      {"SMALL(B9,1)", E(Error::kNum)},  // a cell's TRUE is no number
      {"SMALL(C9,1)", E(Error::kNum)},
      {"MODE.SNGL({1,2,3,2,2,3})", N(2)},
      {"MODE(A1:A6)", N(3)},  // 3 and 4 twice each: the first met
      {"MODE.SNGL(A10:A15)", E(Error::kNA)},
      {"PERCENTILE.INC(A1:A6,0.5)", N(3)},
      {"PERCENTILE(A1:A6,1)", N(4)},
      {"QUARTILE(A1:A6,1)", N(2.25)},
      {"PERCENTRANK(A1:A6,3)", N(0.4)},
      {"PERCENTRANK.INC(A1:A6,2.5,2)", N(0.3)},
      {"RANK(3,A1:A6)", N(3)},
      {"RANK.EQ(3,A1:A6,1)", N(3)},
      {"RANK.AVG(3,A1:A6)", N(3.5)},
      {"RANK(5,A1:A6)", E(Error::kNA)},
      {"TRIMMEAN(A1:A6,0.5)", N(3)},
  };
  ExpectCases(cells, table);
  EXPECT_THROW(cells.Evaluate("SMALL(A1:A6,1.5)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("RANK(1,{1,2})", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("PERCENTRANK(A1:A6,3,)", 1, 1), CannotCompute);
}

// MODE.MULT and FREQUENCY give a column.
TEST(OrderStatisticsFunctionsTest, GiveColumns) {
  TestCells cells;
  const double scores[] = {79, 85, 78, 85, 50, 81, 95, 88, 97};
  for (int i = 0; i < 9; ++i) cells.Set(i + 1, 1, N(scores[i]));
  cells.Set(1, 2, N(70)), cells.Set(2, 2, N(79)), cells.Set(3, 2, N(89));
  Result frequency = cells.EvaluateArray("FREQUENCY(A1:A9,B1:B3)", 20, 1);
  ASSERT_TRUE(frequency.is_array());
  EXPECT_EQ(frequency.array(), (Array{4, 1, {N(1), N(2), N(4), N(2)}}));
  Result modes = cells.EvaluateArray("MODE.MULT({1,2,3,4,3,2,1,2,3})", 20, 1);
  ASSERT_TRUE(modes.is_array());
  EXPECT_EQ(modes.array(), (Array{2, 1, {N(2), N(3)}}));
  EXPECT_EQ(cells.Evaluate("MODE.MULT({1,2,3})", 20, 1), E(Error::kNA));
}

}  // namespace
}  // namespace corvatel::engine
