#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// Microsoft's examples for the compatibility names (each the distribution its row names with
// fixed arguments) and for the special functions, and how the rows read their arguments.
TEST(DistributionFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(1, 1, N(42)), cells.Set(2, 1, T("x")), cells.Set(3, 1, B(true));
  const Case table[] = {
      {"NORM.DIST(42,40,1.5,TRUE)", N(0.9087888), 1e-7},
      {"NORMDIST(A1,40,1.5,FALSE)", N(0.10934), 1e-5},
      {"NORMSDIST(1.333333)", N(0.908788726), 1e-9},
      {"NORM.S.INV(0.908789)", N(1.3333), 1e-4},
      {"LOGNORMDIST(4,3.5,1.2)", N(0.0390836), 1e-7},
      {"BETADIST(2,8,10,1,3)", N(0.6854706), 1e-7},
      {"BETA.DIST(2,8,10,FALSE,1,3)", N(1.4837646), 1e-7},
      {"BETAINV(0.685470581,8,10,1,3)", N(2), 1e-7},
      {"TDIST(1.959999998,60,2)", N(0.054644930), 1e-9},
      {"TINV(0.546449,60)", N(0.606533), 1e-6},
      {"CHIDIST(18.307,10)", N(0.050000589), 1e-9},
      {"FDIST(15.2068649,6,4)", N(0.01), 1e-9},
      {"HYPGEOMDIST(1,4,8,20)", N(0.3633), 1e-4},
      {"NEGBINOMDIST(10,5,0.25)", N(0.05504866), 1e-8},
      {"CRITBINOM(6,0.5,0.75)", N(4)},
      {"BINOM.DIST.RANGE(60,0.75,48)", N(0.084), 1e-3},
      {"BINOM.DIST.RANGE(60,0.75,45,50)", N(0.524), 1e-3},
      {"CONFIDENCE(0.05,2.5,50)", N(0.692951912), 1e-9},
      {"ERF(0.745)", N(0.70792892), 1e-8},
      {"ERF(0,1.5)", N(0.966105146), 1e-9},
      {"GAMMALN(4)", N(1.791759469), 1e-9},
      {"GAUSS(2)", N(0.47725), 1e-5},
      {"PHI(0.75)", N(0.301137432), 1e-9},
      // Excel's saved result of a quantile near zero multiplied by 1e12.
      {"LOGNORM.INV(0.49999999999915673,3.5,1E12)", N(3.9997658809344081), 1e-13},
      // Arguments read as numbers and logicals before the rule runs.
      {"NORM.DIST(A1,40,1.5,A3)", N(0.9087888), 1e-7},
      {"NORM.DIST(A2,40,1.5,TRUE)", E(Error::kValue)},
      {"NORM.S.DIST(1,\"x\")", E(Error::kValue)},
      {"GAMMA(0)", E(Error::kNum)},
      {"FISHER(1)", E(Error::kNum)},
      // ERF and ERFC take no booleans, typed or in a cell; a text that reads as a number is one.
      {"ERF(A3)", E(Error::kValue)},
      {"ERF(TRUE,1)", E(Error::kValue)},
      {"ERFC(A3)", E(Error::kValue)},
      {"ERF.PRECISE(TRUE)", E(Error::kValue)},
      {"ERFC.PRECISE(A3)", E(Error::kValue)},
      {"ERFC(\"1\")", N(0.15729920705028513), 1e-15},
  };
  ExpectCases(cells, table);
  // An optional limit written but left empty is not documented.
  EXPECT_THROW(cells.Evaluate("ERF(1,)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("BETA.DIST(2,8,10,TRUE,1,)", 1, 1), CannotCompute);
  // A quantile on [-1, 0.234] that cancels to within rounding of 0 has no digits of its own.
  EXPECT_THROW(cells.Evaluate("BETA.INV(BETA.DIST(0,2,2.5,TRUE,-1,0.234),2,2.5,-1,0.234)", 1, 1),
               CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
