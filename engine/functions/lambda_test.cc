#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// The names LET and LAMBDA bind are written as Excel saves them, _xlpm.x (_xlop.x an optional
// parameter). A1:C2 holds 1..6 row by row, A5:C6 2, 12, 3; 3, 23, 4, E1 "Hello world ".
TestCells LambdaCells() {
  TestCells cells;
  for (int i = 0; i < 6; ++i) cells.Set(1 + i / 3, 1 + i % 3, N(i + 1));
  const double more[] = {2, 12, 3, 3, 23, 4};
  for (int i = 0; i < 6; ++i) cells.Set(5 + i / 3, 1 + i % 3, N(more[i]));
  cells.Set(1, 5, T("Hello world "));
  return cells;
}

TEST(LambdaFunctionsTest, LetAndLambdaBindTheirNames) {
  TestCells cells = LambdaCells();
  const Case table[] = {
      {"LET(_xlpm.x,1,_xlpm.x+1)", N(2)},
      {"LET(_xlpm.x,1,SUM(_xlpm.x,3))", N(4)},
      {"LET(_xlpm.x,A1,_xlpm.y,34,_xlpm.x+_xlpm.y)", N(35)},
      {"1+LET(_xlpm.x,1,_xlpm.x*8)", N(9)},
      // An inner LET binds its name again; the outer one's stands after it.
      {"2+LET(_xlpm.x,8,LET(_xlpm.x,2,_xlpm.x+_xlpm.x)*_xlpm.x)", N(34)},
      // A later value sees the earlier names, in any case.
      {"LET(_xlpm.a,A2+7,_xlpm.b,_xlpm.A*2,_xlpm.b)", N(22)},
      {"LET(_xlpm.r,A1:C1,SUM(_xlpm.r))", N(6)},
      // Outside its LET a name is no name, nor is an undefined one beside it.
      {"_xlpm.x", E(Error::kName)},
      {"x+LET(_xlpm.x,1,_xlpm.x)", E(Error::kName)},
      {"_xlfn.LAMBDA(_xlpm.x,_xlpm.x+1)(5)", N(6)},
      {"_xlfn.LAMBDA(_xlpm.x,_xlpm.y,SQRT(_xlpm.x*_xlpm.x+_xlpm.y*_xlpm.y))(3,4)", N(5)},
      {"_xlfn.LET(_xlpm.area,_xlfn.LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x*_xlpm.y),_xlpm.area(7,6))",
       N(42)},
      // A LAMBDA sees the names bound where it is written.
      {"LET(_xlpm.k,10,_xlpm.f,LAMBDA(_xlpm.x,_xlpm.x*_xlpm.k),_xlpm.f(3))", N(30)},
      // The wrong number of arguments is #VALUE!.
      {"LAMBDA(_xlpm.x,_xlpm.x)(1,2)", E(Error::kValue)},
      {"LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x)(1)", E(Error::kValue)},
      {"LAMBDA(_xlpm.x,_xlpm.y,IF(ISOMITTED(_xlpm.y),\"Missing second argument\","
       "_xlpm.x+_xlpm.y))(1,)",
       T("Missing second argument")},
      {"LAMBDA(_xlpm.x,_xlpm.y,IF(ISOMITTED(_xlpm.y),\"Missing\",_xlpm.x+_xlpm.y))(1,2)", N(3)},
      {"LAMBDA(_xlpm.a,_xlop.b,IF(ISOMITTED(_xlpm.b),_xlpm.a/2,_xlpm.a*_xlpm.b))(12)", N(6)},
      {"LAMBDA(_xlpm.a,_xlop.b,IF(ISOMITTED(_xlpm.b),_xlpm.a/2,_xlpm.a*_xlpm.b))(12,3)", N(36)},
  };
  ExpectCases(cells, table);
}

