#include "engine/rules/divisors.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvatel::engine {
namespace {

TEST(DivisorsTest, GreatestDivisorAndLeastMultipleOfTruncatedIntegers) {
  EXPECT_EQ(Gcd(std::vector<double>{5, 2}), NumberOrError(1));
  EXPECT_EQ(Gcd(std::vector<double>{24, 36}), NumberOrError(12));
  EXPECT_EQ(Gcd(std::vector<double>{7.9, 1.5}), NumberOrError(1));
  EXPECT_EQ(Gcd(std::vector<double>{0, 0}), NumberOrError(0));
  EXPECT_EQ(Gcd(std::vector<double>{-1, 2}), NumberOrError(Error::kNum));
  EXPECT_EQ(Lcm(std::vector<double>{24, 36}), NumberOrError(72));
  EXPECT_EQ(Lcm(std::vector<double>{5, 2}), NumberOrError(10));
  EXPECT_EQ(Lcm(std::vector<double>{5, 0}), NumberOrError(0));
  EXPECT_EQ(Lcm(std::vector<double>{9007199254740991.0, 2}), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
