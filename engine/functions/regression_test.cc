#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// Known y's in A2:A6 (0.2, 0.31, 0.4, 0.51, 0.7) and x's in B2:B6 (1.1, 2.1, 3, 5.2, 7), new x's
// in C2:C4 (8, 9, 11), then TRUE and "Hola" below them (A7, A8); Excel's saved results.
TEST(RegressionFunctionsTest, TrendAndGrowthAsExcelComputesThem) {
  TestCells cells;
  const double y[] = {0.2, 0.31, 0.4, 0.51, 0.7}, x[] = {1.1, 2.1, 3, 5.2, 7}, fresh[] = {8, 9, 11};
  for (int i = 0; i < 5; ++i) cells.Set(i + 2, 1, N(y[i])), cells.Set(i + 2, 2, N(x[i]));
  for (int i = 0; i < 3; ++i) cells.Set(i + 2, 3, N(fresh[i]));
  cells.Set(7, 1, B(true)), cells.Set(8, 1, T("Hola"));
  const Case table[] = {
      {"INDEX(TREND(A2:A6,B2:B6,C2:C4),1)", N(0.76688164545929927), 1e-15},
      {"INDEX(TREND(A2:A6,B2:B6,C2:C4),3)", N(1.0049938992504792), 1e-15},
      {"INDEX(TREND(A2:A6,B2:B6,C2:C4,FALSE),2)", N(0.95529450694904028), 1e-15},
      {"INDEX(TREND(A2:A6),5)", N(0.66400000000000003), 1e-15},  // x's 1, 2, 3, ...
      {"INDEX(TREND(A2:A6,B2:B6),4)", N(0.54464354192086462), 1e-15},
      {"INDEX(GROWTH(A2:A6,B2:B6,C2:C4),3)", N(1.5903543733006367), 4e-15},
      {"INDEX(GROWTH(A2:A6,B2:B6,C2:C4,FALSE),1)", N(0.31819185285303236), 1e-15},
      {"INDEX(GROWTH(A2:A6),2)", N(0.28773289959884885), 1e-15},
      {"TREND(A2:A6,B2:B6,C2)", N(0.76688164545929927), 1e-15},  // one new x: one value
      {"GROWTH(A2:A8)", E(Error::kValue)},                       // TRUE and a text among the y's
      {"GROWTH(A2:A7,B2:B7)", E(Error::kValue)},
      {"GROWTH(A2:A6,B2:B5)", E(Error::kRef)},  // x's of another shape
      {"TREND(A2:A6,B2:B5)", E(Error::kRef)},
      {"GROWTH({1,-2,3})", E(Error::kNum)},
  };
  ExpectCases(cells, table);
  // TREND(...,new x's of 2 x 2) keeps their shape.
  EXPECT_NEAR(cells.Evaluate("INDEX(TREND(A2:A6,B2:B6,{1,2;3,4}),2,1)", 100, 10).number(),
              cells.Evaluate("TREND(A2:A6,B2:B6,3)", 100, 10).number(), 1e-15);
  // An empty const is not documented for TREND and GROWTH.
  EXPECT_THROW(cells.Evaluate("TREND(A2:A6,B2:B6,C2:C4,)", 100, 10), CannotCompute);
}

