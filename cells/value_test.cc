#include "cells/value.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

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

// The values code writes as literals are those the factories make; a boolean has no literal.
TEST(ValueTest, LiteralsAreTheFactoriesValues) {
  struct Case {
    Value literal, made;
    Value::Kind kind;
  };
  for (const Case& c : {
           Case{12.5, Value::Number(12.5), Value::Kind::kNumber},
           Case{7, Value::Number(7), Value::Kind::kNumber},
           Case{"Yes", Value::Text("Yes"), Value::Kind::kText},
           Case{std::string("a b"), Value::Text("a b"), Value::Kind::kText},
           Case{Error::kNA, Value::Err(Error::kNA), Value::Kind::kError},
           Case{{}, Value(), Value::Kind::kEmpty},
       }) {
    SCOPED_TRACE(Describe(c.made));
    EXPECT_EQ(c.literal, c.made);
    EXPECT_EQ(c.literal.kind(), c.kind);
  }
  static_assert(!std::is_convertible_v<bool, Value>);
}

TEST(ValueTest, NumbersAreWrittenInTheirShortestText) {
  EXPECT_EQ(NumberText(12), "12");
  EXPECT_EQ(NumberText(0.1), "0.1");
  EXPECT_EQ(NumberText(1e300), "1e+300");
  EXPECT_EQ(NumberText(-2.5), "-2.5");
}

}  // namespace
}  // namespace corvatel::cells
