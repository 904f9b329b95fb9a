#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// The financial functions' examples: NPV's cash flows (A2:A8), IRR's (B2:B7), MIRR's (C2:C7)
// and XNPV's values and dates (D2:E6). Microsoft's results are rounded as its pages show them.
TEST(FinancialFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  const double npv[] = {-40000, 8000, 9200, 10000, 12000, 14500};
  const double irr[] = {-70000, 12000, 15000, 18000, 21000, 26000};
  const double mirr[] = {-120000, 39000, 30000, 21000, 37000, 46000};
  for (int i = 0; i < 6; ++i) {
    cells.Set(i + 3, 1, N(npv[i]));
    cells.Set(i + 2, 2, N(irr[i]));
    cells.Set(i + 2, 3, N(mirr[i]));
  }
  cells.Set(2, 1, N(0.08));
  const double values[] = {-10000, 2750, 4250, 3250, 2750};
  const double dates[] = {39448, 39508, 39751, 39859, 39904};
  for (int i = 0; i < 5; ++i) cells.Set(i + 2, 4, N(values[i])), cells.Set(i + 2, 5, N(dates[i]));
  cells.Set(7, 4, T("text"));
  const Case table[] = {
      {"NPV(10%,-10000,3000,4200,6800)", N(1188.44), 0.005},
      {"NPV(A2,A4:A8)+A3", N(1922.06), 0.005},
      {"NPV(A2,A4:A8,-9000)+A3", N(-3749.47), 0.005},
      {"NPV(10%,\"x\",100)", N(100 / 1.1), 1e-9},  // a typed text that is no number is ignored
      {"NPV(-1,100)", E(Error::kDiv0)},
      {"IRR(B2:B6)", N(-0.021), 0.0005},
      {"IRR(B2:B7)", N(0.087), 0.0005},
      {"IRR(B2:B4,-10%)", N(-0.444), 0.0005},
      {"IRR(B3:B7)", E(Error::kNum)},  // no negative flow
      {"MIRR(C2:C7,10%,12%)", N(0.126), 0.0005},
      {"MIRR(C2:C5,10%,12%)", N(-0.048), 0.0005},
      {"MIRR(C2:C7,10%,14%)", N(0.135), 0.0005},
      {"XNPV(0.09,D2:D6,E2:E6)", N(2086.65), 0.005},
      {"XIRR(D2:D6,E2:E6)", N(0.373362535), 1e-8},
      {"XNPV(0.09,D2:D7,E2:E7)", E(Error::kValue)},  // a text among the values
      {"XNPV(0.09,D2:D6,E2:E5)", E(Error::kNum)},    // counts differ
      {"PMT(8%/12,10,10000)", N(-1037.03), 0.005},
      {"PMT(8%/12,10,10000,0,1)", N(-1030.16), 0.005},
      {"PMT(6%/12,18*12,0,50000)", N(-129.08), 0.005},
      {"PV(8%/12,12*20,500,,0)", N(-59777.15), 0.005},
      {"FV(6%/12,10,-200,-500,1)", N(2581.40), 0.005},
      {"FV(12%/12,12,-1000)", N(12682.50), 0.005},
      {"FV(11%/12,35,-2000,,1)", N(82846.25), 0.005},
      {"NPER(12%/12,-100,-1000,10000,1)", N(59.6738657), 1e-7},
      {"NPER(12%/12,-100,-1000,10000)", N(60.0821229), 1e-7},
      {"NPER(12%/12,-100,-1000)", N(-9.57859404), 1e-8},
      {"RATE(4*12,-200,8000)", N(0.0077), 0.00005},
      {"RATE(4*12,-200,8000)*12", N(0.0924), 0.00005},
  };
  ExpectCases(cells, table);
  // NPV's page has error values ignored, unlike every other function: not followed.
  EXPECT_THROW(cells.Evaluate("NPV(10%,1,#N/A)", 1, 9), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
