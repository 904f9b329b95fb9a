#include "engine/rules/criterion.h"

#include <gtest/gtest.h>

#include <vector>

namespace corvatel::engine {
namespace {

int Count(const std::vector<Value>& range, const Value& criterion) {
  const Criterion test(criterion);
  int count = 0;
  for (const Value& cell : range) count += test.Matches(cell);
  return count;
}

Value T(const char* text) { return Value::Text(text); }
Value N(double number) { return Value::Number(number); }

TEST(CriterionTest, CountifsExamples) {
  const std::vector<Value> fruit = {T("apples"), T("oranges"), T("peaches"), T("apples")};
  const std::vector<Value> numbers = {N(32), N(54), N(75), N(86)};
  struct Case {
    const std::vector<Value>* range;
    Value criterion;
    int count;
  };
  const Case cases[] = {
      {&fruit, T("apples"), 2},   {&fruit, T("peaches"), 1}, {&numbers, T(">55"), 2},
      {&numbers, T("<>75"), 3},   {&numbers, T(">=32"), 4},  {&numbers, T(">85"), 1},
      {&fruit, T("*"), 4},        {&fruit, T("?????es"), 2}, {&fruit, T("APPLES"), 2},
      {&fruit, T("<>apples"), 2}, {&numbers, N(54), 1},      {&numbers, T("=54"), 1},
      {&fruit, T("<b"), 2},       {&fruit, T(">=p"), 1},     {&numbers, T("<>*"), 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Count(*c.range, c.criterion), c.count) << Describe(c.criterion);
}

TEST(CriterionTest, EachKindOfCellAgainstEachKindOfCriterion) {
  // One cell of each kind: empty, empty text, number, numeric text, text, boolean, error,
  // text with a star, date serial.
  const std::vector<Value> cells = {
      Value(),  T(""),   N(5), T("5"), T("Five"), Value::Boolean(true), Value::Err(Error::kNA),
      T("a*b"), N(43861)};
  struct Case {
    Value criterion;
    std::vector<bool> matches;  // per cell above
  };
  const Case cases[] = {
      {N(5), {0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {T("5"), {0, 0, 1, 1, 0, 0, 0, 0, 0}},
      {T("<>5"), {1, 1, 0, 1, 1, 1, 1, 1, 1}},
      {T(">4"), {0, 0, 1, 0, 0, 0, 0, 0, 1}},
      {T(""), {1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {T("="), {1, 0, 0, 0, 0, 0, 0, 0, 0}},
      {T("<>"), {0, 1, 1, 1, 1, 1, 1, 1, 1}},
      {T("five"), {0, 0, 0, 0, 1, 0, 0, 0, 0}},
      {T("a~*b"), {0, 0, 0, 0, 0, 0, 0, 1, 0}},
      {T("*"), {0, 1, 0, 1, 1, 0, 0, 1, 0}},
      {Value::Boolean(true), {0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {T("true"), {0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {Value::Err(Error::kNA), {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {T("#N/A"), {0, 0, 0, 0, 0, 0, 1, 0, 0}},
      {T("1/31/2020"), {0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {T(">=2020-01-01"), {0, 0, 0, 0, 0, 0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Criterion criterion(c.criterion);
    for (std::size_t i = 0; i < cells.size(); ++i)
      EXPECT_EQ(criterion.Matches(cells[i]), c.matches[i])
          << Describe(c.criterion) << " on " << Describe(cells[i]);
  }
}

// What Excel counts with COUNTIF over one range of mixed cells (saved by Excel): "<>" is not
// the negation of "=" for a number, booleans match booleans only, and an operator of order
// with nothing after it matches nothing.
TEST(CriterionTest, ExcelsCountsOverMixedCells) {
  const std::vector<Value> range = {N(23),
                                    T("23"),
                                    Value::Boolean(true),
                                    N(1),
                                    N(-23),
                                    T("hey"),
                                    Value::Boolean(false),
                                    N(0),
                                    T("TRUE"),
                                    T(""),
                                    Value()};
  const struct {
    Value criterion;
    int count;
  } cases[] = {
      {T("<>23"), 10},  // the text "23" is not the number 23
      {T("<>1"), 10},   // TRUE is not 1
      {T("<>0"), 10},   // FALSE is not 0
      {T("<23"), 3},   {T("<=23"), 4},  {Value::Boolean(true), 1},  // the text "TRUE" is not TRUE
      {T("true"), 1},  {T("FaLSe"), 1}, {T("<>TRUE"), 10},
      {Value(), 1},   // an empty criterion cell is the number 0
      {T("<>"), 10},  // an empty text is not an empty cell
      {T("<"), 0},     {T("<="), 0},    {T(">"), 0},
      {T(">="), 0},
  };
  for (const auto& c : cases) {
    const Criterion criterion(c.criterion);
    int count = 0;
    for (const Value& cell : range) count += criterion.Matches(cell);
    EXPECT_EQ(count, c.count) << Describe(c.criterion);
  }
}

TEST(CriterionTest, NumbersMatchToFifteenDigits) {
  EXPECT_TRUE(Criterion(N(0.3)).Matches(N(0.1 + 0.2)));
  EXPECT_FALSE(Criterion(T(">0.3")).Matches(N(0.1 + 0.2)));
}

}  // namespace
}  // namespace corvatel::engine
