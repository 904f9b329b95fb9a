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
  // XIRR's rate is the rule's (engine/rules/financial_test.cc has Microsoft's 0.373362535), but
  // Excel's saved rates stop short of the root by a rule its page does not give: refused.
  EXPECT_THROW(cells.Evaluate("XIRR(D2:D6,E2:E6)", 1, 9), CannotCompute);
}

// The loan, depreciation and securities functions over engine/rules, with Excel's results.
TEST(FinancialFunctionsTest, ComputeLoansDepreciationAndSecurities) {
  TestCells cells;
  const Case table[] = {
      {"IPMT(10%/12,1,3*12,8000)", N(-66.67), 0.005},
      {"PPMT(10%/12,1,2*12,2000)", N(-75.62), 0.005},
      {"CUMIPMT(9%/12,30*12,125000,13,24,0)", N(-11135.23), 0.005},
      {"CUMIPMT(9%/12,30*12,125000,13,24,TRUE)", E(Error::kValue)},
      {"ISPMT(10%/12,0,36,8000000)", N(-66666.67), 0.005},
      {"EFFECT(5.25%,4)", N(0.0535427), 1e-7},
      {"NOMINAL(5.3543%,4)", N(0.0525003), 1e-7},
      {"DOLLARDE(1.02,16)", N(1.125)},
      {"FVSCHEDULE(1,{0.09,0.11,0.1})", N(1.33089), 1e-9},
      {"SLN(30000,7500,10)", N(2250)},
      {"SYD(30000,7500,10,1)", N(4090.91), 0.005},
      {"DB(1000000,100000,6,1,7)", N(186083.33), 0.005},
      {"DDB(2400,300,10*365,1)", N(1.32), 0.005},
      {"VDB(2400,300,10*365,0,1)", N(1.32), 0.005},
      {"VDB(2400,300,10*12,0,1)", N(40), 0.005},
      {"VDB(2400,300,10,0,1)", N(480), 0.005},
      {"VDB(2400,300,10*12,6,18)", N(396.31), 0.005},
      {"VDB(2400,300,10*12,6,18,1.5)", N(311.81), 0.005},
      {"VDB(2400,300,10,0,10)", N(2100), 1e-9},                     // switched to straight line
      {"VDB(2400,300,10,0,3,2,TRUE)", N(480 + 384 + 307.2), 1e-9},  // DDB of periods 1 to 3
      {"VDB(2400,300,10,0,11)", E(Error::kNum)},
      {"COUPDAYS(DATE(2011,1,25),DATE(2011,11,15),2,1)", N(181)},
      {"COUPNUM(DATE(2007,1,25),DATE(2008,11,15),2,1)", N(4)},
      {"ACCRINTM(DATE(2008,4,1),DATE(2008,6,15),0.1,1000,3)", N(20.54794521), 1e-8},
      {"ACCRINT(44348,44531,44440,0.05,1000,2,0,TRUE)", N(12.5), 1e-12},
      {"ACCRINT(44348,44531,44440,0.05,1000,2,0,FALSE)", N(12.5), 1e-12},
      {"TBILLPRICE(DATE(2008,3,31),DATE(2008,6,1),9%)", N(98.45), 0.005},
      {"DISC(DATE(2018,7,1),DATE(2048,1,1),97.975,100,1)", N(0.000686), 5e-7},
      // PMT and PV: #NUM! at a rate of -100% or less
      {"PMT(-1,1,-100)", E(Error::kNum)},
      {"PV(-3,5,100)", E(Error::kNum)},
      {"PMT(-0.9,1,100)", N(-10), 1e-9},
  };
  ExpectCases(cells, table);
  // ACCRINT on basis 1, an issue on a coupon date, a settlement past the first interest date.
  const Case accrued[] = {
      {"ACCRINT(DATE(2017,1,1),DATE(2017,12,1),DATE(2017,4,1),0.33,3000,4,1)",
       N(241.12362637362637), 1e-9},
      {"ACCRINT(DATE(2017,1,1),DATE(2017,12,1),DATE(2017,4,1),0.33,3000,4,1,FALSE)",
       N(-253.8763736263736), 1e-9},
      {"ACCRINT(DATE(2020,1,1),DATE(2020,7,1),DATE(2021,1,1),2.5%,5000,2,2)", N(126.38888888888889),
       1e-9},
      {"ACCRINT(DATE(2020,1,1),DATE(2020,7,1),DATE(2021,1,1),2.5%,5000,2,2,FALSE)",
       N(127.08333333333333), 1e-9},
  };
  ExpectCases(cells, accrued);
  // A fraction of a period: refused (Microsoft's VDB(2400,300,10,0,0.875,1.5) is 315).
  EXPECT_THROW(cells.Evaluate("VDB(2400,300,10,0,0.875,1.5)", 1, 9), CannotCompute);
  // Refused: an issue after the first interest date, which no saved result shows.
  EXPECT_THROW(
      cells.Evaluate("ACCRINT(DATE(2021,1,1),DATE(2020,7,1),DATE(2021,4,1),0.075,100,2,2)", 1, 9),
      CannotCompute);
}

