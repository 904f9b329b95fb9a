#include "engine/rules/annuity.h"

#include <gtest/gtest.h>

#include <cmath>

#include <vector>

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  NumberOrError result;
  NumberOrError expected;
};

// What Excel saved for these formulas.
TEST(AnnuityTest, ExcelsResults) {
  const Case cases[] = {
      {"IPMT(0.83%,1,36,8000,0,1)", IPmt(0.0083, 1, 36, 8000, 0, 1), 0},
      {"IPMT(0.7,10,36,8000)", IPmt(0.7, 10, 36, 8000), -5599.9966704203607},
      {"IPMT(0.1,3,30,8000)", IPmt(0.1, 3, 30, 8000), -789.78686293557507},
      {"IPMT(0.1,3.9,3,8000)", IPmt(0.1, 3.9, 3, 8000), -30.514857562468929},
      {"IPMT(0.1,-3,36,8000,0,1)", IPmt(0.1, -3, 36, 8000, 0, 1), Error::kNum},
      {"PPMT(0.83%,1,36,8000,0,1)", PPmt(0.0083, 1, 36, 8000, 0, 1), -255.86361744160234},
      {"PPMT(1%,34,36,8000)", PPmt(0.01, 34, 36, 8000), -257.89985499655882},
      {"PPMT(0.1,2.8,30,8000)", PPmt(0.1, 2.8, 30, 8000), -57.736000879460448},
      {"PPMT(0.1,3,2,8000,0,1)", PPmt(0.1, 3, 2, 8000, 0, 1), Error::kNum},
      {"CUMIPMT(0.83%,36,8000,1,10,1)", CumIPmt(0.0083, 36, 8000, 1, 10, 1),
       -520.11811910213851},
      {"CUMIPMT(0.1,36,8000,3,10,1)", CumIPmt(0.1, 36, 8000, 3, 10, 1), -5676.255396537561},
      {"CUMIPMT(0.1,30.34,8000,3,10,1)", CumIPmt(0.1, 30.34, 8000, 3, 10, 1),
       -5568.8062419322068},
      {"CUMIPMT(1%,36,8000,1.2,8.53,1)", CumIPmt(0.01, 36, 8000, 1.2, 8.53, 1),
       -501.92756475693704},
      {"CUMIPMT(1%,36,8000,3,10,1.2)", CumIPmt(0.01, 36, 8000, 3, 10, 1.2), Error::kNum},
      {"NOMINAL(0.5,10)", Nominal(0.5, 10), 0.41379743992410623},
      {"NOMINAL(0.2,-1)", Nominal(0.2, -1), Error::kNum},
      {"EFFECT(0.5,10)", Effect(0.5, 10), 0.62889462677744157},
      {"EFFECT(0.2,-1)", Effect(0.2, -1), Error::kNum},
  };
  for (const Case& c : cases) {
    if (c.expected.ok() && c.result.ok())
      EXPECT_NEAR(c.result.number(), c.expected.number(), 1e-9 * std::fabs(c.expected.number()))
          << c.formula;
    else
      EXPECT_EQ(c.result, c.expected) << c.formula;
  }
}

// Microsoft's examples, shown rounded.
TEST(AnnuityTest, MicrosoftExamples) {
  EXPECT_NEAR(CumPrinc(0.09 / 12, 30 * 12, 125000, 13, 24, 0).number(), -934.1071234, 5e-8);
  EXPECT_NEAR(CumPrinc(0.09 / 12, 30 * 12, 125000, 1, 1, 0).number(), -68.27827118, 5e-9);
  EXPECT_NEAR(IsPmt(0.1 / 12, 1, 3 * 12, 8000000).number(), -64814.8148, 5e-5);
  EXPECT_EQ(IsPmt(0.1, 1, 0, 100), NumberOrError(Error::kDiv0));
  EXPECT_NEAR(Rri(96, 10000, 11000).number(), 0.0009933, 5e-8);
  EXPECT_NEAR(PDuration(0.025, 2000, 2200).number(), 3.86, 0.005);
  EXPECT_EQ(PDuration(0, 2000, 2200), NumberOrError(Error::kNum));
  EXPECT_NEAR(FvSchedule(1, std::vector<double>{0.09, 0.11, 0.1}).number(), 1.33089, 5e-6);
  EXPECT_NEAR(DollarDe(1.02, 16).number(), 1.125, 1e-12);
  EXPECT_NEAR(DollarDe(1.1, 32).number(), 1.3125, 1e-12);
  EXPECT_NEAR(DollarFr(1.125, 16).number(), 1.02, 1e-12);
  EXPECT_NEAR(DollarFr(1.125, 32).number(), 1.04, 1e-12);
  EXPECT_EQ(DollarDe(1.02, 0), NumberOrError(Error::kDiv0));
  EXPECT_EQ(DollarFr(1.02, -1), NumberOrError(Error::kNum));
}

}  // namespace
}  // namespace corvatel::engine
