#include "engine/rules/day_count.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  NumberOrError result;
  NumberOrError expected;
};

void ExpectAll(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    if (c->expected.ok() && c->result.ok())
      EXPECT_NEAR(c->result.number(), c->expected.number(), 1e-12) << c->formula;
    else
      EXPECT_EQ(c->result, c->expected) << c->formula;
  }
}

// What Excel saved for these formulas (serials: 45658 is 1/1/2025, 39508 is 3/1/2008).
TEST(DayCountTest, Days360AndYearFrac) {
  const Case cases[] = {
      {"DAYS360(45658,45667)", Days360(45658, 45667), 9},
      {"DAYS360(45658,45688,TRUE)", Days360(45658, 45688, true), 29},
      {"DAYS360(45658,45688,FALSE)", Days360(45658, 45688), 30},
      {"DAYS360(45292,45658)", Days360(45292, 45658), 360},
      {"DAYS360(45997,45999)", Days360(45997, 45999), 2},
      {"DAYS360(1,0)", Days360(1, 0), -1},
      {"DAYS360(-1,5)", Days360(-1, 5), Error::kNum},
      {"YEARFRAC(39508,39691,0)", YearFrac(39508, 39691, 0), 0.5},
      {"YEARFRAC(39508,39691,1)", YearFrac(39508, 39691, 1), 0.5},
      {"YEARFRAC(39508,39691,2)", YearFrac(39508, 39691, 2), 0.5083333333333333},
      {"YEARFRAC(39508,39691,3)", YearFrac(39508, 39691, 3), 0.50136986301369868},
      {"YEARFRAC(39508,39691,4)", YearFrac(39508, 39691, 4), 0.49722222222222223},
      {"YEARFRAC(42769,43070,0)", YearFrac(42769, 43070, 0), 0.82777777777777772},
      {"YEARFRAC(39177,39301,2)", YearFrac(39177, 39301, 2), 0.34444444444444444},
      {"YEARFRAC(34824,46179,4)", YearFrac(34824, 46179, 4), 31.086111111111112},
      {"YEARFRAC(39691,39508,0)", YearFrac(39691, 39508, 0), 0.5},
      {"YEARFRAC(39508,39691,5)", YearFrac(39508, 39691, 5), Error::kNum},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// 43831 is 1/1/2020, 44197 1/1/2021, 45368 15/3/2024.
TEST(DayCountTest, CouponFunctions) {
  const Case cases[] = {
      {"COUPDAYS(43831,44197,1,1)", CoupDays(43831, 44197, 1, 1), 366},
      {"COUPDAYS(43831,44197,1,3)", CoupDays(43831, 44197, 1, 3), 365},
      {"COUPDAYS(43831,44197,2,0)", CoupDays(43831, 44197, 2, 0), 180},
      {"COUPDAYBS(43831,45368,1,0)", CoupDayBs(43831, 45368, 1, 0), 284},
      {"COUPDAYBS(43831,45368,2,2)", CoupDayBs(43831, 45368, 2, 2), 106},
      {"COUPDAYSNC(43831,44197,2,2)", CoupDaysNc(43831, 44197, 2, 2), 182},
      {"COUPDAYSNC(43831,45368,1,0)", CoupDaysNc(43831, 45368, 1, 0), 76},
      {"COUPNCD(43831,44197,2,2)", CoupNcd(43831, 44197, 2, 2), 44013},
      {"COUPNCD(43831,45368,1,0)", CoupNcd(43831, 45368, 1, 0), 43907},
      {"COUPNUM(43831,44197,1,0)", CoupNum(43831, 44197, 1, 0), 1},
      {"COUPNUM(43831,45368,2,2)", CoupNum(43831, 45368, 2, 2), 9},
      {"COUPPCD(43831,44197,1,0)", CoupPcd(43831, 44197, 1, 0), 43831},
      {"COUPPCD(43831,45368,2,2)", CoupPcd(43831, 45368, 2, 2), 43725},
      {"COUPNUM(44197,43831,1)", CoupNum(44197, 43831, 1), Error::kNum},
      {"COUPNUM(43831,44197,3)", CoupNum(43831, 44197, 3), Error::kNum},
      {"COUPDAYS(43831,44197,1,5)", CoupDays(43831, 44197, 1, 5), Error::kNum},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace corvatel::engine
