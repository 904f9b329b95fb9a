#include "engine/rules/sums.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

TEST(SumsTest, SqrtPiAsExcelSavedIt) {
  const ExcelCase cases[] = {
      {"SQRTPI(25)", SqrtPi(25), 8.8622692545275807},
      {"SQRTPI(5)", SqrtPi(5), 3.963327297606011},
      {"SQRTPI(12.45)", SqrtPi(12.45), 6.2540249869338487},
      {"SQRTPI(0)", SqrtPi(0), 0},
      {"SQRTPI(99999999)", SqrtPi(99999999), 17724.538420432466},
      {"SQRTPI(-1)", SqrtPi(-1), Error::kNum},
      {"SQRTPI(-100)", SqrtPi(-100), Error::kNum},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-9);
}

TEST(SumsTest, SeriesAndPairs) {
  const std::vector<double> one_two_three = {1, 2, 3};
  const ExcelCase cases[] = {
      {"SERIESSUM(2,0,1,{1,2,3})", SeriesSum(2, 0, 1, one_two_three), 17},
      {"SERIESSUM(0,0,2,{1,2,3})", SeriesSum(0, 0, 2, one_two_three), Error::kNum},
      {"SERIESSUM(0.5,1,2,{2,2,2})", SeriesSum(0.5, 1, 2, std::vector<double>{2, 2, 2}), 1.3125},
      {"SERIESSUM(-1,0,2,{1,2,3})", SeriesSum(-1, 0, 2, one_two_three), 6},
      {"SUMX2MY2({1,2,3},{1,2,3})", SumX2MY2(one_two_three, one_two_three), 0},
      {"SUMX2MY2({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})",
       SumX2MY2(std::vector<double>{2, 3, 9, 1, 8, 7, 5},
                std::vector<double>{6, 5, 11, 7, 5, 4, 4}),
       -55},
      {"SUMX2PY2({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})",
       SumX2PY2(std::vector<double>{2, 3, 9, 1, 8, 7, 5},
                std::vector<double>{6, 5, 11, 7, 5, 4, 4}),
       521},
      {"SUMXMY2({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})",
       SumXMY2(std::vector<double>{2, 3, 9, 1, 8, 7, 5}, std::vector<double>{6, 5, 11, 7, 5, 4, 4}),
       79},
      {"SUMXMY2({1,2},{1})", SumXMY2(std::vector<double>{1, 2}, std::vector<double>{1}),
       Error::kNA},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-12);
}

}  // namespace
}  // namespace corvatel::engine
