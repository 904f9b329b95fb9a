#include "engine/rules/least_squares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace corvatel::engine {
namespace {

using Numbers = std::vector<double>;

void ExpectNear(double got, double excel) {
  EXPECT_LE(std::fabs(got - excel), 1e-13 * std::fabs(excel))
      << "got " << got << ", Excel " << excel;
}

// Excel's LINEST(A2:A6,B2:B6,,TRUE) of y 0.2, 0.41, 0.62, 0.8, 1.1 on x 1.1, 1.9, 3.1, 4.05, 5.
TEST(LeastSquaresTest, OneVariableWithItsStatistics) {
  const Numbers y = {0.2, 0.41, 0.62, 0.8, 1.1}, x = {1.1, 1.9, 3.1, 4.05, 5};
  const LeastSquaresFit fit = FitLeastSquares(y, x, 5, 1, true);
  ASSERT_FALSE(fit.collinear);
  ExpectNear(fit.slopes[0], 0.21928887993553592);
  ExpectNear(fit.intercept, -3.8445306204673679E-2);
  ExpectNear(fit.slope_errors[0], 1.3841437712295469E-2);
  ExpectNear(fit.intercept_error, 4.6252982024237929E-2);
  ExpectNear(fit.r_squared, 0.98818889821919009);
  ExpectNear(fit.y_error, 4.3612610914523682E-2);
  ExpectNear(fit.f, 250.99831918087844);
  EXPECT_EQ(fit.degrees_of_freedom, 3);
  ExpectNear(fit.ss_regression, 0.47741382050765524);
  ExpectNear(fit.ss_residual, 5.7061794923448901E-3);
  // Through the origin: LINEST(A2:A6,B2:B6,FALSE).
  ExpectNear(FitLeastSquares(y, x, 5, 1, false).slopes[0], 0.20885684860968076);
}

// LINEST's page, the multiple regression of office buildings' values on floor space, offices,
// entrances and age (11 buildings): the coefficients and statistics as the page shows them.
TEST(LeastSquaresTest, SeveralVariables) {
  const Numbers x = {2310, 2, 2, 20, 2333, 2, 2, 12, 2356, 3, 1.5, 33, 2379, 3, 2, 43,
                     2402, 2, 3, 53, 2425, 4, 2, 23, 2448, 2, 1.5, 99, 2471, 2, 2, 34,
                     2494, 3, 3, 23, 2517, 4, 4, 55, 2540, 2, 3,   22};
  const Numbers y = {142000, 144000, 151000, 150000, 139000, 169000,
                     126000, 142900, 163000, 169000, 149000};
  const LeastSquaresFit fit = FitLeastSquares(y, x, 11, 4, true);
  ASSERT_FALSE(fit.collinear);
  EXPECT_NEAR(fit.slopes[0], 27.64138737, 1e-8);
  EXPECT_NEAR(fit.slopes[1], 12529.76817, 1e-5);
  EXPECT_NEAR(fit.slopes[2], 2553.21066, 1e-5);
  EXPECT_NEAR(fit.slopes[3], -234.2371645, 1e-7);
  EXPECT_NEAR(fit.intercept, 52317.83051, 1e-5);
  EXPECT_NEAR(fit.slope_errors[0], 5.429374042, 1e-9);
  EXPECT_NEAR(fit.slope_errors[1], 400.0668382, 1e-7);
  EXPECT_NEAR(fit.slope_errors[2], 530.6691519, 1e-7);
  EXPECT_NEAR(fit.slope_errors[3], 13.26801148, 1e-8);
  EXPECT_NEAR(fit.intercept_error, 12237.3616, 1e-4);
  EXPECT_NEAR(fit.r_squared, 0.996747993, 1e-9);
  EXPECT_NEAR(fit.y_error, 970.5784629, 1e-7);
  EXPECT_NEAR(fit.f, 459.7536742, 1e-7);
  EXPECT_EQ(fit.degrees_of_freedom, 6);
  EXPECT_NEAR(fit.ss_regression, 1732393319, 1);
  EXPECT_NEAR(fit.ss_residual, 5652135.316, 1e-3);
}

// A variable that is a multiple of another, or constant beside the constant, is collinear.
TEST(LeastSquaresTest, CollinearVariables) {
  const Numbers y = {1, 2, 4, 3};
  EXPECT_TRUE(FitLeastSquares(y, Numbers{1, 2, 2, 4, 3, 6, 4, 8}, 4, 2, true).collinear);
  EXPECT_TRUE(FitLeastSquares(y, Numbers{5, 5, 5, 5}, 4, 1, true).collinear);
  EXPECT_TRUE(FitLeastSquares(Numbers{1}, Numbers{5}, 1, 1, true).collinear);
}

}  // namespace
}  // namespace corvatel::engine
