#include "engine/rules/unit_conversion.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(UnitConversionTest, Placeholder) { EXPECT_TRUE(Convert(1, "m", "m")); }

}  // namespace
}  // namespace corvatel::engine