TEST(LambdaFunctionsTest, HelpersCallTheLambda) {
  TestCells cells = LambdaCells();
  const Case table[] = {
      {"REDUCE(0,A1:C2,LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x+_xlpm.y))", N(21)},
      // Left empty, the initial value is empty: the sum of the squares.
      {"REDUCE(,A1:C2,LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a+_xlpm.b^2))", N(91)},
      {"REDUCE(0,A1:C2,LAMBDA(_xlpm.x,_xlpm.x))", E(Error::kValue)},
      {"REDUCE(0,A1:C2,5)", E(Error::kValue)},
      {"MAKEARRAY(0,3,LAMBDA(_xlpm.r,_xlpm.c,1))", E(Error::kValue)},
      {"MAKEARRAY(\"x\",3,LAMBDA(_xlpm.r,_xlpm.c,1))", E(Error::kValue)},
      {"INDEX(MAKEARRAY(3,3,LAMBDA(_xlpm.r,_xlpm.c,_xlpm.r*_xlpm.c)),2,3)", N(6)},
      {"SUM(MAP(A1:C2,A5:C6,LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x*_xlpm.y)))", N(186)},
      {"SUM(BYROW(A1:C2,LAMBDA(_xlpm.x,MAX(_xlpm.x))))", N(9)},
      {"SUM(BYCOL(A1:C2,LAMBDA(_xlpm.x,SUM(_xlpm.x))))", N(21)},
      {"BYROW(A1:C2,LAMBDA(_xlpm.x,_xlpm.y,1))", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  struct ArrayCase {
    const char* formula;
    int rows, columns;
    std::vector<Value> values;
  };
  const ArrayCase arrays[] = {
      {"MAKEARRAY(3,3,LAMBDA(_xlpm.r,_xlpm.c,_xlpm.r*_xlpm.c))",
       3,
       3,
       {N(1), N(2), N(3), N(2), N(4), N(6), N(3), N(6), N(9)}},
      {"MAP(A1:C2,LAMBDA(_xlpm.a,IF(_xlpm.a>4,_xlpm.a*_xlpm.a,+_xlpm.a)))",
       2,
       3,
       {N(1), N(2), N(3), N(4), N(25), N(36)}},
      {"MAP(A1:C2,A5:C6,LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x*_xlpm.y))",
       2,
       3,
       {N(2), N(24), N(9), N(12), N(115), N(24)}},
      {"SCAN(1,A1:C2,LAMBDA(_xlpm.a,_xlpm.b,_xlpm.a*_xlpm.b))",
       2,
       3,
       {N(1), N(2), N(6), N(24), N(120), N(720)}},
      {"SCAN(1,A1:C2,LAMBDA(_xlpm.x,_xlpm.y,_xlpm.x+8*_xlpm.y))",
       2,
       3,
       {N(9), N(25), N(49), N(81), N(121), N(169)}},
      {"SCAN(\"Days: \",{\"Monday\",\"Tuesday\"},LAMBDA(_xlpm.x,_xlpm.y,"
       "CONCAT(_xlpm.x,\" AND \",_xlpm.y)))",
       1,
       2,
       {T("Days:  AND Monday"), T("Days:  AND Monday AND Tuesday")}},
      {"BYROW(A1:C2,LAMBDA(_xlpm.x,MAX(_xlpm.x)))", 2, 1, {N(3), N(6)}},
      {"BYCOL(A1:C2,LAMBDA(_xlpm.x,SUM(_xlpm.x)))", 1, 3, {N(5), N(7), N(9)}},
  };
  // In an array formula, as Excel saves these: IF evaluates only the branch it chooses.
  EXPECT_EQ(cells.EvaluateArray("LAMBDA(_xlpm.a,_xlop.b,IF(ISOMITTED(_xlpm.b),_xlpm.a/2,"
                                "_xlpm.a*_xlpm.b))(12)",
                                100, 10)
                .value(),
            N(6));
  EXPECT_EQ(cells.EvaluateArray("LAMBDA(_xlpm.a,_xlop.b,IF(ISOMITTED(_xlpm.b),_xlpm.a/{1,2},"
                                "_xlpm.a*_xlpm.b))(12)",
                                100, 10)
                .array()
                .values,
            (std::vector<Value>{N(12), N(6)}));
  for (const ArrayCase& c : arrays) {
    SCOPED_TRACE(c.formula);
    Result got = cells.EvaluateArray(c.formula, 100, 10);
    ASSERT_TRUE(got.is_array());
    EXPECT_EQ(got.array().rows, c.rows);
    EXPECT_EQ(got.array().columns, c.columns);
    EXPECT_EQ(got.array().values, c.values);
  }
}

// A LAMBDA's value is no cell's value (Excel shows #CALC!), nor is an array one element of a
// helper's array: both are refused rather than given a value.
TEST(LambdaFunctionsTest, RefusesWhatExcelShowsAsCalc) {
  TestCells cells = LambdaCells();
  for (const char* formula :
       {"LAMBDA(_xlpm.x,_xlpm.x+1)", "LET(_xlpm.f,LAMBDA(_xlpm.x,_xlpm.x),_xlpm.f)",
        "SUM(LAMBDA(_xlpm.x,_xlpm.x))", "1+LAMBDA(_xlpm.x,_xlpm.x)",
        "SUM(MAP(A1:C2,LAMBDA(_xlpm.x,A1:A2)))"}) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 100, 10), CannotCompute);
  }
}

}  // namespace
}  // namespace corvatel::engine
