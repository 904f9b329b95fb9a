#include "engine/rules/time_value.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

// What Excel saved for these formulas.
TEST(TimeValueTest, TimeAndTimeValue) {
  EXPECT_EQ(Time(23, 59, 60), NumberOrError(0));
  EXPECT_NEAR(Time(23, 120, 0).number(), 4.1666666666666741E-2, 1e-15);
  EXPECT_NEAR(Time(3, 2, 1).number(), 0.12640046296296295, 1e-15);
  EXPECT_NEAR(Time(24, 2, 3).number(), 1.4236111111110006E-3, 1e-15);
  EXPECT_NEAR(Time(13, -20, -30).number(), 0.52743055555555551, 1e-15);
  EXPECT_NEAR(Time(23, 59, 59.999999).number(), 0.99998842592592596, 1e-15);
  EXPECT_EQ(Time(0, 0, -1), NumberOrError(Error::kNum));
  EXPECT_NEAR(TimeValue("6:35 PM").number(), 0.7743055556, 1e-10);
  EXPECT_NEAR(TimeValue("2020-01-31 13:30").number(), 13.5 / 24, 1e-12);
  EXPECT_EQ(TimeValue("noon"), NumberOrError(Error::kValue));
}

}  // namespace
}  // namespace corvatel::engine
