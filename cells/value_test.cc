#include "cells/value.h"

#include <gtest/gtest.h>

namespace corvatel::cells {
namespace {

TEST(ValueTest, EveryErrorReadsBackFromItsText) {
  for (int code = 1; code <= 7; ++code) {
    Error error = static_cast<Error>(code);
    EXPECT_EQ(ErrorFromText(ErrorText(error)), error) << ErrorText(error);
  }
  EXPECT_EQ(ErrorFromText("#n/a"), Error::kNA);
  EXPECT_EQ(ErrorFromText("#DIV/0"), std::nullopt);
  EXPECT_EQ(ErrorFromText("N/A"), std::nullopt);
}

TEST(ValueTest, KindsAndDescriptions) {
  EXPECT_EQ(Describe(Value()), "empty");
  EXPECT_EQ(Describe(Value::Number(12.5)), "the number 12.5");
  EXPECT_EQ(Describe(Value::Text("abc")), "the text \"abc\"");
  EXPECT_EQ(Describe(Value::Boolean(false)), "FALSE");
  EXPECT_EQ(Describe(Value::Err(Error::kDiv0)), "#DIV/0!");
  EXPECT_NE(Value::Number(1), Value::Boolean(true));
  EXPECT_TRUE(Value::Err(Error::kNA).is_error());
}

}  // namespace
}  // namespace corvatel::cells