// LINEST and LOGEST of the same points, with their statistics: Excel's saved results, which
// the engine's QR solution meets within a few units of the 15th digit.
TEST(RegressionFunctionsTest, LinestAndLogestAsExcelComputesThem) {
  TestCells cells;
  const double y[] = {0.2, 0.41, 0.62, 0.8, 1.1}, x[] = {1.1, 1.9, 3.1, 4.05, 5};
  for (int i = 0; i < 5; ++i) cells.Set(i + 2, 1, N(y[i])), cells.Set(i + 2, 2, N(x[i]));
  const Case table[] = {
      {"INDEX(LINEST(A2:A6,B2:B6),1)", N(0.21928887993553592), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6),2)", N(-3.8445306204673679E-2), 1e-15},
      {"INDEX(LINEST(A2:A6),1)", N(0.21900000000000006), 1e-15},
      {"INDEX(LINEST(A2:A6),2)", N(-3.1000000000000028E-2), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,FALSE),1)", N(0.20885684860968076), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,FALSE),2)", N(0)},
      // An empty const is TRUE, as Excel saved LINEST(A2:A6,B2:B6,,TRUE).
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),1,2)", N(-3.8445306204673679E-2), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),2,1)", N(1.3841437712295469E-2), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),2,2)", N(4.6252982024237929E-2), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),3,1)", N(0.98818889821919009), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),3,2)", N(4.3612610914523682E-2), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),4,1)", N(250.99831918087844), 1e-11},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),4,2)", N(3)},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),5,1)", N(0.47741382050765524), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,,TRUE),5,2)", N(5.7061794923448901E-3), 1e-15},
      {"INDEX(LINEST(A2:A6,B2:B6,FALSE,TRUE),2,2)", E(Error::kNA)},  // no constant: no seb
      {"INDEX(LOGEST(A2:A6,B2:B6),1)", N(1.5022613087018739), 1e-15},
      {"INDEX(LOGEST(A2:A6,B2:B6),2)", N(0.15653044951525133), 1e-15},
      {"INDEX(LOGEST(A2:A6),2)", N(0.1580622610071315), 1e-15},
      {"INDEX(LOGEST(A2:A6,B2:B6,FALSE),1)", N(0.9082429233796212), 1e-15},
      {"INDEX(LOGEST(A2:A6,B2:B6,FALSE),2)", N(1)},
      {"INDEX(LOGEST(A2:A6,B2:B6,,TRUE),2,1)", N(5.7281933851235867E-2), 1e-15},
      {"INDEX(LOGEST(A2:A6,B2:B6,,TRUE),3,1)", N(0.94390101163687179), 1e-15},
      {"INDEX(LOGEST(A2:A6,B2:B6,,TRUE),4,1)", N(50.47690016406407), 1e-12},
      {"INDEX(LOGEST(A2:A6,B2:B6,,TRUE),5,2)", N(9.7727854863841529E-2), 1e-15},
      {"LINEST(A2:A6,B2:B5)", E(Error::kRef)},
  };
  ExpectCases(cells, table);
  // x's in two columns, one a multiple of the other: Excel drops a variable, which the engine
  // does not.
  EXPECT_THROW(cells.Evaluate("LINEST(A2:A6,{1,2;2,4;3,6;4,8;5,10})", 100, 10), CannotCompute);
}

// y = 1 + 2 x1 - 3 x2 exactly, x's in two columns (y's in a column) or two rows (y's in a row):
// LINEST gives {m2, m1, b}, TREND one value for each new point.
TEST(RegressionFunctionsTest, SeveralVariables) {
  TestCells cells;
  const Case table[] = {
      {"INDEX(LINEST({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3}),1)", N(-3), 1e-13},
      {"INDEX(LINEST({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3}),2)", N(2), 1e-13},
      {"INDEX(LINEST({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3}),3)", N(1), 1e-13},
      {"INDEX(LINEST({-2,0,-3,1,-2},{0,1,1,3,3;1,1,2,2,3}),1)", N(-3), 1e-13},
      {"TREND({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3},{2,0})", N(5), 1e-13},
      {"INDEX(TREND({-2,0,-3,1,-2},{0,1,1,3,3;1,1,2,2,3},{2,0;0,1}),2)", N(-2), 1e-13},
      {"TREND({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3},{2,0,1})", E(Error::kRef)},
      // x's a column short of two variables beside y's in a column.
      {"LINEST({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2})", E(Error::kRef)},
  };
  ExpectCases(cells, table);
  // A perfect fit's F and a fit's statistics without degrees of freedom are left open.
  EXPECT_THROW(cells.Evaluate("LINEST({-2;0;-3;1;-2},{0,1;1,1;1,2;3,2;3,3},TRUE,TRUE)", 1, 1),
               CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