// Cash flows where Excel's saved results differ from the pages' rules: the errors Excel gives,
// and the results whose last digits are those of Excel's arithmetic, which are refused.
TEST(FinancialFunctionsTest, FollowExcelsErrorsAndRefuseItsRoundingNoise) {
  TestCells cells;
  const double flows[] = {-20, 5, 5, 5, 5, 5};
  const double dates[] = {44958, 44986, 45017, 45078, 45108, 45139};
  for (int i = 0; i < 6; ++i) cells.Set(1, i + 1, N(flows[i])), cells.Set(2, i + 1, N(dates[i]));
  cells.Set(3, 1, N(-100));  // a negative first date
  for (int i = 1; i < 6; ++i) cells.Set(3, i + 1, N(i));
  cells.Set(4, 1, N(-20)), cells.Set(4, 2, N(5)), cells.Set(4, 3, T("x")), cells.Set(4, 4, N(5));
  cells.Set(5, 1, N(-20)), cells.Set(5, 2, N(5)), cells.Set(5, 4, N(25));  // C5 empty
  const Case table[] = {
      {"FV(-1,-2,1)", E(Error::kDiv0)},
      {"IRR(A1:F1,-1)", E(Error::kValue)},
      {"IRR(A1:F1,-10)", E(Error::kValue)},
      {"IRR(A1:F1)", N(0.079308261160397242), 1e-12},
      {"XNPV(-0.3,A1:F1,A2:F2)", E(Error::kNum)},
      {"XNPV(0.1,A1:F1,A3:F3)", E(Error::kNum)},
      {"XIRR(A1:F1,A3:F3)", E(Error::kNum)},
      {"XNPV(0.1,A4:D4,A2:D2)", E(Error::kNum)},  // a text among the values
      {"XIRR(A4:D4,A2:D2)", E(Error::kValue)},
      {"XNPV(0.1,A5:D5,A2:D2)", E(Error::kNum)},  // an empty value
      {"XNPV(0.1,A1:F1,A2:F2)", N(4.3100134159702428), 1e-12},
      {"CUMPRINC(0.1,36,8000,3,10,1)", N(-336.43195289506929), 1e-12},
      {"MIRR({-1000,230,200,125,200,10},-1,2)", N(0.91516426372502013), 1e-12},
      {"MIRR({20,5,5},0.1,0.2)", E(Error::kDiv0)},
  };
  ExpectCases(cells, table);
  for (const char* refused : {
           "NPV(IRR(A1:F1),A1:F1)",         // about 6e-12 in Excel, rounding noise
           "IRR({-4,4})",                   // 2.2e-16 in Excel, where the root is 0
           "IRR({1,-2,1})",                 // 1.09e-7 in Excel, at a double root
           "XIRR(A1:F1,A2:F2)",             // 1.1859161973 in Excel, 1e-8 short of the root
           "XIRR(A5:D5,A2:D2)",             // an empty value reads as 0
           "CUMPRINC(0.7,36,8000,2,10,1)",  // -0.00475654234 in Excel, nearly all interest
       })
    EXPECT_THROW(cells.Evaluate(refused, 9, 9), CannotCompute) << refused;
}

