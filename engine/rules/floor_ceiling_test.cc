#include "engine/rules/floor_ceiling.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(FloorCeilingTest, RoundToMultiplesInTheSignificancesDirection) {
  EXPECT_EQ(Floor(3.7, 2), NumberOrError(2));
  EXPECT_EQ(Floor(-2.5, -2), NumberOrError(-2));
  EXPECT_EQ(Floor(-7.1, 7), NumberOrError(-14));
  EXPECT_EQ(Floor(2.5, -2), NumberOrError(Error::kNum));
  EXPECT_EQ(Floor(2.5, 0), NumberOrError(Error::kDiv0));
  EXPECT_EQ(Floor(7.1, 0.1), NumberOrError(71 * 0.1));  // the quotient read to 15 digits
  EXPECT_EQ(Ceiling(2.5, 1), NumberOrError(3));
  EXPECT_EQ(Ceiling(-2.5, 2), NumberOrError(-2));
  EXPECT_EQ(Ceiling(-2.5, -2), NumberOrError(-4));
  EXPECT_EQ(Ceiling(1.5, 0.1), NumberOrError(1.5));
  EXPECT_EQ(Ceiling(2.5, 0), NumberOrError(0));
  EXPECT_EQ(Ceiling(2.5, -2), NumberOrError(Error::kNum));
}

TEST(FloorCeilingTest, MathAndPreciseFormsIgnoreTheSignificancesSign) {
  EXPECT_EQ(FloorMath(-8.1, 2, 0), NumberOrError(-10));
  EXPECT_EQ(FloorMath(-5.5, 2, -1), NumberOrError(-4));
  EXPECT_EQ(CeilingMath(-5.5, 2, 0), NumberOrError(-4));
  EXPECT_EQ(CeilingMath(-5.5, 2, -1), NumberOrError(-6));
  EXPECT_EQ(CeilingMath(24.3, 5, 0), NumberOrError(25));
  EXPECT_EQ(FloorPrecise(-3.2, -1), NumberOrError(-4));
  EXPECT_EQ(FloorPrecise(3.2, 0), NumberOrError(0));
  EXPECT_EQ(CeilingPrecise(4.3, -2), NumberOrError(6));
  EXPECT_EQ(CeilingPrecise(-4.3, 2), NumberOrError(-4));
}

}  // namespace
}  // namespace corvatel::engine
