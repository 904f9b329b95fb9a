#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// COUNT's example data in A2:A8 (Sales, 12/8/2008, an empty cell, 19, 22.24, TRUE, #DIV/0!) and
// AVERAGE's, MIN's and MAX's in C2:C6 (10, 7, 9, 27, 2) and C2:E2 (10, 15, 32).
TEST(StatisticalFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, T("Sales")), cells.Set(3, 1, N(39790)), cells.Set(5, 1, N(19));
  cells.Set(6, 1, N(22.24)), cells.Set(7, 1, B(true)), cells.Set(8, 1, E(Error::kDiv0));
  const double data[] = {10, 7, 9, 27, 2};
  for (int i = 0; i < 5; ++i) cells.Set(i + 2, 3, N(data[i]));
  cells.Set(2, 4, N(15)), cells.Set(2, 5, N(32));
  cells.Set(9, 1, T(""));
  const Case table[] = {
      {"COUNT(A2:A8)", N(3)},
      {"COUNT(A5:A8)", N(2)},
      {"COUNT(A2:A8,2)", N(4)},
      {"COUNT(\"1\",TRUE,\"x\",#N/A)", N(2)},  // typed: numeric text and booleans count
      {"COUNTA(A2:A8)", N(6)},                 // errors count, empty cells do not
      {"COUNTA(A2:A9,1,#N/A)", N(9)},          // an empty text counts
      {"COUNTBLANK(A2:A9)", N(2)},             // an empty cell and an empty text
      {"COUNTBLANK(A2:B9)", N(10)},
      {"AVERAGE(C2:C6)", N(11)},
      {"AVERAGE(C2:C6,5)", N(10)},
      {"AVERAGE(C2:E2)", N(19)},
      {"AVERAGE(A2)", E(Error::kDiv0)},  // no number at all
      {"AVERAGE(A2:A7)", N((39790 + 19 + 22.24) / 3)},
      {"AVERAGE(A2:A8)", E(Error::kDiv0)},  // the error value in A8
      {"AVERAGE(\"2\",TRUE)", N(1.5)},
      {"MAX(C2:C6)", N(27)},
      {"MAX(C2:C6,30)", N(30)},
      {"MIN(C2:C6)", N(2)},
      {"MIN(C2:C6,0)", N(0)},
      {"MAX(A2)", N(0)},  // no number: 0
      {"MIN(\"x\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  // What an argument left empty counts for is not documented.
  EXPECT_THROW(cells.Evaluate("MAX(-1,)", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("COUNTA(1,)", 1, 1), CannotCompute);
}

// The A-forms read a range's texts as 0 and its booleans as 1 and 0, and skip its empty cells;
// typed arguments are read as AVERAGE reads them. The other statistics read AVERAGE's numbers.
TEST(StatisticalFunctionsTest, ReadSamplesAsTheirPagesSay) {
  TestCells cells;
  const Value column_a[] = {N(10), N(7), N(9), N(2), T("Not available"), B(true), Value()};
  for (int i = 0; i < 7; ++i) cells.Set(i + 1, 1, column_a[i]);
  cells.Set(1, 2, T("hola")), cells.Set(2, 2, T("adios"));
  const double b[] = {1345, 1301, 1368, 1322, 1310, 1370, 1318, 1350, 1303, 1299};
  for (int i = 0; i < 10; ++i) cells.Set(i + 1, 3, N(b[i]));
  const Case table[] = {
      {"AVERAGEA(A1:A5)", N(5.6)},
      {"AVERAGEA(A1:A7)", N(29.0 / 6)},
      {"AVERAGE(A1:A7)", N(7)},
      {"MINA(B1:B2)", N(0)},
      {"MAXA(B1:B2)", N(0)},
      {"MINA(A7)", N(0)},  // no value at all
      {"MINA(4,\"-1\",TRUE)", N(-1)},
      {"MINA(1,\"Hola\")", E(Error::kValue)},
      {"VARA(A1:A6)", N(569.0 / 30), 1e-12},
      {"VARPA(A1:A6)", N(569.0 / 36), 1e-12},
      {"STDEVA(C1:C10)", N(27.46391572), 1e-8},
      {"STDEVPA(C1:C10)", N(26.05455814), 1e-8},
      {"VAR.S(C1:C10)", N(754.2666667), 1e-7},
      {"VAR(C1:C10)", N(754.2666667), 1e-7},
      {"VAR.P(C1:C10)", N(678.84), 1e-9},
      {"STDEV(C1:C10)", N(27.46391572), 1e-8},
      {"STDEVP(C1:C10)", N(26.05455814), 1e-8},
      {"VAR.S(A1:A7)", N(12.666666666666666), 1e-12},  // the text and TRUE skipped
      {"VAR.S(5)", E(Error::kDiv0)},
      {"MEDIAN(1,2,3,4,5,6)", N(3.5)},
      {"MEDIAN(A1:A7,\"4\")", N(7)},
      {"GEOMEAN(4,5,8,7,11,4,3)", N(5.476987), 1e-6},
      {"HARMEAN(4,5,8,7,11,4,3)", N(5.028376), 1e-6},
      {"GEOMEAN(\"Hola\")", E(Error::kValue)},
      {"GEOMEAN(B1:B2)", E(Error::kNum)},
      {"DEVSQ(4,5,8,7,11,4,3)", N(48)},
      {"AVEDEV(4,5,6,7,5,4,3)", N(1.020408), 1e-6},
      {"KURT(3,4,5,2,3,4,5,6,4,7)", N(-0.151799637), 1e-9},
      {"SKEW(3,4,5,2,3,4,5,6,4,7)", N(0.359543), 1e-6},
      {"SKEW.P(3,4,5,2,3,4,5,6,4,7)", N(0.303193), 1e-6},
  };
  ExpectCases(cells, table);
  EXPECT_THROW(cells.Evaluate("AVERAGEA(1,)", 1, 1), CannotCompute);
}

// The paired statistics take the pairs both of whose values are numbers; ranges of different
// sizes are #N/A.
TEST(StatisticalFunctionsTest, PairTheirSamplesCellByCell) {
  TestCells cells;
  const double x[] = {3, 2, 4, 5, 6}, y[] = {9, 7, 12, 15, 17};
  for (int i = 0; i < 5; ++i) cells.Set(i + 1, 1, N(x[i])), cells.Set(i + 1, 2, N(y[i]));
  cells.Set(6, 1, T("x")), cells.Set(6, 2, N(100));  // a pair with a text: left out
  cells.Set(7, 2, E(Error::kDiv0));
  const double p[] = {0.2, 0.3, 0.1, 0.4};
  for (int i = 0; i < 4; ++i) cells.Set(i + 1, 4, N(i)), cells.Set(i + 1, 5, N(p[i]));
  cells.Set(1, 6, T("Hi")), cells.Set(2, 6, T("ho"));
  const Case table[] = {
      {"CORREL(A1:A6,B1:B6)", N(0.997054486), 1e-9},
      {"PEARSON(A1:A6,B1:B6)", N(0.997054486), 1e-9},
      {"CORREL(A1:A5,B1:B4)", E(Error::kNA)},
      {"CORREL(A1:A7,B1:B7)", E(Error::kDiv0)},  // the error value in B7
      {"COVARIANCE.P(A1:A5,B1:B5)", N(5.2)},
      {"COVAR(A1:A5,B1:B5)", N(5.2)},
      {"COVARIANCE.S({2,4,8},{5,11,12})", N(9.666666667), 1e-9},
      {"SLOPE({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})", N(0.305556), 1e-6},
      {"INTERCEPT({2,3,9,1,8},{6,5,11,7,5})", N(0.0483871), 1e-7},
      {"RSQ({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})", N(0.05795), 1e-5},
      {"STEYX({2,3,9,1,8,7,5},{6,5,11,7,5,4,4})", N(3.305719), 1e-6},
      {"FORECAST(30,{6,7,9,15,21},{20,28,31,38,40})", N(10.607253), 1e-6},
      {"FORECAST.LINEAR(30,{6,7,9,15,21},{20,28,31,38,40})", N(10.607253), 1e-6},
      {"PROB(D1:D4,E1:E4,2)", N(0.1)},
      {"PROB(D1:D4,E1:E4,1,3)", N(0.8)},
      {"PROB(D1:D3,E1:E3,1)", E(Error::kNum)},  // the probabilities add up to 0.6
      {"PROB(F1:F2,F1:F2,1)", E(Error::kDiv0)},  // no numbers
      {"Z.TEST(D1:D4,1.5)", N(0.5)},
      {"ZTEST(D1:D4,0,1)", N(0.0013498980316301), 1e-12},
  };
  ExpectCases(cells, table);
  // What PROB makes of a value beside a cell that holds no number is not documented.
  EXPECT_THROW(cells.Evaluate("PROB(D1:D4,F1:F4,1)", 1, 1), CannotCompute);
}

// The tests of hypotheses over A1:A7 (1, 2, 3, 4, -3, TRUE, "hello") and B1:B7 (2, -3.3, 0,
// TRUE, "no", 2, 2): a paired test reads the pairs of two numbers, the others each range's
// numbers; Excel's saved results.
TEST(StatisticalFunctionsTest, TestsOfHypotheses) {
  TestCells cells;
  const Value a[] = {N(1), N(2), N(3), N(4), N(-3), B(true), T("hello")};
  const Value b[] = {N(2), N(-3.3), N(0), B(true), T("no"), N(2), N(2)};
  for (int i = 0; i < 7; ++i) cells.Set(i + 1, 1, a[i]), cells.Set(i + 1, 2, b[i]);
  cells.Set(1, 4, N(3)), cells.Set(2, 4, N(4)), cells.Set(3, 4, N(2)), cells.Set(4, 4, N(3));
  cells.Set(1, 5, E(Error::kNA));
  cells.Set(1, 6, N(1)), cells.Set(2, 6, N(2)), cells.Set(3, 6, B(true)), cells.Set(4, 6, T("13"));
  const Case table[] = {
      {"T.TEST(A1:A7,B1:B7,1,1)", N(0.15855028798217946), 1e-15},
      {"T.TEST(A1:A7,B1:B7,1,2)", N(0.30178305764364688), 1e-15},
      {"TTEST(A1:A7,B1:B7,1,3)", N(0.30195200787348708), 1e-15},
      {"T.TEST(A1:A7,B1:B7,2,1)", N(0.31710057596435892), 1e-15},
      {"T.TEST(A1:A7,B1:B7,2.2,3.3)", N(0.60390401574697417), 1e-15},
      {"T.TEST(A1:A7,B1:B7,0.6,1)", E(Error::kNum)},
      {"T.TEST(A1:A7,B1:B7,1,4)", E(Error::kNum)},
      {"T.TEST(A1:A7,B1:B6,1,1)", E(Error::kNA)},  // paired ranges of different sizes
      {"T.TEST(A1:A7,E1:E2,1,2)", E(Error::kNA)},  // the error value in E1
      {"F.TEST({1,2,3,4},{5;6;7;2.4})", N(0.5023992107800741), 1e-15},
      {"FTEST(F1:F4,{7,4,3,1})", N(0.40861864537547071), 1e-15},  // TRUE and "13" skipped
      {"F.TEST({1},{7,4,3,1})", E(Error::kDiv0)},
      {"CHISQ.TEST(A1:A4,D1:D4)", N(0.36663538407527141), 1e-15},
      {"CHITEST(A1:A4,D1:D4)", N(0.36663538407527141), 1e-15},
      {"CHISQ.TEST(A1:A4,D1:D3)", E(Error::kNA)},
  };
  ExpectCases(cells, table);
  // What CHISQ.TEST makes of a cell that holds no number is not documented.
  EXPECT_THROW(cells.Evaluate("CHISQ.TEST(A4:A7,D1:D4)", 1, 10), CannotCompute);
  EXPECT_THROW(cells.Evaluate("T.TEST(1,B1:B7,1,2)", 1, 10), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
