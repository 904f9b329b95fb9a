#include "engine/rules/order_statistics.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

using Numbers = std::vector<double>;

TEST(OrderStatisticsTest, AgreeWithExcel) {
  const Numbers mode = {5.6, 4, 4, 3, 2, 4}, pct = {1, 2, 3, 4}, rank = {7, 3.5, 3.5, 1, 2};
  const Numbers small = {3, 4, 5, 2, 3, 4, 6, 4, 7}, trim = {4, 5, 6, 7, 2, 3, 4, 5, 1, 2, 3};
  const Numbers quart = {1, 2, 4, 7, 8, 9, 10, 12}, pr = {13, 12, 11, 8, 4, 3, 2, 1, 1, 1};
  const Numbers exc = {1, 2, 3, 6, 6, 6, 7, 8, 9};
  const ExcelCase cases[] = {
      {"MODE.SNGL({5.6,4,4,3,2,4})", ModeSngl(mode), 4},
      {"MODE.SNGL({1,2,3,2,2,3})", ModeSngl(Numbers{1, 2, 3, 2, 2, 3}), 2},
      {"MODE.SNGL({3,1,1,3})", ModeSngl(Numbers{3, 1, 1, 3}), 3},  // the first met
      {"MODE.SNGL({1,2,3,4})", ModeSngl(pct), Error::kNA},
      {"PERCENTILE.INC({1,2,3,4},0.3)", PercentileInc(pct, 0.3), 1.9},
      {"PERCENTILE.INC({1,2,3,4},1.1)", PercentileInc(pct, 1.1), Error::kNum},
      {"PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.25)", PercentileExc(exc, 0.25), 2.5},
      {"PERCENTILE.EXC({1,2,3,6,6,6,7,8,9},0.01)", PercentileExc(exc, 0.01), Error::kNum},
      {"QUARTILE.INC({1,2,4,7,8,9,10,12},1)", QuartileInc(quart, 1), 3.5},
      {"QUARTILE.INC({1,2,4,7,8,9,10,12},5)", QuartileInc(quart, 5), Error::kNum},
      {"QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},1)",
       QuartileExc(Numbers{6, 7, 15, 36, 39, 40, 41, 42, 43, 47, 49}, 1), 15},
      {"QUARTILE.EXC({6,7,15,36,39,40,41,42,43,47,49},3)",
       QuartileExc(Numbers{6, 7, 15, 36, 39, 40, 41, 42, 43, 47, 49}, 3), 43},
      {"QUARTILE.EXC(...,0)", QuartileExc(quart, 0), Error::kNum},
      {"PERCENTRANK.INC(pr,4)", PercentRankInc(pr, 4, 3), 0.555},
      {"PERCENTRANK.INC(pr,8)", PercentRankInc(pr, 8, 3), 0.666},
      {"PERCENTRANK.INC(pr,5)", PercentRankInc(pr, 5, 3), 0.583},
      {"PERCENTRANK.INC({12,-1,7.5,56,12,-4,3},40)",
       PercentRankInc(Numbers{12, -1, 7.5, 56, 12, -4, 3}, 40, 3), 0.939},
      {"PERCENTRANK.EXC({12,-1,7.5,56,12,-4,3},40)",
       PercentRankExc(Numbers{12, -1, 7.5, 56, 12, -4, 3}, 40, 3), 0.829},
      {"PERCENTRANK.INC(pr,14)", PercentRankInc(pr, 14, 3), Error::kNA},
      {"PERCENTRANK.INC(pr,5,0)", PercentRankInc(pr, 5, 0), Error::kNum},
      {"PERCENTRANK.EXC({1,2,3,6,6,6,7,8,9},7)", PercentRankExc(exc, 7, 3), 0.7},
      {"PERCENTRANK.EXC({1,2,3,6,6,6,7,8,9},5.43)", PercentRankExc(exc, 5.43, 3), 0.381},
      {"PERCENTRANK.EXC({1,2,3,6,6,6,7,8,9},5.43,1)", PercentRankExc(exc, 5.43, 1), 0.3},
      {"RANK.EQ(3.5,{7,3.5,3.5,1,2},1)", RankEq(3.5, rank, true), 3},
      {"RANK.EQ(7,{7,3.5,3.5,1,2})", RankEq(7, rank, false), 1},
      {"RANK.AVG(3.5,{7,3.5,3.5,1,2})", RankAvg(3.5, rank, false), 2.5},
      {"RANK.EQ(4,{7,3.5,3.5,1,2})", RankEq(4, rank, false), Error::kNA},
      {"SMALL(data,4)", Small(small, 4), 4},
      {"LARGE(data,3)", Large(small, 3), 5},
      {"SMALL(data,0)", Small(small, 0), Error::kNum},
      {"LARGE(data,10)", Large(small, 10), Error::kNum},
      {"TRIMMEAN({4,5,6,7,2,3,4,5,1,2,3},0.2)", Trimmean(trim, 0.2), 3.777777777777778},
      {"TRIMMEAN(...,1)", Trimmean(trim, 1), Error::kNum},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-12);
}

TEST(OrderStatisticsTest, ModeMultAndFrequencyAreArrays) {
  EXPECT_EQ(ModeMult(Numbers{1, 2, 3, 4, 3, 2, 1, 2, 3}), (Numbers{2, 3}));
  EXPECT_EQ(ModeMult(Numbers{1, 2, 3, 4, 1, 2, 3, 4}), (Numbers{1, 2, 3, 4}));
  EXPECT_TRUE(ModeMult(Numbers{1, 2, 3}).empty());
  // Microsoft's example: scores 79, 85, 78, 85, 50, 81, 95, 88, 97 in the bins 70, 79, 89.
  const Numbers scores = {79, 85, 78, 85, 50, 81, 95, 88, 97};
  EXPECT_EQ(Frequency(scores, Numbers{70, 79, 89}), (Numbers{1, 2, 4, 2}));
  EXPECT_EQ(Frequency(scores, Numbers{89, 70, 79}), (Numbers{4, 1, 2, 2}));  // unsorted bins
  EXPECT_EQ(Frequency(scores, Numbers{79, 79}), (Numbers{3, 0, 6}));
  EXPECT_EQ(Frequency(scores, Numbers{}), (Numbers{9}));
}

}  // namespace
}  // namespace corvatel::engine
