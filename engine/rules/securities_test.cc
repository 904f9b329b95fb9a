#include "engine/rules/securities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  NumberOrError result;
  NumberOrError expected;
};

// What Excel saved for these formulas (39508 is 3/1/2008, 39569 5/1/2008, 39691 8/31/2008).
TEST(SecuritiesTest, ExcelsResults) {
  const Case cases[] = {
      {"ACCRINT(39508,39691,39569,0.1,1000,2,0)", AccrInt(39508, 39691, 39569, 0.1, 1000, 2, 0),
       16.666666666666664},
      {"ACCRINT(DATE(2007,3,1),39691,39569,0.1,1000,2,0)",
       AccrInt(39142, 39691, 39569, 0.1, 1000, 2, 0), 116.94444444444446},
      {"ACCRINT(DATE(2007,3,1),39691,39569,0.1,1000,2,0,FALSE)",
       AccrInt(39142, 39691, 39569, 0.1, 1000, 2, 0, false), 66.944444444444457},
      {"ACCRINT(44166,44531,44256,7.5%,100,2,0,FALSE)",
       AccrInt(44166, 44531, 44256, 0.075, 100, 2, 0, false), -1.875},
      {"ACCRINT(44348,44531,44440,5%,1000,2,1)", AccrInt(44348, 44531, 44440, 0.05, 1000, 2, 1),
       12.568306010928962},
      {"ACCRINT(44348,44531,44440,5%,1000,2,3)", AccrInt(44348, 44531, 44440, 0.05, 1000, 2, 3),
       12.602739726027398},
      {"ACCRINT(39508,39692,39569,-0.05,1000,2,0)",
       AccrInt(39508, 39692, 39569, -0.05, 1000, 2, 0), Error::kNum},
      {"ACCRINT(39508,39692,39569,0.1,1000,3,0)", AccrInt(39508, 39692, 39569, 0.1, 1000, 3, 0),
       Error::kNum},
      {"ACCRINT(39569,39692,39569,0.1,1000,2,0)", AccrInt(39569, 39692, 39569, 0.1, 1000, 2, 0),
       Error::kNum},
      {"ACCRINTM(39539,39614,0.1,1000,3)", AccrIntM(39539, 39614, 0.1, 1000, 3),
       20.547945205479451},
      {"ACCRINTM(45306,45366,0.1,1000,1)", AccrIntM(45306, 45366, 0.1, 1000, 1),
       16.393442622950818},
      {"ACCRINTM(39539,39614,0,1000,3)", AccrIntM(39539, 39614, 0, 1000, 3), Error::kNum},
      {"TBILLPRICE(20000,20182,0.5)", TBillPrice(20000, 20182, 0.5), 74.722222222222229},
      {"TBILLPRICE(45332,45650,0.5)", TBillPrice(45332, 45650, 0.5), 55.833333333333336},
      {"TBILLEQ(20000,20182,0.5)", TBillEq(20000, 20182, 0.5), 0.67843866171003719},
      {"TBILLEQ(45332,45650,0.5)", TBillEq(45332, 45650, 0.5), 0.7787541318484793},
      {"TBILLEQ(14640,15006,0.5)", TBillEq(14640, 15006, 0.5), 0.85229613124917014},
      {"TBILLEQ(1000,1366,0.5)", TBillEq(1000, 1366, 0.5), Error::kNum},
      {"TBILLEQ(45332,45650,1.19)", TBillEq(45332, 45650, 1.19), Error::kNum},
      {"DISC(39472,39614,97.975,100,1)", Disc(39472, 39614, 97.975, 100, 1),
       5.219366197183125E-2},
      {"DISC(39472,39614,97.975,100,2.4)", Disc(39472, 39614, 97.975, 100, 2.4),
       5.1338028169014345E-2},
      {"DISC(39472,39614,97.975,100,5)", Disc(39472, 39614, 97.975, 100, 5), Error::kNum},
      {"INTRATE(46433,46522,2000000,2040000,0)", IntRate(46433, 46522, 2000000, 2040000, 0),
       0.08},
  };
  for (const Case& c : cases) {
    if (c.expected.ok() && c.result.ok())
      EXPECT_NEAR(c.result.number(), c.expected.number(), 1e-9 * std::fabs(c.expected.number()))
          << c.formula;
    else
      EXPECT_EQ(c.result, c.expected) << c.formula;
  }
}

// Microsoft's examples, shown rounded (2/16/2008 is 39494, 2/15/2008 39493).
TEST(SecuritiesTest, MicrosoftExamples) {
  EXPECT_NEAR(PriceDisc(39494, 39508, 0.0525, 100, 2).number(), 99.79583, 5e-6);
  EXPECT_NEAR(Received(39493, 39583, 1000000, 0.0575, 2).number(), 1014584.654, 5e-4);
  EXPECT_NEAR(PriceMat(39493, 39551, 39397, 0.061, 0.061, 0).number(), 99.98449888, 5e-9);
  EXPECT_NEAR(YieldMat(39522, 39755, 39394, 0.0625, 100.0123, 0).number(), 0.060954, 5e-7);
  EXPECT_NEAR(YieldDisc(39494, 39508, PriceDisc(39494, 39508, 0.0525, 100, 2).number(), 100, 2)
                  .number(),
              0.0525 / (1 - 0.0525 * 14 / 360), 1e-12);
}

}  // namespace
}  // namespace corvatel::engine
