#include "engine/rules/special_functions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

TEST(SpecialFunctionsTest, AsExcelSavedThem) {
  const ExcelCase cases[] = {
      {"GAMMA(2.5)", Gamma(2.5), 1.329340388179137},
      {"GAMMA(-3.75)", Gamma(-3.75), 0.26786612886141664},
      {"GAMMA(2)", Gamma(2), 1},
      {"GAMMA(4)", Gamma(4), 6},
      {"GAMMA(0.5)", Gamma(0.5), 1.7724538509055161},
      {"GAMMA(-1.5)", Gamma(-1.5), 2.3632718012073544},
      {"GAMMA(-1E-10)", Gamma(-1E-10), -10000000000.577215},
      {"GAMMA(-3.2)", Gamma(-3.2), 0.68905641200597911},
      {"GAMMA(100)", Gamma(100), 9.332621544394421E+155},
      {"GAMMA(2.2200000000000002)", Gamma(2.2200000000000002), 1.113989255962702},
      {"GAMMA(0)", Gamma(0), Error::kNum},
      {"GAMMA(-1)", Gamma(-1), Error::kNum},
      {"GAUSS(0)", Gauss(0), 0},
      {"GAUSS(-1)", Gauss(-1), -0.34134474606854304},
      {"GAUSS(3)", Gauss(3), 0.4986501019683699},
      {"GAUSS(1.96)", Gauss(1.96), 0.47500210485177952},
      {"GAUSS(0.5)", Gauss(0.5), 0.19146246127401312},
      {"GAUSS(-0.1)", Gauss(-0.1), -3.9827837277028988E-2},
      {"GAUSS(5)", Gauss(5), 0.49999971334842808},
      {"GAUSS(-10)", Gauss(-10), -0.5},
      {"GAUSS(-1000000)", Gauss(-1000000), -0.5},
      {"GAUSS(TRUE)", Gauss(1), 0.34134474606854304},
      {"PHI(1)", Phi(1), 0.24197072451914337},
      {"PHI(2)", Phi(2), 5.3990966513188063E-2},
      {"PHI(-3)", Phi(-3), 4.4318484119380075E-3},
      {"PHI(2.2999999999999998)", Phi(2.2999999999999998), 2.8327037741601186E-2},
      {"PHI(4)", Phi(4), 1.3383022576488537E-4},
      {"PHI(0)", Phi(0), 0.3989422804014327},
      {"PHI(3.45)", Phi(3.45), 1.0382812956614103E-3},
      {"GAMMALN(4)", GammaLn(4), 1.791759469228055},
      {"GAMMALN(2)", GammaLn(2), 0},
      {"GAMMALN(10)", GammaLn(10), 12.801827480081471},
      {"GAMMALN(2.5)", GammaLn(2.5), 0.28468287047291918},
      {"GAMMALN(9.9999999999999995E-8)", GammaLn(9.9999999999999995E-8), 16.118095593236763},
      {"GAMMALN(10000000000)", GammaLn(10000000000), 220258509288.81058},
      {"GAMMALN(7)", GammaLn(7), 6.5792512120101012},
      {"GAMMALN(3.9999999000000002)", GammaLn(3.9999999000000002), 1.79175934361629},
      {"GAMMALN(10.000000099999999)", GammaLn(10.000000099999999), 12.801827705256725},
      {"GAMMALN(46040)", GammaLn(46040), 448299.27063237299},
      {"GAMMALN(-9.9999999999999995E-8)", GammaLn(-9.9999999999999995E-8), Error::kNum},
      {"GAMMALN(0)", GammaLn(0), Error::kNum},
      {"GAMMALN.PRECISE(4)", GammaLn(4), 1.791759469228055},
      {"GAMMALN.PRECISE(2)", GammaLn(2), 0},
      {"GAMMALN.PRECISE(10)", GammaLn(10), 12.801827480081471},
      {"GAMMALN.PRECISE(2.5)", GammaLn(2.5), 0.28468287047291918},
      {"GAMMALN.PRECISE(9.9999999999999995E-8)", GammaLn(9.9999999999999995E-8),
       16.118095593236763},
      {"GAMMALN.PRECISE(10000000000)", GammaLn(10000000000), 220258509288.81058},
      {"GAMMALN.PRECISE(7)", GammaLn(7), 6.5792512120101012},
      {"GAMMALN.PRECISE(3.9999999000000002)", GammaLn(3.9999999000000002), 1.79175934361629},
      {"GAMMALN.PRECISE(10.000000099999999)", GammaLn(10.000000099999999), 12.801827705256725},
      {"GAMMALN.PRECISE(46040)", GammaLn(46040), 448299.27063237299},
      {"GAMMALN.PRECISE(-9.9999999999999995E-8)", GammaLn(-9.9999999999999995E-8), Error::kNum},
      {"GAMMALN.PRECISE(0)", GammaLn(0), Error::kNum},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-9);
}

