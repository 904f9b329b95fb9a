#include "engine/rules/bits.h"

#include <gtest/gtest.h>

#include <map>

namespace corvatel::engine {
namespace {

TEST(BitsTest, AgreesWithExcel) {
  using Function = NumberOrError (*)(double, double);
  const std::map<std::string_view, Function> functions = {
      {"BITAND", BitAnd},
      {"BITOR", BitOr},
      {"BITXOR", BitXor},
      {"BITLSHIFT", BitLShift},
      {"BITRSHIFT", BitRShift},
      {"DELTA", [](double a, double b) { return NumberOrError(Delta(a, b)); }},
      {"GESTEP", [](double a, double b) { return NumberOrError(GeStep(a, b)); }},
  };
  struct Case {
    const char* function;
    double number1, number2;  // an omitted second argument is 0
    NumberOrError expected;
  };
  const Case cases[] = {
      // Microsoft's examples.
      {"BITAND", 1, 5, 1},
      {"BITAND", 13, 25, 9},
      {"BITOR", 23, 10, 31},
      {"BITXOR", 5, 3, 6},
      {"BITLSHIFT", 4, 2, 16},
      {"BITRSHIFT", 13, 2, 3},
      {"DELTA", 5, 4, 0},
      {"DELTA", 5, 5, 1},
      {"DELTA", 0.5, 0, 0},
      {"GESTEP", 5, 4, 1},
      {"GESTEP", 5, 5, 1},
      {"GESTEP", -4, -5, 1},
      {"GESTEP", -1, 0, 0},
      // What Excel saved.
      {"BITAND", 281474976710655.0, 1.0, 1},
      {"BITAND", 281474976710656.0, 3.0, Error::kNum},
      {"BITLSHIFT", 281474976710655.0, 0, 281474976710655.0},
      {"BITLSHIFT", 281474976710656.0, 0, Error::kNum},
      {"BITLSHIFT", 12, 44, 211106232532992.0},
      {"BITLSHIFT", 12, 45, Error::kNum},
      {"BITRSHIFT", 12, 45, 0},
      {"BITLSHIFT", 12, 54, Error::kNum},
      {"BITRSHIFT", 12, 54, Error::kNum},
      {"BITLSHIFT", 12, -53, 0},
      {"BITLSHIFT", 12, -54, Error::kNum},
      {"BITRSHIFT", 12, -54, Error::kNum},
      {"BITLSHIFT", 12, 34.67, 206158430208.0},
      {"BITRSHIFT", 145, -3, 1160},
      {"BITLSHIFT", 0.1, 1, Error::kNum},
      {"DELTA", 3, 3.0000000000000009, 0},
      {"BITAND", 0.0, 0.0, 0},
      {"BITAND", 100.0, 101.0, 100},
      {"BITAND", -34.0, 2.0, Error::kNum},
      {"BITAND", 12.5, 3.0, Error::kNum},
      {"BITAND", 281474976710655.0, 1.0, 1},
      {"BITAND", 512345.0, 12312.0, 4120},
      {"BITAND", 123.0, 456.0, 72},
      {"BITAND", 3.0, 0.1, Error::kNum},
      {"BITAND", 13.0, 25.0, 9},
      {"BITOR", 0.0, 0.0, 0},
      {"BITOR", 100.0, 101.0, 101},
      {"BITOR", -34.0, 2.0, Error::kNum},
      {"BITOR", 12.5, 3.0, Error::kNum},
      {"BITOR", 281474976710655.0, 1.0, 281474976710655},
      {"BITOR", 512345.0, 12312.0, 520537},
      {"BITOR", 123.0, 456.0, 507},
      {"BITOR", 3.0, 0.1, Error::kNum},
      {"BITOR", 13.0, 25.0, 29},
      {"BITXOR", 0.0, 0.0, 0},
      {"BITXOR", 100.0, 101.0, 1},
      {"BITXOR", -34.0, 2.0, Error::kNum},
      {"BITXOR", 12.5, 3.0, Error::kNum},
      {"BITXOR", 281474976710655.0, 1.0, 281474976710654},
      {"BITXOR", 512345.0, 12312.0, 516417},
      {"BITXOR", 123.0, 456.0, 435},
      {"BITXOR", 3.0, 0.1, Error::kNum},
      {"BITXOR", 13.0, 25.0, 20},
      {"BITLSHIFT", 0.0, 1.0, 0},
      {"BITLSHIFT", 100.0, 4.0, 1600},
      {"BITLSHIFT", -34.0, 2.0, Error::kNum},
      {"BITLSHIFT", 12.5, 0, Error::kNum},
      {"BITLSHIFT", 281474976710655.0, 0, 281474976710655},
      {"BITLSHIFT", 512345.0, 3.0, 4098760},
      {"BITLSHIFT", 0.1, 1.0, Error::kNum},
      {"BITLSHIFT", 12.0, 1.0, 24},
      {"BITLSHIFT", 12.0, 3.0, 96},
      {"BITLSHIFT", 12.0, 5.0, 384},
      {"BITLSHIFT", 12.0, 7.0, 1536},
      {"BITLSHIFT", 12.0, 9.0, 6144},
      {"BITLSHIFT", 12.0, 11.0, 24576},
      {"BITLSHIFT", 12.0, 13.0, 98304},
      {"BITRSHIFT", 0.0, 1.0, 0},
      {"BITRSHIFT", 100.0, 4.0, 6},
      {"BITRSHIFT", -34.0, 2.0, Error::kNum},
      {"BITRSHIFT", 12.5, 0, Error::kNum},
      {"BITRSHIFT", 281474976710655.0, 0, 281474976710655},
      {"BITRSHIFT", 512345.0, 3.0, 64043},
      {"BITRSHIFT", 0.1, 1.0, Error::kNum},
      {"BITRSHIFT", 12.0, 1.0, 6},
      {"BITRSHIFT", 12.0, 3.0, 1},
      {"BITRSHIFT", 12.0, 5.0, 0},
      {"BITRSHIFT", 12.0, 7.0, 0},
      {"BITRSHIFT", 12.0, 9.0, 0},
      {"BITRSHIFT", 12.0, 11.0, 0},
      {"BITRSHIFT", 12.0, 13.0, 0},
      {"GESTEP", 0, 0, 1},
      {"GESTEP", 0.0, 0, 1},
      {"GESTEP", 0, 1.0, 0},
      {"GESTEP", -1.0, 0, 0},
      {"GESTEP", 2.0, 0, 1},
      {"GESTEP", 3.0, 3.0, 1},
      {"GESTEP", 3.000000000000001, 3.0, 1},
      {"GESTEP", 3.0, 3.000000000000001, 0},
      {"GESTEP", -2.0, 0, 0},
      {"DELTA", 0, 0, 1},
      {"DELTA", 0.0, 0.0, 1},
      {"DELTA", 0, 1.0, 0},
      {"DELTA", -1.0, 4.0, 0},
      {"DELTA", 2.0, 1.0, 0},
      {"DELTA", 3.0, 0, 0},
      {"DELTA", 3.000000000000001, 0, 0},
      {"DELTA", -2.0, 0, 0},
      {"DELTA", -2.0, -7.0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(functions.at(c.function)(c.number1, c.number2), c.expected)
        << c.function << "(" << c.number1 << ", " << c.number2 << ")";
}

}  // namespace
}  // namespace corvatel::engine
