// Tables of formulas and the values Excel gives for them, for the functions' tests: each case
// is evaluated in one cell of a TestCells sheet and compared with its expected value (numbers
// within `within` where Microsoft's example shows a rounded result).
#ifndef CORVATEL_ENGINE_FUNCTIONS_FUNCTION_CASES_FOR_TESTS_H_
#define CORVATEL_ENGINE_FUNCTIONS_FUNCTION_CASES_FOR_TESTS_H_

#include <gtest/gtest.h>

#include <cmath>
#include <span>

#include "engine/functions/registry.h"
#include "engine/eval/test_cells_for_tests.h"

namespace corvatel::engine::cases {

inline Value N(double n) { return Value::Number(n); }
inline Value T(const char* t) { return Value::Text(t); }
inline Value B(bool b) { return Value::Boolean(b); }
inline Value E(Error e) { return Value::Err(e); }

struct Case {
  const char* formula;
  Value expected;
  double within = 0;
};

// Evaluates every case as written in the cell at row, column.
inline void ExpectCases(TestCells& cells, std::span<const Case> table, int row = 100,
                        int column = 10) {
  for (const Case& c : table) {
    SCOPED_TRACE(c.formula);
    Value got = cells.Evaluate(c.formula, row, column);
    if (c.within > 0 && c.expected.is_number() && got.is_number())
      EXPECT_NEAR(got.number(), c.expected.number(), c.within);
    else
      EXPECT_EQ(got, c.expected);
  }
}

}  // namespace corvatel::engine::cases

#endif  // CORVATEL_ENGINE_FUNCTIONS_FUNCTION_CASES_FOR_TESTS_H_
