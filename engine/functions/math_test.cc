#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// Microsoft's examples on each function's page, and the page's rules for errors, texts and
// booleans. A2:A6 holds SUM's example data: -5, 15, 30, '5 (a text) and TRUE.
TEST(MathFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, N(-5)), cells.Set(3, 1, N(15)), cells.Set(4, 1, N(30));
  cells.Set(5, 1, T("5")), cells.Set(6, 1, B(true));
  cells.Set(7, 1, N(-16)), cells.Set(8, 1, N(19.5)), cells.Set(9, 1, E(Error::kDiv0));
  const Case table[] = {
      {"SUM(3,2)", N(5)},
      {"SUM(\"5\",15,TRUE)", N(21)},  // typed texts and booleans are read
      {"SUM(A2:A4)", N(40)},
      {"SUM(A2:A4,15)", N(55)},
      {"SUM(A5,A6,2)", N(2)},  // referenced ones are not
      {"SUM(A2:A9)", E(Error::kDiv0)},
      {"SUM(\"x\")", E(Error::kValue)},
      {"SUM((A2:A3,A4))", N(40)},
      {"SUM(1,,2)", N(3)},
      {"ABS(2)", N(2)},
      {"ABS(-2)", N(2)},
      {"SIGN(10)", N(1)},
      {"SIGN(4-4)", N(0)},
      {"SIGN(-0.00001)", N(-1)},
      {"INT(8.9)", N(8)},
      {"INT(-8.9)", N(-9)},
      {"A8-INT(A8)", N(0.5)},
      {"TRUNC(8.9)", N(8)},
      {"TRUNC(-8.9)", N(-8)},
      {"TRUNC(0.45)", N(0)},
      {"ROUND(2.15,1)", N(2.2)},
      {"ROUND(-1.475,2)", N(-1.48)},
      {"ROUND(626.3,-3)", N(1000)},
      {"ROUNDUP(-3.14159,1)", N(-3.2)},
      {"ROUNDUP(31415.92654,-2)", N(31500)},
      {"ROUNDDOWN(3.14159,3)", N(3.141)},
      {"ROUNDDOWN(-3.14159,1)", N(-3.1)},
      {"MOD(3,2)", N(1)},
      {"MOD(-3,2)", N(1)},
      {"MOD(3,-2)", N(-1)},
      {"MOD(1,0)", E(Error::kDiv0)},
      {"POWER(5,2)", N(25)},
      {"POWER(98.6,3.2)", N(2401077.222), 0.001},
      {"POWER(4,5/4)", N(5.656854249), 1e-9},
      {"POWER(0,-1)", E(Error::kDiv0)},
      {"POWER(-8,1/3)", E(Error::kNum)},
      {"SQRT(16)", N(4)},
      {"SQRT(A7)", E(Error::kNum)},
      {"SQRT(ABS(A7))", N(4)},
      {"EXP(1)", N(2.71828183), 1e-8},
      {"EXP(2)", N(7.3890561), 1e-7},
      {"EXP(1000)", E(Error::kNum)},
      {"LN(86)", N(4.4543473), 1e-7},
      {"LN(EXP(3))", N(3)},
      {"LN(0)", E(Error::kNum)},
      {"LOG(10)", N(1)},
      {"LOG(8,2)", N(3)},
      {"LOG(86,2.7182818)", N(4.4543473), 1e-6},
      {"LOG(8,1)", E(Error::kDiv0)},
      {"LOG(-1)", E(Error::kNum)},
      {"LOG10(86)", N(1.934498451), 1e-9},
      {"LOG10(1E5)", N(5)},
      {"LOG10(\"x\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
}

// The page's rules: arrays of one shape, #VALUE! otherwise; entries that are not numbers count
// as 0.
TEST(MathFunctionsTest, SumProductMultipliesArraysOfOneShape) {
  TestCells cells;
  const double cost[] = {3, 1.5, 2, 4}, quantity[] = {2, 1, 2, 3};
  for (int i = 0; i < 4; ++i) cells.Set(i + 2, 3, N(cost[i])), cells.Set(i + 2, 4, N(quantity[i]));
  cells.Set(6, 3, T("n/a")), cells.Set(6, 4, N(5));
  const Case table[] = {
      {"SUMPRODUCT(C2:C5,D2:D5)", N(6 + 1.5 + 4 + 12)},
      {"SUMPRODUCT(C2:C6,D2:D6)", N(23.5)},
      {"SUMPRODUCT(C2:C5,D2:D4)", E(Error::kValue)},
      {"SUMPRODUCT({1,2;3,4},{1,1;1,1})", N(10)},
  };
  ExpectCases(cells, table);
}

// RAND and RANDBETWEEN draw from the workbook's random source, which the test fixes: both
// bounds of RANDBETWEEN can come out.
TEST(MathFunctionsTest, RandomFunctionsReadTheRandomSource) {
  TestCells cells;
  cells.random = 0.25;
  EXPECT_EQ(cells.Evaluate("RAND()", 1, 1), N(0.25));
  EXPECT_EQ(cells.Evaluate("RANDBETWEEN(2,1)", 1, 1), E(Error::kNum));
  cells.random = 0;
  EXPECT_EQ(cells.Evaluate("RANDBETWEEN(-1,1)", 1, 1), N(-1));
  cells.random = 0.999999;
  EXPECT_EQ(cells.Evaluate("RANDBETWEEN(-1,1)", 1, 1), N(1));
  EXPECT_THROW(cells.Evaluate("RANDBETWEEN(0.5,3)", 1, 1), CannotCompute);
  EXPECT_TRUE(FindFunction("RAND")->is_volatile);
  EXPECT_TRUE(FindFunction("RANDBETWEEN")->is_volatile);
}

// What Excel gives for the functions added over the rules: their domains, the Analysis
// ToolPak's refusal of TRUE and of an argument left empty, GCD's and LCM's reading of ranges.
// A2:B2 holds 0 and an empty cell, C2 the text " 10 ".
TEST(MathFunctionsTest, ComputeWhatExcelComputes) {
  TestCells cells;
  cells.Set(2, 1, N(0)), cells.Set(2, 3, T(" 10 ")), cells.Set(3, 1, N(5));
  const Case table[] = {
      {"PI()", N(3.141592653589793)},
      {"SIN(134217728)", E(Error::kNum)},
      {"COS(0)", N(1)},
      {"ATAN2(1,1)", N(0.7853981633974483)},
      {"ATAN2(0,0)", E(Error::kDiv0)},
      {"ASIN(2)", E(Error::kNum)},
      {"ACOSH(0.5)", E(Error::kNum)},
      {"ATANH(1)", E(Error::kNum)},
      {"ACOT(9999999999999)", N(1.0000000000001e-13), 1e-27},
      {"DEGREES(PI())", N(180)},
      {"FACT(5.9)", N(120)},
      {"FACTDOUBLE(TRUE)", E(Error::kValue)},
      {"MROUND(-10,3)", E(Error::kNum)},
      {"MROUND(,2)", E(Error::kNA)},
      {"FLOOR(-7.1,7)", N(-14)},
      {"FLOOR(10,0.21)", N(47 * 0.21)},
      {"CEILING.MATH(-5.5,2,-1)", N(-6)},
      {"ISO.CEILING(4.3,-2)", N(6)},
      {"GCD(A2:B3)", N(5)},
      {"LCM(A3:B3)", N(0)},  // B3 is empty: 0 in a range
      {"LCM(A3,B3)", N(5)},  // and left out referenced alone
      {"LCM(B3)", E(Error::kValue)},
      {"LCM(C2,4)", N(20)},
      {"GCD(,5)", E(Error::kNA)},
      {"GCD(-0.5,1)", E(Error::kNum)},
      {"PRODUCT(2,3,\"4\")", N(24)},
      {"PRODUCT(B4:B5)", N(0)},
      {"SUMSQ(3,4)", N(25)},
      {"ROMAN(499,TRUE)", T("CDXCIX")},
      {"ROMAN(499,FALSE)", T("ID")},
      {"ROMAN(4000)", E(Error::kValue)},
      {"ARABIC(\"mcmxii\")", N(1912)},
      {"BASE(255,16,4)", T("00FF")},
      {"DECIMAL(\"zap\",36)", N(45745)},
      {"MDETERM({3,6,1;1,1,0;3,10,2})", N(1), 1e-12},
      {"MDETERM({1,2})", E(Error::kValue)},
      {"SUMX2MY2({2,3},{1,1})", N(11)},
      {"SUMXMY2({2,3},{1})", E(Error::kNA)},
      {"ISODD(-3.5)", B(true)},
      {"ISEVEN(TRUE)", E(Error::kValue)},
      {"SEQUENCE(0.3)", E(Error::kValue)},
      {"SEQUENCE(3,,10)", N(10)},
      {"EXP(-745)", N(0)},
  };
  ExpectCases(cells, table);
  EXPECT_THROW(cells.Evaluate("SIN(PI())", 1, 1), CannotCompute);
  EXPECT_TRUE(FindFunction("RANDARRAY")->is_volatile);
}

// The functions whose result is an array give it whole.
TEST(MathFunctionsTest, ArrayResults) {
  TestCells cells;
  Result unit = cells.EvaluateArray("MUNIT(2)", 1, 1);
  ASSERT_TRUE(unit.is_array());
  EXPECT_EQ(unit.array(), (Array{2, 2, {N(1), N(0), N(0), N(1)}}));
  Result sequence = cells.EvaluateArray("SEQUENCE(2,2,10,5)", 1, 1);
  ASSERT_TRUE(sequence.is_array());
  EXPECT_EQ(sequence.array(), (Array{2, 2, {N(10), N(15), N(20), N(25)}}));
  Result product = cells.EvaluateArray("MMULT({1,3;7,2},{2,0;0,2})", 1, 1);
  ASSERT_TRUE(product.is_array());
  EXPECT_EQ(product.array(), (Array{2, 2, {N(2), N(6), N(14), N(4)}}));
}

}  // namespace
}  // namespace corvatel::engine