TEST(SpecialFunctionsTest, ErrorFunctionExamples) {
  const DocumentedCase cases[] = {
      {"ERF(0.745)", Erf(0.745), "0.70792892"}, {"ERF(1)", Erf(1), "0.84270079"},
      {"ERF(0,1)", Erf(0, 1), "0.84270079"},    {"ERF(1,2)", Erf(1, 2), "0.15262147"},
      {"ERF(-1)", Erf(-1), "-0.84270079"},      {"ERFC(1)", Erfc(1), "0.15729921"},
      {"ERFC(-1)", Erfc(-1), "1.84270079"},     {"GAUSS(2)", Gauss(2), "0.47724987"},
      {"PHI(0.75)", Phi(0.75), "0.301137432"},
  };
  for (const DocumentedCase& c : cases) ExpectShows(c);
}

// The incomplete functions against closed forms: P(1, x) = 1 - e^-x, I_x(1, b) = 1 - (1 - x)^b,
// I_x(a, 1) = x^a; and each inverse against its function.
TEST(SpecialFunctionsTest, IncompleteFunctionsAndInverses) {
  for (double x : {1e-8, 0.1, 1.0, 5.0, 40.0}) {
    EXPECT_NEAR(RegularizedGammaP(1, x), -std::expm1(-x), 1e-14 * -std::expm1(-x)) << x;
    EXPECT_NEAR(RegularizedGammaQ(1, x), std::exp(-x), 1e-14 * std::exp(-x)) << x;
  }
  for (double x : {1e-6, 0.25, 0.5, 0.9}) {
    EXPECT_NEAR(RegularizedBeta(x, 1, 3), 1 - std::pow(1 - x, 3), 1e-15) << x;
    EXPECT_NEAR(RegularizedBeta(x, 2.5, 1), std::pow(x, 2.5), 1e-15) << x;
  }
  for (double a : {0.1, 1.0, 9.0, 1000.0})
    for (double p : {1e-30, 0.01, 0.5, 0.999999})
      EXPECT_NEAR(RegularizedGammaP(a, InverseRegularizedGammaP(a, p)), p, 1e-12 * p)
          << a << " " << p;
  for (double a : {0.5, 2.0, 600.0})
    for (double p : {1e-20, 0.3, 0.99})
      EXPECT_NEAR(RegularizedBeta(InverseRegularizedBeta(p, a, 3), a, 3), p, 1e-12 * p)
          << a << " " << p;
  EXPECT_NEAR(StandardNormalQuantile(0.975), 1.959963984540054, 1e-15);
  for (double p : {1e-300, 1e-20, 0.02, 0.3})
    EXPECT_NEAR(StandardNormalCdf(StandardNormalQuantile(p)), p, 1e-13 * p) << p;
  // Near the centre the quantile keeps its relative precision: LOGNORM.INV with a standard
  // deviation of 1e12 multiplies it by that.
  EXPECT_NEAR(StandardNormalQuantile(0.49999999999915673), -2.11376417035944e-12, 1e-26);
}

}  // namespace
}  // namespace corvatel::engine
