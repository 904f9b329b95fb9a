#include "engine/rules/radix.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(RadixTest, WritesAndReadsIntegersInAnyRadix) {
  EXPECT_EQ(Base(7, 2, 0), (std::variant<std::string, Error>("111")));
  EXPECT_EQ(Base(100, 16, 0), (std::variant<std::string, Error>("64")));
  EXPECT_EQ(Base(15, 2, 10), (std::variant<std::string, Error>("0000001111")));
  EXPECT_EQ(Base(-1, 2, 0), (std::variant<std::string, Error>(Error::kNum)));
  EXPECT_EQ(Base(1, 37, 0), (std::variant<std::string, Error>(Error::kNum)));
  EXPECT_EQ(Decimal("FF", 16), NumberOrError(255));
  EXPECT_EQ(Decimal("111", 2), NumberOrError(7));
  EXPECT_EQ(Decimal("zap", 36), NumberOrError(45745));
  EXPECT_EQ(Decimal("12", 2), NumberOrError(Error::kNum));
  EXPECT_EQ(Decimal("1", 1), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
