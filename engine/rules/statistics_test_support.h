// The tables of the statistical rules' tests: a formula, what the rule gives, and what Excel
// saved or Microsoft's page shows for it.
#ifndef CORVATEL_ENGINE_RULES_STATISTICS_TEST_SUPPORT_H_
#define CORVATEL_ENGINE_RULES_STATISTICS_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/rules/number_or_error.h"

namespace corvatel::engine {

struct ExcelCase {
  const char* formula;
  NumberOrError result;
  NumberOrError excel;  // Excel's saved result
};

// Agreement within `tolerance` relative to Excel's result, or the same error.
inline void ExpectAgrees(const ExcelCase& c, double tolerance) {
  SCOPED_TRACE(c.formula);
  if (!c.excel.ok()) {
    EXPECT_EQ(c.result, c.excel);
    return;
  }
  ASSERT_TRUE(c.result.ok()) << Describe(c.result.ToValue());
  const double scale = std::max(std::fabs(c.excel.number()), 1e-300);
  EXPECT_LE(std::fabs(c.result.number() - c.excel.number()) / scale, tolerance)
      << "got " << c.result.number() << ", Excel " << c.excel.number();
}

struct DocumentedCase {
  const char* formula;
  NumberOrError result;
  const char* shown;  // as the page shows it, to its last digit
};

// Agreement to half a unit of the shown result's last digit.
inline void ExpectShows(const DocumentedCase& c) {
  SCOPED_TRACE(c.formula);
  ASSERT_TRUE(c.result.ok()) << Describe(c.result.ToValue());
  const std::string shown = c.shown;
  const std::size_t point = shown.find('.');
  const int decimals = point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1);
  EXPECT_NEAR(c.result.number(), std::stod(shown), 0.5 * std::pow(10.0, -decimals));
}

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_STATISTICS_TEST_SUPPORT_H_
