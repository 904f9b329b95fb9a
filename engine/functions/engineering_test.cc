#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// How the engineering functions read their arguments: numbers where texts are wanted, empty
// cells, TRUE and FALSE, places left out or left empty, and errors passed on.
TEST(EngineeringFunctionsTest, ReadArgumentsAsExcelDoes) {
  TestCells cells;
  cells.Set(1, 1, N(5));             // A1
  cells.Set(2, 1, B(true));          // A2
  cells.Set(3, 1, T("3+4i"));        // A3
  cells.Set(4, 1, T("-4+5i"));       // A4
  cells.Set(5, 1, T("123"));         // A5
  cells.Set(6, 1, E(Error::kDiv0));  // A6
  const Case table[] = {
      {"IMREAL(5)", N(5)},
      {"IMREAL(A1)", N(5)},
      {"IMREAL(B1)", N(0)},  // an empty cell is ""
      {"IMSUM(A3,A4)", T("-1+9i")},
      {"IMSUM(A3:A4)", T("-1+9i")},
      {"IMPRODUCT(A3,A4)", T("-32-i")},
      {"IMPRODUCT(3,\"3i\")", T("9i")},
      {"IMSUB(A1,B1)", T("5")},
      {"IMSUM(A6,A3)", E(Error::kDiv0)},
      {"COMPLEX(12,6)", T("12+6i")},
      {"COMPLEX(1,-2,\"j\")", T("1-2j")},
      {"COMPLEX(1,2,\"I\")", E(Error::kValue)},
      {"BIN2DEC(1010)", N(10)},
      {"BIN2DEC(\"1111111111\")", N(-1)},
      {"BIN2DEC(A2)", E(Error::kValue)},  // TRUE and FALSE refused
      {"DEC2BIN(9,4)", T("1001")},
      {"DEC2BIN(9)", T("1001")},
      {"DEC2BIN(9,)", E(Error::kNum)},  // places given empty is 0
      {"DEC2HEX(-1)", T("FFFFFFFFFF")},
      {"HEX2OCT(\"ff\",5)", T("00377")},
      {"DEC2OCT(TRUE)", E(Error::kValue)},
      {"BITAND(A2,5)", N(1)},  // the BIT* functions read TRUE as 1
      {"BITOR(A5,456)", N(507)},
      {"BITAND(12.5,3)", E(Error::kNum)},  // not truncated
      {"BITLSHIFT(3,B1)", N(3)},
      {"BITRSHIFT(12,2)", N(3)},
      {"DELTA(5,5)", N(1)},
      {"DELTA(0)", N(1)},
      {"DELTA(A2,1)", E(Error::kValue)},
      {"GESTEP(-1)", N(0)},
      {"GESTEP(5,4)", N(1)},
      {"BESSELI(1,TRUE)", E(Error::kValue)},
      {"BESSELJ(0,0)", N(1.00000000283141), 1e-15},
      {"BESSELY(1E-10,1)", N(-6366197720), 1e-3},
      {"BESSELK(1.5,1)", N(0.277387804), 5e-10},
      {"BESSELK(0,1)", E(Error::kNum)},
      {"CONVERT(1,\"lbm\",\"kg\")", N(0.45359237), 1e-15},
      {"CONVERT(68,\"F\",\"C\")", N(20), 1e-12},
      {"CONVERT(1,\"m\",\"s\")", E(Error::kNA)},
      {"CONVERT(A6,\"m\",\"m\")", E(Error::kDiv0)},
  };
  ExpectCases(cells, table);
}

// Where Excel's result is not known, the cell is refused rather than given a guess.
TEST(EngineeringFunctionsTest, RefusesWhatExcelLeavesOpen) {
  TestCells cells;
  cells.Set(1, 1, B(true));
  cells.Set(2, 1, T("1+i"));
  for (const char* formula :
       {"IMREAL(A1)", "IMSUM(A1:A3)", "COMPLEX(TRUE,1)", "CONVERT(TRUE,\"m\",\"m\")",
        "CONVERT(1,\"kyr\",\"yr\")", "BESSELJ(10,1)", "BESSELJ(32,7)", "BESSELJ(1,200000)"}) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 10, 10), CannotCompute);
  }
  // Below the order, J's downward recurrence does not start from J1.
  EXPECT_NEAR(cells.Evaluate("BESSELJ(10,10)", 10, 10).number(), 0.20748610663402065, 2e-10);
}

}  // namespace
}  // namespace corvatel::engine
