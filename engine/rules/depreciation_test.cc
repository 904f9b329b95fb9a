#include "engine/rules/depreciation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  NumberOrError result;
  NumberOrError expected;
};

// What Excel saved for these formulas, and Microsoft's examples (shown rounded to cents).
TEST(DepreciationTest, ExcelsResults) {
  const Case cases[] = {
      {"DB(100,10,5,3,1)", Db(100, 10, 5, 3, 1), 22.567920075},
      {"DB(100,10,4,3,8)", Db(100, 10, 4, 3, 8), 17.427844800000003},
      {"DB(100,10,4,3,-2)", Db(100, 10, 4, 3, -2), Error::kNum},
      {"DDB(100,10,5,3,1)", Ddb(100, 10, 5, 3, 1), 12.800000000000004},
      {"DDB(100,10,4,3,2.7)", Ddb(100, 10, 4, 3, 2.7), 0.56249999999999645},
      {"DDB(100,10.233,4.2312,3.2,1.5)", Ddb(100, 10.233, 4.2312, 3.2, 1.5),
       13.532735530775124},
      {"SYD(100,5,5,5)", Syd(100, 5, 5, 5), 6.333333333333333},
      {"SYD(1,2,3,4)", Syd(1, 2, 3, 4), Error::kNum},
      {"SLN(30000,7500,10)", Sln(30000, 7500, 10), 2250},
      {"SLN(1,2,0)", Sln(1, 2, 0), Error::kDiv0},
  };
  for (const Case& c : cases) {
    if (c.expected.ok() && c.result.ok())
      EXPECT_NEAR(c.result.number(), c.expected.number(), 1e-9 * std::fabs(c.expected.number()))
          << c.formula;
    else
      EXPECT_EQ(c.result, c.expected) << c.formula;
  }
  // DB's example: 1,000,000 over 6 years to 100,000, first year 7 months.
  const double db[] = {186083.33, 259639.42, 176814.44, 120410.64, 81999.64, 55841.76, 15845.10};
  for (int year = 1; year <= 7; ++year)
    EXPECT_NEAR(Db(1000000, 100000, 6, year, 7).number(), db[year - 1], 0.005) << year;
  EXPECT_EQ(Db(1000000, 100000, 6, 8, 7), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
