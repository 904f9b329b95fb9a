/*
 * Compares the securities functions with known answers in three ways. One table pairs each call
 * with the number or error Excel saved for it. Another checks the predicate that tells which
 * accrued-interest arguments have a known result, and a third group checks published examples to
 * the digits they show. The calls run while a table is being filled and a loop then compares the
 * stored outcomes, so a failure is traced by the row's formula text and not by the line of the
 * call.
 */
#include "engine/rules/securities.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvatel::engine {
namespace {

// The formula is only a label for failure messages and is never parsed, so its arguments must be
// kept in step by hand with those of the C++ call beside it.
struct Case {
  const char* formula;
  NumberOrError result;
  // Filled from either a plain double or Error::kNum, so one table holds both successes and
  // refusals.
  NumberOrError expected;
};

// What Excel saved for these formulas (39508 is 3/1/2008, 39569 5/1/2008, 39691 8/31/2008).
TEST(SecuritiesTest, ExcelsResults) {
  // The first row counts 60 days of 30/360: 1000 * 0.1 * 60 / 360 = 16.67. The third is 50 below
  // the second, one whole half-year coupon (1000 * 0.1 / 2) left out by FALSE. DISC with basis 2.4
  // gives basis 2's result, 0.02025 * 360 / 142. Both 366-day TBILLEQ rows are needed: from 14640
  // that is exactly a year, across a leap day, but from 1000 it is a day too long. A discount of
  // 1.19 over 318 days would make the price negative.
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
      // Issued two quasi-coupon periods and part of a third before the first interest date
      // (1/1/2017, 12/1/2017, settled 4/1/2017): basis 1's periods of 90 and 91 days.
      {"ACCRINT(42736,43070,42826,0.33,3000,4,1)", AccrInt(42736, 43070, 42826, 0.33, 3000, 4, 1),
       241.12362637362637},
      {"ACCRINT(42736,43070,42826,0.33,3000,4,1,FALSE)",
       AccrInt(42736, 43070, 42826, 0.33, 3000, 4, 1, false), -253.8763736263736},
      {"ACCRINT(42736,43070,42826,0.33,3000,1,1)", AccrInt(42736, 43070, 42826, 0.33, 3000, 1, 1),
       244.1095890410959},
      // Settled past the first interest date (issue 1/1/2020, first interest 7/1/2020): the
      // settlement's period is counted over the 182 days of the first period, and a settlement
      // on a coupon date counts from the coupon date before it.
      {"ACCRINT(43831,44013,44197,2.5%,5000,2,1)", AccrInt(43831, 44013, 44197, 0.025, 5000, 2, 1),
       125.68681318681318},
      {"ACCRINT(43831,44013,44197,2.5%,5000,2,2)", AccrInt(43831, 44013, 44197, 0.025, 5000, 2, 2),
       126.38888888888889},
      {"ACCRINT(43831,44013,44197,2.5%,5000,2,2,FALSE)",
       AccrInt(43831, 44013, 44197, 0.025, 5000, 2, 2, false), 127.08333333333333},
      {"ACCRINT(43831,44013,44287,7.5%,100,2,1)", AccrInt(43831, 44013, 44287, 0.075, 100, 2, 1),
       9.354395604395604},
      {"ACCRINT(43831,44013,44287,7.5%,100,2,1,FALSE)",
       AccrInt(43831, 44013, 44287, 0.075, 100, 2, 1, false), 9.395604395604396},
      {"ACCRINT(43831,44013,44287,7.5%,100,2,3,FALSE)",
       AccrInt(43831, 44013, 44287, 0.075, 100, 2, 3, false), 9.36986301369863},
      // The quasi-coupon period of the settlement starts on 2/29/2020 (8/31/2019, 8/31/2020).
      {"ACCRINT(43708,44074,43952,0.1,1000,2,0)", AccrInt(43708, 44074, 43952, 0.1, 1000, 2, 0),
       66.94444444444446},
      {"ACCRINT(43708,44074,43952,0.1,1000,2,0,FALSE)",
       AccrInt(43708, 44074, 43952, 0.1, 1000, 2, 0, false), 16.944444444444446},
      {"ACCRINT(43435,44531,43983,0.1,1000,1,2,FALSE)",
       AccrInt(43435, 44531, 43983, 0.1, 1000, 1, 2, false), -50.83333333333333},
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
    // Numbers are compared only when both sides hold one; otherwise the whole values are, so an
    // error against a number fails. The tolerance is relative, and needs fabs because some
    // expected interest is negative, such as -1.875, and would give a negative bound.
    if (c.expected.ok() && c.result.ok())
      EXPECT_NEAR(c.result.number(), c.expected.number(), 1e-9 * std::fabs(c.expected.number()))
          << c.formula;
    else
      EXPECT_EQ(c.result, c.expected) << c.formula;
  }
}

