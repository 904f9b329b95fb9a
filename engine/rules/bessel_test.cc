#include "engine/rules/bessel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace corvatel::engine {
namespace {

// Excel's saved results come from the classic polynomial and rational approximations (I0 is
// Abramowitz and Stegun's 9.8.1, to the last bit), good to about 1e-8 relative; worse are
// BESSELK at x = 32 (1.6e-7) and BESSELJ, 5e-7 absolute at x = 10 (BESSELJ(10,1) is
// 0.0434722496522542 in Excel, 0.0434727461688613 exactly) and 1e-7 in Microsoft's own
// example. These bounds hold Excel's values to the exact ones; the test below holds them to the
// approximations Excel uses.
constexpr double kRelative = 2e-7;
constexpr double kAbsoluteJ = 1e-6;

TEST(BesselTest, AgreesWithExcel) {
  using Function = NumberOrError (*)(double, double);
  const std::map<char, Function> functions = {
      {'I', BesselI}, {'J', BesselJ}, {'K', BesselK}, {'Y', BesselY}};
  struct Case {
    const char* function;  // BESSEL and this letter
    double x, n;
    NumberOrError expected;
  };
  const Case cases[] = {
      // Microsoft's examples.
      {"I", 1.5, 1, 0.981666428},
      {"J", 1.9, 2, 0.329925829},
      {"K", 1.5, 1, 0.277387804},
      {"Y", 2.5, 1, 0.145918138},
      {"J", 1.9, 2.9, 0.329925829},  // the order truncated
      // What Excel saved.
      {"I", 0, -1, Error::kNum},
      {"I", 0.2, -1, Error::kNum},
      {"I", 1, 0, 1.2660658480342601},
      {"I", 1, 1, 0.5651590975819435},
      {"I", 1, 7, 1.5992181936633241e-06},
      {"I", 1, 10, 2.7529479752182646e-10},
      {"I", 2.4, 0, 3.0492566759296786},
      {"I", 2.4, 1, 2.298123809471543},
      {"I", 2.4, 7, 0.000849664862008219},
      {"I", 2.4, 10, 1.9435535412095194e-06},
      {"I", 3.5, 0, 7.378203477571863},
      {"I", 3.5, 1, 6.205834932063002},
      {"I", 3.5, 7, 0.01451184622078858},
      {"I", 3.5, 10, 9.776084911536647e-05},
      {"I", 10, 0, 2815.7166648041534},
      {"I", 10, 1, 2670.988320559247},
      {"I", 10, 7, 238.025587847593},
      {"I", 10, 10, 21.8917064462442},
      {"I", 32, 0, 5590908218797.506},
      {"I", 32, 1, 5502845662755.76},
      {"I", 32, 7, 2576524402069.303},
      {"I", 32, 10, 1158284935385.1838},
      {"I", -10, 0, 2815.7166648041534},
      {"I", -10, 1, -2670.988320559247},
      {"I", -10, 7, -238.025587847593},
      {"I", -10, 10, 21.8917064462442},
      {"K", 0, 0, Error::kNum},
      {"K", 0, -1, Error::kNum},
      {"K", 0.2, -1, Error::kNum},
      {"K", 1, 0, 0.421024421083418},
      {"K", 1, 1, 0.6019072316669057},
      {"K", 1, 7, 44207.019985513165},
      {"K", 1, 10, 180713288.4849785},
      {"K", 2.4, 0, 0.07021734165492588},
      {"K", 2.4, 1, 0.0837248393314983},
      {"K", 2.4, 7, 79.4562850209811},
      {"K", 2.4, 10, 25009.67940465737},
      {"K", 3.5, 0, 0.019598896971074326},
      {"K", 3.5, 1, 0.022239393224640726},
      {"K", 3.5, 7, 4.3971083547451615},
      {"K", 3.5, 10, 482.5358226001397},
      {"K", 10, 0, 1.7780061933126626e-05},
      {"K", 10, 1, 1.8648773946849075e-05},
      {"K", 10, 7, 0.00017202579522671975},
      {"K", 10, 10, 0.0016142553062810975},
      {"K", 32, 0, 2.7950579165853742e-15},
      {"K", 32, 1, 2.8383988120931556e-15},
      {"K", 32, 7, 5.924792182307305e-15},
      {"K", 32, 10, 1.2876440560683314e-14},
      {"Y", 0, 0, Error::kNum},
      {"Y", 0, -1, Error::kNum},
      {"Y", 0.2, -1, Error::kNum},
      {"Y", 1, 0, 0.08825697139770806},
      {"Y", 1, 1, -0.7812128209531197},
      {"Y", 1, 7, -30588.9571912165},
      {"Y", 1, 10, -121618014.83170429},
      {"Y", 2.4, 0, 0.5104147458353758},
      {"Y", 2.4, 1, 0.1004889379663517},
      {"Y", 2.4, 7, -81.82481454491247},
      {"Y", 2.4, 10, -21928.300351015292},
      {"Y", 3.5, 0, 0.1890219445125781},
      {"Y", 3.5, 1, 0.410188416627698},
      {"Y", 3.5, 7, -7.848865602729761},
      {"Y", 3.5, 10, -607.2743770138147},
      {"Y", 10, 0, 0.05567116743095123},
      {"Y", 10, 1, 0.24901542405799407},
      {"Y", 10, 7, 0.20102002353099924},
      {"Y", 10, 10, -0.35981415215916773},
      {"Y", 32, 0, -0.02874248473447179},
      {"Y", 32, 1, -0.13854483144881607},
      {"Y", 32, 7, 0.12073403720393844},
      {"Y", 32, 10, -0.1417774805939537},
      {"J", 0, -1, Error::kNum},
      {"J", 0.2, -1, Error::kNum},
      {"J", 1, 0, 0.7651976837548592},
      {"J", 1, 1, 0.4400505856771301},
      {"J", 1, 7, 1.5023258174368083e-06},
      {"J", 1, 10, 2.6306151236874534e-10},
      {"J", 2.4, 0, 0.0025076847565051246},
      {"J", 2.4, 1, 0.5201852682717899},
      {"J", 2.4, 7, 0.0005927397838236138},
      {"J", 2.4, 10, 1.4958291233129393e-06},
      {"J", 3.5, 0, -0.3801277406664696},
      {"J", 3.5, 1, 0.13737752717818574},
      {"J", 3.5, 7, 0.0067430003156384016},
      {"J", 3.5, 10, 5.6009495875078865e-05},
      {"J", 10, 0, -0.2459357644412996},
      {"J", 10, 1, 0.04347224965225415},
      {"J", 10, 7, 0.2167104380031489},
      {"J", 10, 10, 0.20748610663402065},
      {"J", 32, 0, 0.13807900971253675},
      {"J", 32, 1, -0.0265890283162847},
      {"J", 32, 7, -0.07621034879110145},
      {"J", 32, 10, -0.028941015632886966},
      {"J", -10, 0, -0.2459357644412996},
      {"J", -10, 1, -0.04347224965225415},
      {"J", -10, 7, -0.2167104380031489},
      {"J", -10, 10, 0.20748610663402065},
      {"I", 1E-10, 0, 1.0},
      {"J", 1E-10, 0, 1.00000000283141},
      {"K", 1E-10, 0, 23.1417824505004},
      {"Y", 1E-10, 0, -14.732516312945261},
      {"I", 1E-10, 1, 5e-11},
      {"J", 1E-10, 1, 5.000000000760061e-11},
      {"K", 1E-10, 1, 10000000000.0},
      {"Y", 1E-10, 1, -6366197720.0},
      {"I", 1E-10, 5, 2.6041666666666672e-54},
      {"J", 1E-10, 5, 2.6041666666666675e-54},
      {"K", 1E-10, 5, 3.8400000000000003e+52},
      {"Y", 1E-10, 5, -2.44461992448e+52},
      {"J", 100000, 5, 0.001846551246313725},
      {"K", 100000, 5, 0.0},
      {"Y", 100000, 5, 0.001719431947654535},
      {"I", 1, 2, 0.13574766658069928},
      {"J", 1, 2, 0.11490348499246938},
      {"K", 1, 2, 1.6248388844172295},
      {"Y", 1, 2, -1.6506826133039476},
      {"I", 1.5, 12, 6.90495511700334e-11},
      {"J", 1.5, 12, 6.332532931984219e-11},
      {"K", 1.5, 12, 598740569.4156517},
      {"Y", 1.5, 12, -422217415.9345024},
  };
  for (const Case& c : cases) {
    const NumberOrError result = functions.at(c.function[0])(c.x, c.n);
    const std::string formula = std::string("BESSEL") + c.function + "(" +
                                std::to_string(c.x) + "," + std::to_string(c.n) + ")";
    if (!c.expected.ok()) {
      EXPECT_EQ(result, c.expected) << formula;
      continue;
    }
    ASSERT_TRUE(result.ok()) << formula << ": " << Describe(result.ToValue());
    const double tolerance = std::max(kRelative * std::fabs(c.expected.number()),
                                      c.function[0] == 'J' ? kAbsoluteJ : 0.0);
    EXPECT_NEAR(result.number(), c.expected.number(), tolerance) << formula;
  }
}

// The approximations Excel uses give its saved results to 1e-9 relative, away from J1 at
// |x| >= 8 (BesselJReproducesExcel).
TEST(BesselTest, ReproducesExcelsApproximations) {
  struct Case {
    NumberOrError (*function)(double, double);
    double x, n, excel;
  };
  const Case cases[] = {
      {BesselI, 0.2, 0, 1.0100250221205638},      {BesselI, 0.2, 1, 0.10050083385903322},
      {BesselI, 0.2, 10, 2.7582381618461844e-17}, {BesselI, 32, 10, 1158284935385.1838},
      {BesselI, -10, 7, -238.025587847593},       {BesselK, 0.2, 0, 1.7527038461539719},
      {BesselK, 0.2, 10, 1812385260963317.5},     {BesselK, 32, 0, 2.7950579165853742e-15},
      {BesselY, 0.2, 0, -1.0811053301048033},     {BesselY, 0.8, 10, -1121353767.4309065},
      {BesselY, 32, 10, -0.1417774805939537},     {BesselY, 1E-10, 1, -6366197720.0},
      {BesselJ, 0, 0, 1.00000000283141},          {BesselJ, 0.2, 0, 0.99002497457268746},
      {BesselJ, 1.6, 7, 3.8397215188722532e-05},  {BesselJ, 10, 0, -0.24593576444129961},
      {BesselJ, 10, 10, 0.20748610663402065},     {BesselJ, -10, 10, 0.20748610663402065},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.n));
    const NumberOrError result = c.function(c.x, c.n);
    ASSERT_TRUE(result.ok());
    EXPECT_NEAR(result.number(), c.excel, 1e-9 * std::fabs(c.excel));
  }
  EXPECT_TRUE(BesselJReproducesExcel(7.9, 1));
  EXPECT_TRUE(BesselJReproducesExcel(10, 10));
  EXPECT_FALSE(BesselJReproducesExcel(-8, 1));
  EXPECT_FALSE(BesselJReproducesExcel(32, 7.5));
}

}  // namespace
}  // namespace corvatel::engine