// The bond functions' rows over engine/rules/bonds.h: Microsoft's examples, results Excel saved,
// and the arguments read as the Analysis ToolPak reads them.
TEST(FinancialFunctionsTest, ComputeBondsAsExcelDoes) {
  TestCells cells;
  const Case table[] = {
      {"PRICE(DATE(2008,2,15),DATE(2017,11,15),5.75%,6.5%,100,2,0)", N(94.63436), 5e-6},
      {"PRICE(DATE(2020,3,1),DATE(2030,3,1),5%,6.5%,15,1,1)", N(43.935041646613442), 1e-9},
      {"PRICE(DATE(2020,3,1),DATE(2030,3,1),6%,7%,130,1)", N(108.22689722310892), 1e-9},
      {"YIELD(DATE(2008,2,15),DATE(2016,11,15),5.75%,95.04287,100,2,0)", N(0.065), 5e-6},
      {"YIELD(DATE(2025,4,1),DATE(2028,3,13),20%,42.702006194174814,15,1,1)", N(0.3), 1e-12},
      {"DURATION(DATE(2018,7,1),DATE(2048,1,1),8%,9%,2,1)", N(10.9191453), 5e-8},
      {"MDURATION(DATE(2008,1,1),DATE(2016,1,1),8%,9%,2,1)", N(5.73567), 5e-6},
      {"ODDFPRICE(DATE(2008,11,11),DATE(2021,3,1),DATE(2008,10,15),DATE(2009,3,1),7.85%,6.25%,"
       "100,2,1)",
       N(113.597717), 5e-7},
      {"ODDFPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),7.5%,5%,120,2)",
       N(131.55646124427685), 1e-9},
      {"ODDFYIELD(DATE(2020,3,17),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),7.5%,"
       "131.4925935940993,120,1,1)",
       N(0.05), 1e-10},
      {"ODDLPRICE(DATE(2008,2,7),DATE(2008,6,15),DATE(2007,10,15),3.75%,4.05%,100,2,0)",
       N(99.87829), 5e-6},
      {"ODDLPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),7.5%,2%,120,2,4)",
       N(162.34027777777777), 1e-9},
      {"ODDLYIELD(DATE(2008,4,20),DATE(2008,6,15),DATE(2007,12,24),3.75%,99.875,100,2,0)",
       N(0.045192), 5e-7},
      {"PRICE(DATE(2020,3,1),DATE(2030,3,1),6%,7%,130,3)", E(Error::kNum)},
      {"PRICE(DATE(2020,3,1),DATE(2030,3,1),6%,7%,130,2,TRUE)", E(Error::kValue)},
      {"PRICE(DATE(2020,3,1),DATE(2030,3,1),6%,7%,130,2,#N/A)", E(Error::kNA)},
      {"ODDLPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),7.5%,6%,120,2,5)", E(Error::kNum)},
      {"ODDFPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),7.5%,6%,120,1,5)",
       E(Error::kNum)},
  };
  ExpectCases(cells, table);
  for (const char* refused : {
           // Semiannual: Excel's saved 0.049999999932123 stops 1.4e-9 short of the root.
           "ODDFYIELD(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,3,1),7.5%,"
           "131.55696869340122,120,2,1)",
           // A price above what the bond pays: a negative yield.
           "YIELD(DATE(2020,3,1),DATE(2030,3,1),6%,300,130,1,0)",
           // A first coupon off the maturity's coupon dates.
           "ODDFPRICE(DATE(2020,3,1),DATE(2030,3,1),DATE(2020,1,15),DATE(2021,2,15),7.5%,6%,120,"
           "2,1)",
       })
    EXPECT_THROW(cells.Evaluate(refused, 9, 9), CannotCompute) << refused;
}

}  // namespace
}  // namespace corvatel::engine