// The cases whose result no saved result of Excel's shows, which the function refuses.
TEST(SecuritiesTest, AccrIntKnownCases) {
  // There is no field for the expected answer: a leading '!' in the formula means that the result
  // must be reported as not known.
  struct Known {
    const char* formula;
    bool known;
  };
  // The calls leave out the rate and par shown in the labels, since the predicate does not take
  // them. The last row's term starts on 3/1/2019 and only ends on a last day of February, so it
  // stays known even on basis 0.
  const Known cases[] = {
      {"ACCRINT(42736,43070,42826,0.33,3000,4,1)", AccrIntIsKnown(42736, 43070, 42826, 4, 1, true)},
      {"ACCRINT(43831,44013,44287,7.5%,100,2,1,FALSE)",
       AccrIntIsKnown(43831, 44013, 44287, 2, 1, false)},
      // Issued after, and on, the first interest date (7/1/2020).
      {"!ACCRINT(44197,44013,44287,7.5%,100,2,1)", AccrIntIsKnown(44197, 44013, 44287, 2, 1, true)},
      {"!ACCRINT(44013,44013,44287,7.5%,100,2,0)", AccrIntIsKnown(44013, 44013, 44287, 2, 0, true)},
      // From 2/28/2019 to 2/29/2020 on 30/360: unknown on basis 0 only.
      {"!ACCRINT(43159,43524,43890,0.1,1000,1,0)", AccrIntIsKnown(43159, 43524, 43890, 1, 0, true)},
      {"ACCRINT(43159,43524,43890,0.1,1000,1,4)", AccrIntIsKnown(43159, 43524, 43890, 1, 4, true)},
      {"ACCRINT(43160,43525,43890,0.1,1000,1,0)", AccrIntIsKnown(43160, 43525, 43890, 1, 0, true)},
  };
  for (const Known& c : cases) EXPECT_EQ(c.known, c.formula[0] != '!') << c.formula;
}

// Microsoft's examples, shown rounded (2/16/2008 is 39494, 2/15/2008 39493).
TEST(SecuritiesTest, MicrosoftExamples) {
  // Each tolerance down to YieldMat's is half a unit of the last digit shown. Here 14 days on
  // basis 2 give 100 * (1 - 0.0525 * 14 / 360) = 99.79583.
  EXPECT_NEAR(PriceDisc(39494, 39508, 0.0525, 100, 2).number(), 99.79583, 5e-6);
  EXPECT_NEAR(Received(39493, 39583, 1000000, 0.0575, 2).number(), 1014584.654, 5e-4);
  // Below 100 although rate and yield are equal, because the interest accrued before settlement is
  // subtracted undiscounted: (100 + 6.1 * 152 / 360) / (1 + 0.061 * 58 / 360) - 6.1 * 94 / 360.
  EXPECT_NEAR(PriceMat(39493, 39551, 39397, 0.061, 0.061, 0).number(), 99.98449888, 5e-9);
  EXPECT_NEAR(YieldMat(39522, 39755, 39394, 0.0625, 100.0123, 0).number(), 0.060954, 5e-7);
  // A round trip through the unrounded price, which allows the tight 1e-12: (100 - price) / price
  // * 360 / 14 reduces to the discount divided by the price per 1 of redemption.
  EXPECT_NEAR(YieldDisc(39494, 39508, PriceDisc(39494, 39508, 0.0525, 100, 2).number(), 100, 2)
                  .number(),
              0.0525 / (1 - 0.0525 * 14 / 360), 1e-12);
}

}  // namespace
}  // namespace corvatel::engine
