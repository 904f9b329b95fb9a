#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// COUNT's example data in A2:A8 (Sales, 12/8/2008, an empty cell, 19, 22.24, TRUE, #DIV/0!) and
// AVERAGE's, MIN's and MAX's in C2:C6 (10, 7, 9, 27, 2) and C2:E2 (10, 15, 32).
TEST(StatisticalFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, T("Sales")), cells.Set(3, 1, N(39790)), cells.Set(5, 1, N(19));
  cells.Set(6, 1, N(22.24)), cells.Set(7, 1, B(true)), cells.Set(8, 1, E(Error::kDiv0));
  const double data[] = {10, 7, 9, 27, 2};
  for (int i = 0; i < 5; ++i) cells.Set(i + 2, 3, N(data[i]));
  cells.Set(2, 4, N(15)), cells.Set(2, 5, N(32));
  cells.Set(9, 1, T(""));
  const Case table[] = {
      {"COUNT(A2:A8)", N(3)},
      {"COUNT(A5:A8)", N(2)},
      {"COUNT(A2:A8,2)", N(4)},
      {"COUNT(\"1\",TRUE,\"x\",#N/A)", N(2)},  // typed: numeric text and booleans count
      {"COUNTA(A2:A8)", N(6)},                 // errors count, empty cells do not
      {"COUNTA(A2:A9,1,#N/A)", N(9)},          // an empty text counts
      {"COUNTBLANK(A2:A9)", N(2)},             // an empty cell and an empty text
      {"COUNTBLANK(A2:B9)", N(10)},
      {"AVERAGE(C2:C6)", N(11)},
      {"AVERAGE(C2:C6,5)", N(10)},
      {"AVERAGE(C2:E2)", N(19)},
      {"AVERAGE(A2)", E(Error::kDiv0)},  // no number at all
      {"AVERAGE(A2:A7)", N((39790 + 19 + 22.24) / 3)},
      {"AVERAGE(A2:A8)", E(Error::kDiv0)},  // the error value in A8
      {"AVERAGE(\"2\",TRUE)", N(1.5)},
      {"MAX(C2:C6)", N(27)},
      {"MAX(C2:C6,30)", N(30)},
      {"MIN(C2:C6)", N(2)},
      {"MIN(C2:C6,0)", N(0)},
      {"MAX(A2)", N(0)},  // no number: 0
      {"MIN(\"x\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  // What an argument left empty counts for is not documented.
  EXPECT_THROW(cells.Evaluate("MAX(-1,)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("COUNTA(1,)", 1, 1), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
