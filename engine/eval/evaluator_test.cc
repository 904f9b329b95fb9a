#include "engine/eval/evaluator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "engine/eval/test_cells_for_tests.h"
#include "engine/formula/parser.h"

namespace corvatel::engine {
namespace {

struct Case {
  const char* formula;
  Value expected;
};

Value N(double n) { return Value::Number(n); }
Value T(const char* t) { return Value::Text(t); }
Value B(bool b) { return Value::Boolean(b); }
Value E(Error e) { return Value::Err(e); }

TEST(EvaluatorTest, OperatorsCoerceAndCompareAsExcel) {
  TestCells cells;
  cells.Set(1, 1, N(2));             // A1
  cells.Set(2, 1, T("3"));           // A2: a text that reads as a number
  cells.Set(3, 1, B(true));          // A3
  cells.Set(4, 1, T("abc"));         // A4
  cells.Set(5, 1, E(Error::kDiv0));  // A5
  const Case cases[] = {
      {"-2^2", N(4)},
      {"2^3^2", N(64)},
      {"A1+A2", N(5)},
      {"A1*A3", N(2)},
      {"A1+A4", E(Error::kValue)},
      {"A5+A4", E(Error::kDiv0)},  // left error first
      {"A4+A5", E(Error::kValue)},
      {"1/0", E(Error::kDiv0)},
      {"0^0", E(Error::kNum)},
      {"(-8)^(1/3)", E(Error::kNum)},
      {"50%", N(0.5)},
      {"A1&A3&1/4", T("2TRUE0.25")},
      {"1/3&\"\"", T("0.333333333333333")},
      {"B9&\"x\"", T("x")},
      {"B9=0", B(true)},
      {"B9=\"\"", B(true)},
      {"B9=FALSE", B(true)},
      {"\"ABC\"=\"abc\"", B(true)},
      {"\"b\">\"A\"", B(true)},
      {"1<\"0\"", B(true)},     // numbers before texts
      {"\"z\"<TRUE", B(true)},  // texts before booleans
      {"0.1+0.2=0.3", B(true)},
      {"1.333+1.225-1.333-1.225", N(0)},
      {"B9", N(0)},  // an empty cell read by a formula shows 0
      {"{1,2;3,4}+10", N(11)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.formula);
    EXPECT_EQ(cells.Evaluate(c.formula, 10, 3), c.expected);
  }
}

// A range where one value is wanted takes the cell on the formula's row or column.
TEST(EvaluatorTest, ImplicitIntersectionPicksTheFormulasRowOrColumn) {
  TestCells cells;
  for (int row = 1; row <= 5; ++row) cells.Set(row, 1, N(row * 10));
  for (int column = 2; column <= 4; ++column) cells.Set(7, column, N(column));
  EXPECT_EQ(cells.Evaluate("A1:A5*2", 3, 6), N(60));
  EXPECT_EQ(cells.Evaluate("B7:D7+1", 1, 3), N(4));
  EXPECT_EQ(cells.Evaluate("A1:A5", 9, 6), E(Error::kValue));  // no row crosses it
  EXPECT_EQ(cells.Evaluate("A1:B5", 3, 6), E(Error::kValue));  // two columns
  EXPECT_EQ(cells.Evaluate("SUM(A1:A5)", 9, 6), N(150));       // a range where one is wanted
}

TEST(EvaluatorTest, ArrayFormulasAndArrayArgumentsWorkElementWise) {
  TestCells cells;
  for (int row = 1; row <= 3; ++row) cells.Set(row, 1, N(row)), cells.Set(row, 2, N(row * 10));
  cells.Set(1, 3, T("x")), cells.Set(2, 3, T("y")), cells.Set(3, 3, T("X"));
  EXPECT_EQ(cells.Evaluate("SUMPRODUCT(A1:A3*B1:B3)", 9, 9), N(140));
  EXPECT_EQ(cells.Evaluate("SUMPRODUCT((C1:C3=\"x\")*(ROW(C1:C3)))", 9, 9), N(4));
  // Booleans are not numbers to SUMPRODUCT.
  EXPECT_EQ(cells.Evaluate("SUMPRODUCT(EXACT(C1:C3,\"x\"))", 9, 9), N(0));
  EXPECT_EQ(cells.Evaluate("SUMPRODUCT(--EXACT(C1:C3,\"x\"))", 9, 9), N(1));
  // An array formula's result is the array; a function of single values maps over it.
  Result r = cells.EvaluateArray("IF(A1:A3>1,B1:B3,-A1:A3)", 9, 9);
  ASSERT_TRUE(r.is_array());
  EXPECT_EQ(r.array(), (Array{3, 1, {N(-1), N(20), N(30)}}));
  // Arrays of different sizes: the missing elements are #N/A, a single row repeats.
  r = cells.EvaluateArray("{1,2,3}+{10;20}", 9, 9);
  EXPECT_EQ(r.array(), (Array{2, 3, {N(11), N(12), N(13), N(21), N(22), N(23)}}));
  // A whole sheet taken element-wise is refused, not allowed to exhaust the memory.
  EXPECT_THROW(cells.Evaluate("SUMPRODUCT(A:XFD*1)", 9, 9), CannotCompute);
  r = cells.EvaluateArray("{1,2,3}+{10,20}", 9, 9);
  EXPECT_EQ(r.array(), (Array{1, 3, {N(11), N(22), E(Error::kNA)}}));
}

TEST(EvaluatorTest, ReferenceOperatorsMakeReferences) {
  TestCells cells;
  for (int row = 1; row <= 4; ++row)
    for (int column = 1; column <= 4; ++column) cells.Set(row, column, N(row * column));
  EXPECT_EQ(cells.Evaluate("SUM(A1:B2 B1:C3)", 9, 9), N(2 + 4));
  EXPECT_EQ(cells.Evaluate("SUM((A1,D4,B2))", 9, 9), N(1 + 16 + 4));
  EXPECT_EQ(cells.Evaluate("SUM(A1:INDEX(A1:D4,2,2))", 9, 9), N(1 + 2 + 2 + 4));
  EXPECT_EQ(cells.Evaluate("SUM(A1 D4)", 9, 9), E(Error::kNull));
  EXPECT_EQ(cells.Evaluate("SUM(OFFSET(A1,1,1,2,2))", 9, 9), N(4 + 6 + 6 + 9));
  // IF and CHOOSE pass a reference on; in an array context they choose element by element.
  EXPECT_EQ(cells.Evaluate("SUM(IF(A1>0,A1:A4,B1:B4))", 9, 9), N(10));
  EXPECT_EQ(cells.Evaluate("SUM(CHOOSE(2,A1:A4,B1:B4))", 9, 9), N(20));
  EXPECT_EQ(cells.EvaluateArray("IF({TRUE;FALSE},A1:A2,B1:B2)", 9, 9).array(),
            (Array{2, 1, {N(1), N(4)}}));
}

TEST(EvaluatorTest, OnlyTheChosenBranchIsEvaluated) {
  TestCells cells;
  // An unknown function is an error of the engine, not a value: reaching it would throw.
  EXPECT_EQ(cells.Evaluate("IF(TRUE,1,NOSUCHFUNCTION())", 1, 1), N(1));
  EXPECT_EQ(cells.Evaluate("IFERROR(2,NOSUCHFUNCTION())", 1, 1), N(2));
  EXPECT_EQ(cells.Evaluate("CHOOSE(2,NOSUCHFUNCTION(),3)", 1, 1), N(3));
  EXPECT_THROW(cells.Evaluate("IF(FALSE,1,NOSUCHFUNCTION())", 1, 1), CannotCompute);
  EXPECT_THROW(cells.Evaluate("Sheet1:Sheet2!A1", 1, 1), CannotCompute);
}

// Operators chain without limit within Excel's 8,192 characters: a chain is computed while its
// tree stays within 1,024 levels, and refused beyond, naming where, never overflowing the stack.
TEST(EvaluatorTest, LongOperatorChainsAreComputedOrRefusedNeverOverflowTheStack) {
  auto chain = [](const std::string& first, const std::string& link, int links) {
    std::string formula = first;
    for (int i = 0; i < links; ++i) formula += link;
    return formula;
  };
  TestCells cells;
  EXPECT_EQ(cells.Evaluate(chain("1", "+1", 1000), 1, 1), N(1001));
  EXPECT_EQ(cells.Evaluate(chain("2", "%", 1000), 1, 1), N(0));
  EXPECT_EQ(cells.Evaluate(chain("--", "-", 997) + "3", 1, 1), N(-3));
  EXPECT_EQ(cells.Evaluate("SUM(" + chain("1", ",1", 254) + ")", 1, 1), N(255));
  for (const std::string& formula :
       {chain("0", "+0", 4095), chain("0*1", "%", 8189), chain("", "-", 4000) + "1",
        chain("", "(", 100) + "1" + chain("", "+1)", 100) + chain("", "+1", 930)}) {
    EXPECT_THAT(
        [&] { cells.Evaluate(formula, 1, 1); },
        ::testing::ThrowsMessage<ParseError>(::testing::HasSubstr("nest deeper than 1024 levels")))
        << formula.substr(0, 40);
  }
}

}  // namespace
}  // namespace corvatel::engine
