#include "engine/rules/database_criterion.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvatel::engine {
namespace {

Value T(const char* text) { return Value::Text(text); }
Value N(double number) { return Value::Number(number); }

TEST(DatabaseCriterionTest, TextsWithoutAnOperatorMeetTheTextsThatBeginWithThem) {
  const std::vector<Value> column = {T("Berlin"), T("BERLIN"), T("Berlino"), T(" Berlin"),
                                     T("Berlín"), T("Frank"),  T("Hanky"),   T("a~b"),
                                     N(12),       Value()};
  struct Case {
    Value criterion;
    int count;
  };
  const Case
      cases[] =
          {
              {T("Berlin"), 3},  {T("=Berlin"), 2}, {T("<>Berlin"), 8}, {T("*ank"), 2},
              {T("b*o"), 1},     {T("a~"), 1},      {T("12"), 1},       {N(12), 1},
              {T(">Berlin"), 4},  // texts only, as COUNTIF: Berlino, Berlín, Frank, Hanky
          };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.criterion.is_text() ? c.criterion.text() : "a number");
    const DatabaseCriterion test(c.criterion);
    ASSERT_TRUE(test.known() && test.sets_condition());
    int count = 0;
    for (const Value& cell : column) count += test.Matches(cell);
    EXPECT_EQ(count, c.count);
  }
}

TEST(DatabaseCriterionTest, AnEmptyCellSetsNothingAndAnEmptyTextIsUnknown) {
  EXPECT_FALSE(DatabaseCriterion(Value()).sets_condition());
  EXPECT_FALSE(DatabaseCriterion(T("")).known());
  EXPECT_TRUE(DatabaseCriterion(T("=")).known());
}

}  // namespace
}  // namespace corvatel::engine
