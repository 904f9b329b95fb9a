#include "engine/rules/bonds.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  NumberOrError result;
  double expected;
  double tolerance;
};

// Microsoft's examples (to the digits their pages show) and results Excel saved (to 1e-9
// relative). 39493 is 2/15/2008, 43891 3/1/2020, 47543 3/1/2030, 43845 1/15/2020, 44256
// 3/1/2021.
TEST(BondsTest, ExcelsResults) {
  const Case cases[] = {
      {"PRICE(39493,43054,5.75%,6.5%,100,2,0)", Price(39493, 43054, 0.0575, 0.065, 100, 2, 0),
       94.63436, 5e-6},
      {"PRICE(43891,47543,6%,7%,130,1,0)", Price(43891, 47543, 0.06, 0.07, 130, 1, 0),
       108.22689722310892, 1e-7},
      // Basis 2: the days to the next coupon are 360 less those before the settlement.
      {"PRICE(43891,47543,4%,5%,155,1,2)", Price(43891, 47543, 0.04, 0.05, 155, 1, 2),
       126.04349401555694, 1e-7},
      {"PRICE(45748,46825,22%,12%,15,1,2)", Price(45748, 46825, 0.22, 0.12, 15, 1, 2),
       62.736929069290866, 1e-7},
      {"YIELD(39493,42689,5.75%,95.04287,100,2,0)",
       Yield(39493, 42689, 0.0575, 95.04287, 100, 2, 0), 0.065, 5e-6},
      {"YIELD(45748,46825,5%,25.4840954350317,15,1,3)",
       Yield(45748, 46825, 0.05, 25.484095435031719, 15, 1, 3), 0.065, 1e-10},
      {"DURATION(43282,54058,8%,9%,2,1)", Duration(43282, 54058, 0.08, 0.09, 2, 1), 10.9191453,
       5e-8},
      {"MDURATION(39448,42370,8%,9%,2,1)", MDuration(39448, 42370, 0.08, 0.09, 2, 1), 5.73567,
       5e-6},
      // A short odd first period.
      {"ODDFPRICE(39763,44256,39736,39873,7.85%,6.25%,100,2,1)",
       OddFPrice(39763, 44256, 39736, 39873, 0.0785, 0.0625, 100, 2, 1), 113.597717, 5e-7},
      {"ODDFYIELD(39763,44256,39736,39873,5.75%,84.5,100,2,0)",
       OddFYield(39763, 44256, 39736, 39873, 0.0575, 84.5, 100, 2, 0), 0.0772, 5e-5},
      // Long odd first periods: two quasi-coupon periods, and three.
      {"ODDFPRICE(43891,47543,43845,44256,7.5%,5%,120,1,1)",
       OddFPrice(43891, 47543, 43845, 44256, 0.075, 0.05, 120, 1, 1), 131.53771558659531, 1e-7},
      {"ODDFPRICE(43891,47543,43845,44256,7.5%,6.7%,120,1,2)",
       OddFPrice(43891, 47543, 43845, 44256, 0.075, 0.067, 120, 1, 2), 115.98854775223758, 1e-7},
      {"ODDFPRICE(43907,47543,43845,44256,8%,6%,120,2,3)",
       OddFPrice(43907, 47543, 43845, 44256, 0.08, 0.06, 120, 2, 3), 125.72743062074019, 1e-7},
      {"ODDFPRICE(43891,47543,43845,44256,7.5%,3%,120,2,4)",
       OddFPrice(43891, 47543, 43845, 44256, 0.075, 0.03, 120, 2, 4), 153.39613008333555, 1e-7},
      {"ODDFYIELD(43891,47543,43845,44256,7.5%,131.537715586595,120,1,1)",
       OddFYield(43891, 47543, 43845, 44256, 0.075, 131.53771558659531, 120, 1, 1), 0.05, 1e-10},
      {"ODDLPRICE(39485,39614,39370,3.75%,4.05%,100,2,0)",
       OddLPrice(39485, 39614, 39370, 0.0375, 0.0405, 100, 2, 0), 99.87829, 5e-6},
      {"ODDLYIELD(39558,39614,39440,3.75%,99.875,100,2,0)",
       OddLYield(39558, 39614, 39440, 0.0375, 99.875, 100, 2, 0), 0.045192, 5e-7},
      // An odd last period of ten years; on bases 2 and 3 its periods are their actual days.
      {"ODDLPRICE(43891,47543,43845,7.5%,5.89%,120,2,2)",
       OddLPrice(43891, 47543, 43845, 0.075, 0.0589, 120, 2, 2), 122.36705839417525, 1e-7},
      {"ODDLPRICE(43891,47543,43845,8%,7.11%,120,1,3)",
       OddLPrice(43891, 47543, 43845, 0.08, 0.0711, 120, 1, 3), 116.47338382128387, 1e-7},
      {"ODDLYIELD(43891,47543,43845,7.5%,121.519378113344,120,2,1)",
       OddLYield(43891, 47543, 43845, 0.075, 121.51937811334447, 120, 2, 1), 0.06, 1e-12},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.result.ok()) << c.formula;
    EXPECT_NEAR(c.result.number(), c.expected, c.tolerance) << c.formula;
  }
}

TEST(BondsTest, ArgumentsOutsideTheirRangesAreNum) {
  const NumberOrError results[] = {
      Price(43891, 43891, 0.06, 0.07, 100, 2),                        // settlement on the maturity
      Price(43891, 47543, -0.01, 0.07, 100, 2),                       // a negative rate
      Price(43891, 47543, 0.06, 0.07, 0, 2),                          // no redemption
      Price(43891, 47543, 0.06, 0.07, 100, 3),                        // frequency 3
      Price(43891, 47543, 0.06, 0.07, 100, 2, 5),                     // basis 5
      Yield(43891, 47543, 0.06, 0, 100, 2),                           // no price
      Duration(43891, 47543, 0.06, -0.01, 2),                         // a negative yield
      OddFPrice(43891, 47543, 43845, 43891, 0.075, 0.05, 120, 1, 1),  // settled on the coupon
      OddFPrice(43891, 47543, 43845, 44256, 0.075, 0.05, 120, 1, 5),
      OddLPrice(43845, 47543, 43845, 0.075, 0.06, 120, 2, 1),  // settled on the last interest
      OddLYield(43891, 47543, 43845, 0.075, 0, 120, 2, 1),
  };
  for (const NumberOrError& r : results) EXPECT_EQ(r, NumberOrError(Error::kNum));
}

TEST(BondsTest, OddFirstPeriodsWhoseDaysNoResultShowsAreUnknown) {
  EXPECT_TRUE(OddFPriceIsKnown(43907, 47543, 43845, 44256, 2, 2));
  // Settled after the whole quasi-coupon period 3/1/2020 to 9/1/2020 of a long first period.
  EXPECT_FALSE(OddFPriceIsKnown(44075, 47543, 43845, 44256, 2, 2));
  EXPECT_TRUE(OddFPriceIsKnown(44075, 47543, 43845, 44256, 2, 1));
  // A first coupon off the maturity's schedule (2/15/2021 against March).
  EXPECT_FALSE(OddFPriceIsKnown(43891, 47543, 43845, 44242, 2, 1));
}

}  // namespace
}  // namespace corvatel::engine
