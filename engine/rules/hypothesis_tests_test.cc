#include "engine/rules/hypothesis_tests.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/rules/statistics_test_support.h"

namespace corvatel::engine {
namespace {

using Numbers = std::vector<double>;

// Excel's results for samples of 1, 2, 3, 4, -3 and 2, -3.3, 0, 2, 2 (paired: their first three
// pairs), and for the pages' examples.
TEST(HypothesisTestsTest, AgreeWithExcel) {
  const Numbers a = {1, 2, 3, 4, -3}, b = {2, -3.3, 0, 2, 2};
  const Numbers a3 = {1, 2, 3}, b3 = {2, -3.3, 0};
  const ExcelCase cases[] = {
      {"T.TEST paired, one tail", TTest(a3, b3, 1, 1), 0.15855028798217946},
      {"T.TEST equal variance, one tail", TTest(a, b, 1, 2), 0.30178305764364688},
      {"T.TEST unequal variance, one tail", TTest(a, b, 1, 3), 0.30195200787348708},
      {"T.TEST paired, two tails", TTest(a3, b3, 2, 1), 0.31710057596435892},
      {"T.TEST equal variance, two tails", TTest(a, b, 2, 2), 0.60356611528729376},
      {"T.TEST unequal variance, two tails", TTest(a, b, 2, 3), 0.60390401574697417},
      {"T.TEST tails 2.2, type 3.3", TTest(a, b, 2.2, 3.3), 0.60390401574697417},
      {"T.TEST tails 0.6", TTest(a, b, 0.6, 1), Error::kNum},
      {"T.TEST type 4", TTest(a, b, 1, 4), Error::kNum},
      {"T.TEST paired of different sizes", TTest(a, b3, 1, 1), Error::kNA},
      {"T.TEST of one number", TTest(Numbers{1}, b, 2, 2), Error::kDiv0},
      {"F.TEST(A1:A5,B1:B5)", FTest(Numbers{1, 2, 3.3, 4.5, -1}, Numbers{5, 6, 7, 2.4, -2}),
       0.32666645556680951},
      {"F.TEST({1,2,3,4},B1:B4)", FTest(Numbers{1, 2, 3, 4}, Numbers{5, 6, 7, 2.4}),
       0.5023992107800741},
      {"F.TEST({1,2},{7,4,3,1})", FTest(Numbers{1, 2}, Numbers{7, 4, 3, 1}), 0.40861864537547071},
      {"F.TEST of a constant sample", FTest(Numbers{2, 2}, Numbers{1, 3}), Error::kDiv0},
      {"CHISQ.TEST({1;2;3;4},{3;4;2;3})", ChisqTest(Numbers{1, 2, 3, 4}, Numbers{3, 4, 2, 3}, 4, 1),
       0.36663538407527141},
      {"CHISQ.TEST of one cell", ChisqTest(Numbers{1}, Numbers{2}, 1, 1), Error::kNA},
      {"CHISQ.TEST expecting 0", ChisqTest(Numbers{1, 2}, Numbers{0, 2}, 1, 2), Error::kDiv0},
  };
  for (const ExcelCase& c : cases) ExpectAgrees(c, 1e-13);
}

// CHISQ.TEST's page: men's and women's answers, 2 x 3, on 2 degrees of freedom.
TEST(HypothesisTestsTest, ChisqTestOfATable) {
  const Numbers actual = {58, 35, 11, 25, 10, 23},
                expected = {45.35, 47.65, 17.56, 18.44, 16.09, 16.91};
  ExpectShows({"CHISQ.TEST(A2:B4,A6:B8)", ChisqTest(actual, expected, 3, 2), "0.0003082"});
}

}  // namespace
}  // namespace corvatel::engine
