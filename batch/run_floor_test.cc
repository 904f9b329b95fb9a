#include "batch/run_floor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace corvatel {
namespace {

TEST(RunFloorTest, DoesARunsWorkWithAndWithoutTheBattery) {
  RunFloorResult plain = RunFloor(20, false), battery = RunFloor(20, true);
  // The Pre pass has no generator and so no battery.
  EXPECT_EQ(plain.PreBills, battery.PreBills);
  EXPECT_NE(plain.PostBills, battery.PostBills);
  EXPECT_LT(plain.PostBills, plain.PreBills);  // the generator lowers the bill
  EXPECT_GT(plain.AvoidedCosts, 0);
  EXPECT_GT(plain.CostOfService, 0);
  // Every month pays at least the minimum bill, 12 $ escalated by 3 % a year.
  double minimum = 0;
  for (int year = 1; year <= 20; ++year) minimum += 12 * 12 * std::pow(1.03, year - 1);
  EXPECT_GE(plain.PostBills, minimum - 1e-9);
  // The cost of service is the first year's alone.
  EXPECT_EQ(RunFloor(1, false).CostOfService, plain.CostOfService);
  EXPECT_THROW(RunFloor(0, false), std::invalid_argument);
  EXPECT_THROW(RunFloor(32, true), std::invalid_argument);
}

}  // namespace
}  // namespace corvatel
