#include "engine/rules/descriptive_statistics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

using Numbers = std::vector<double>;

// Microsoft's pages' examples and Excel's saved results.
TEST(DescriptiveStatisticsTest, OneSample) {
  const Numbers example = {4, 5, 8, 7, 11, 4, 3};  // GEOMEAN, HARMEAN, AVEDEV, DEVSQ
  const Numbers strength = {1345, 1301, 1368, 1322, 1310, 1370, 1318, 1350, 1303, 1299};
  const Numbers kurt = {3, 4, 5, 2, 3, 4, 5, 6, 4, 7};
  const Numbers skew_p = {3, 4, 5, 2, 3, 4, 5, 6, 4, 7};
  const ExcelCase cases[] = {
      {"GEOMEAN(4,5,8,7,11,4,3)", Geomean(example), 5.47698696965696},
      {"HARMEAN(4,5,8,7,11,4,3)", Harmean(example), 5.02837596206679},
      {"AVEDEV(4,5,6,7,5,4,3)", Avedev(Numbers{4, 5, 6, 7, 5, 4, 3}), 1.02040816326531},
      {"DEVSQ(4,5,8,7,11,4,3)", Devsq(example), 48},
      {"MEDIAN(1,2,3,4,5)", Median(Numbers{1, 2, 3, 4, 5}), 3},
      {"MEDIAN(1,2,3,4,5,6)", Median(Numbers{1, 2, 3, 4, 5, 6}), 3.5},
      {"STDEV.S(strength)", StdevS(strength), 27.46391572},
      {"STDEV.P(strength)", StdevP(strength), 26.05455814},
      {"VAR.S(strength)", VarS(strength), 754.2666667},
      {"VAR.P(strength)", VarP(strength), 678.84},
      {"KURT(3,4,5,2,3,4,5,6,4,7)", Kurt(kurt), -0.151799637},
      {"SKEW(3,4,5,2,3,4,5,6,4,7)", Skew(kurt), 0.359543071},
      {"SKEW.P(3,4,5,2,3,4,5,6,4,7)", SkewP(skew_p), 0.303193339},
      {"GEOMEAN(0,1)", Geomean(Numbers{0, 1}), Error::kNum},
      {"HARMEAN(-1,1)", Harmean(Numbers{-1, 1}), Error::kNum},
      {"MEDIAN()", Median(Numbers{}), Error::kNum},
      {"VAR.S(1)", VarS(Numbers{1}), Error::kDiv0},
      {"KURT(1,2,3)", Kurt(Numbers{1, 2, 3}), Error::kDiv0},
      {"SKEW(2,2,2)", Skew(Numbers{2, 2, 2}), Error::kDiv0},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-8);
}

TEST(DescriptiveStatisticsTest, PairedSamples) {
  const Numbers x1 = {3, 2, 4, 5, 6}, y1 = {9, 7, 12, 15, 17};
  const Numbers known_y = {2, 3, 9, 1, 8, 7, 5}, known_x = {6, 5, 11, 7, 5, 4, 4};
  const Numbers f_y = {6, 7, 9, 15, 21}, f_x = {20, 28, 31, 38, 40};
  const ExcelCase cases[] = {
      {"COVARIANCE.P({3,2,4,5,6},{9,7,12,15,17})", CovarianceP(x1, y1), 5.2},
      {"COVARIANCE.S({3,2,4,5,6},{9,7,12,15,17})", CovarianceS(x1, y1), 6.5},
      {"COVARIANCE.P({0,0,0,0,0},{1,2,3,4,5})", CovarianceP(Numbers(5, 0), Numbers{1, 2, 3, 4, 5}),
       0},
      {"COVARIANCE.S({1},{2})", CovarianceS(Numbers{1}, Numbers{2}), Error::kDiv0},
      {"COVARIANCE.P({1,2},{1})", CovarianceP(Numbers{1, 2}, Numbers{1}), Error::kNA},
      {"CORREL({3,2,4,5,6},{9,7,12,15,17})", Correl(x1, y1), 0.997054486},
      {"SLOPE(known_y,known_x)", Slope(known_y, known_x), 0.305555556},
      {"INTERCEPT({2,3,9,1,8},{6,5,11,7,5})",
       Intercept(Numbers{2, 3, 9, 1, 8}, Numbers{6, 5, 11, 7, 5}), 0.0483871},
      {"STEYX(known_y,known_x)", Steyx(known_y, known_x), 3.305719},
      {"RSQ(known_y,known_x)", Rsq(known_y, known_x), 0.0579502},
      {"FORECAST.LINEAR(30,f_y,f_x)", ForecastLinear(30, f_y, f_x), 10.607253},
      {"SLOPE({1,2},{3,3})", Slope(Numbers{1, 2}, Numbers{3, 3}), Error::kDiv0},
      {"STEYX({1,2},{3,4})", Steyx(Numbers{1, 2}, Numbers{3, 4}), Error::kDiv0},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-6);
}

TEST(DescriptiveStatisticsTest, Prob) {
  const Numbers x = {0, 1, 2, 3}, p = {0.2, 0.3, 0.1, 0.4};
  const ExcelCase cases[] = {
      {"PROB(x,p,2)", Prob(x, p, 2), 0.1},
      {"PROB(x,p,1,3)", Prob(x, p, 1, 3), 0.8},
      {"PROB(x,{0.2,0.3,0.1,0.3},1)", Prob(x, Numbers{0.2, 0.3, 0.1, 0.3}, 1), Error::kNum},
      {"PROB of no numbers", Prob(Numbers{}, Numbers{}, 1), Error::kDiv0},
      {"PROB(x,{0,0.5,0.1,0.4},1)", Prob(x, Numbers{0, 0.5, 0.1, 0.4}, 1), Error::kNum},
      {"PROB({1,2},p,1)", Prob(Numbers{1, 2}, p, 1), Error::kNA},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-12);
}

TEST(DescriptiveStatisticsTest, ZTest) {
  const Numbers data = {3, 6, 7, 8, 6, 5, 4, 2, 1, 9};
  const ExcelCase cases[] = {
      {"Z.TEST(data,4)", ZTest(data, 4), 0.090574},
      {"Z.TEST(data,6)", ZTest(data, 6), 0.863043},
      {"Z.TEST({1,2,3,2,2.2,1.8,2,1,2},2,0.8)", ZTest(Numbers{1, 2, 3, 2, 2.2, 1.8, 2, 1, 2}, 2, 0.8),
       0.66153888048931053},
      {"Z.TEST({5},1)", ZTest(Numbers{5}, 1), Error::kDiv0},
      {"Z.TEST of no numbers", ZTest(Numbers{}, 1, 1.0), Error::kNA},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-5);
}

}  // namespace
}  // namespace corvatel::engine
