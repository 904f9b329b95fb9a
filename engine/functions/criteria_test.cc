#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

void Column(TestCells& cells, int column, std::initializer_list<Value> values) {
  int row = 2;
  for (const Value& v : values) {
    if (!v.is_empty()) cells.Set(row, column, v);
    ++row;
  }
}

// The examples of the SUMIF, SUMIFS, COUNTIF, COUNTIFS, AVERAGEIF, AVERAGEIFS, MINIFS and
// MAXIFS pages, each on its own columns from row 2.
TEST(CriteriaFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  // SUMIF and AVERAGEIF: property values and commissions.
  Column(cells, 1, {N(100000), N(200000), N(300000), N(400000)});
  Column(cells, 2, {N(7000), N(14000), N(21000), N(28000)});
  cells.Set(2, 3, N(250000));
  // SUMIF: categories, foods and sales.
  Column(cells, 4,
         {T("Vegetables"), T("Vegetables"), T("Fruits"), Value(), T("Vegetables"), T("Fruits")});
  Column(cells, 5,
         {T("Tomatoes"), T("Celery"), T("Oranges"), T("Butter"), T("Carrots"), T("Apples")});
  Column(cells, 6, {N(2300), N(5500), N(800), N(400), N(4200), N(1200)});
  // SUMIFS: quantity, product, salesperson.
  Column(cells, 7, {N(5), N(4), N(15), N(3), N(22), N(12), N(10), N(33)});
  Column(cells, 8,
         {T("Apples"), T("Apples"), T("Artichokes"), T("Artichokes"), T("Bananas"), T("Bananas"),
          T("Carrots"), T("Carrots")});
  Column(cells, 9,
         {T("Tom"), T("Sarah"), T("Tom"), T("Sarah"), T("Tom"), T("Sarah"), T("Tom"), T("Sarah")});
  // COUNTIF: fruits and numbers.
  Column(cells, 10, {T("apples"), T("oranges"), T("peaches"), T("apples")});
  Column(cells, 11, {N(32), N(54), N(75), N(86)});
  // COUNTIFS: salespeople over quota in Q1, Q2, Q3 (columns M to O).
  Column(cells, 13, {T("Yes"), T("Yes"), T("Yes"), T("No")});
  Column(cells, 14, {T("No"), T("Yes"), T("Yes"), T("Yes")});
  Column(cells, 15, {T("No"), T("No"), T("Yes"), T("Yes")});
  // AVERAGEIFS: first, second and final quiz grades (columns P to R).
  Column(cells, 16, {N(75), N(94), N(86), T("Incomplete")});
  Column(cells, 17, {N(85), N(80), N(93), N(75)});
  Column(cells, 18, {N(87), N(88), T("Incomplete"), N(75)});
  // MINIFS and MAXIFS: grades and weights, then weights and grades (columns S to V).
  Column(cells, 19, {N(89), N(93), N(96), N(85), N(91), N(88)});
  Column(cells, 20, {N(1), N(2), N(2), N(3), N(1), N(1)});
  Column(cells, 21, {N(10), N(1), N(100), N(1), N(1), N(1)});
  Column(cells, 22, {T("b"), T("a"), T("a"), T("b"), T("a"), T("a")});
  const Case table[] = {
      {"SUMIF(A2:A5,\">160000\",B2:B5)", N(63000)},
      {"SUMIF(A2:A5,\">160000\")", N(900000)},
      {"SUMIF(A2:A5,300000,B2:B5)", N(21000)},
      {"SUMIF(A2:A5,\">\"&C2,B2:B5)", N(49000)},
      {"SUMIF(D2:D7,\"Fruits\",F2:F7)", N(2000)},
      {"SUMIF(D2:D7,\"Vegetables\",F2:F7)", N(12000)},
      {"SUMIF(E2:E7,\"*es\",F2:F7)", N(4300)},
      {"SUMIF(D2:D7,\"\",F2:F7)", N(400)},
      {"SUMIF(D2:D7,\"Fruits\",F2)", N(2000)},  // the sum range takes the criteria's shape
      {"SUMIFS(G2:G9,H2:H9,\"=A*\",I2:I9,\"Tom\")", N(20)},
      {"SUMIFS(G2:G9,H2:H9,\"<>Bananas\",I2:I9,\"Tom\")", N(30)},
      {"SUMIFS(G2:G9,H2:H8,\"Apples\")", E(Error::kValue)},  // shapes differ
      {"COUNTIF(J2:J5,\"apples\")", N(2)},
      {"COUNTIF(J2:J5,J4)", N(1)},
      {"COUNTIF(J2:J5,J2)+COUNTIF(J2:J5,J3)", N(3)},
      {"COUNTIF(K2:K5,\">55\")", N(2)},
      {"COUNTIF(K2:K5,\"<>\"&K4)", N(3)},
      {"COUNTIF(K2:K5,\">=32\")-COUNTIF(K2:K5,\">85\")", N(3)},
      {"COUNTIF(J2:J5,\"*\")", N(4)},
      {"COUNTIF(J2:J5,\"?????es\")", N(2)},
      {"COUNTIF(J2:J9,\"\")", N(4)},  // empty cells past the data meet ""
      {"COUNTIFS(M2:O2,\"=Yes\")", N(1)},
      {"COUNTIFS(M2:M5,\"=Yes\",N2:N5,\"=Yes\")", N(2)},
      {"COUNTIFS(M5:O5,\"=Yes\",M3:O3,\"=Yes\")", N(1)},
      {"AVERAGEIF(B2:B5,\"<23000\")", N(14000)},
      {"AVERAGEIF(A2:A5,\"<250000\")", N(150000)},
      {"AVERAGEIF(A2:A5,\"<95000\")", E(Error::kDiv0)},
      {"AVERAGEIF(A2:A5,\">250000\",B2:B5)", N(24500)},
      {"AVERAGEIFS(P2:P5,P2:P5,\">70\",P2:P5,\"<90\")", N(80.5)},
      {"AVERAGEIFS(Q2:Q5,Q2:Q5,\">95\")", E(Error::kDiv0)},
      {"AVERAGEIFS(R2:R5,R2:R5,\"<>Incomplete\",R2:R5,\">80\")", N(87.5)},
      {"MINIFS(S2:S7,T2:T7,1)", N(88)},
      {"MAXIFS(S2:S7,T2:T7,1)", N(91)},
      {"MAXIFS(U2:U5,V3:V6,\"a\")", N(10)},
      {"MAXIFS(S2:S7,T2:T7,9)", N(0)},  // no cell met
  };
  ExpectCases(cells, table);
}

// AVERAGEIFS averages the numbers of average_range only, and compares TRUE and FALSE in a
// criteria range as they are, as COUNTIFS does (Excel's saved results).
TEST(CriteriaFunctionsTest, AverageIfsAveragesNumbersAndComparesBooleansAsTheyAre) {
  TestCells cells;
  Column(cells, 1, {N(17), T("123"), B(true), N(7), N(8), N(1)});
  Column(cells, 2, {T("blue"), T("blue"), T("BLUE"), B(true), B(false), N(1)});
  const Case table[] = {
      {"AVERAGEIFS(A2:A7,B2:B7,\"blue\")", N(17)},
      {"AVERAGEIFS(A2:A7,B2:B7,\">0\",B2:B7,\"<5\")", N(1)},
      {"AVERAGEIFS(A2:A7,B2:B7,0)", E(Error::kDiv0)},
      {"AVERAGEIFS(A2:A7,B2:B7,TRUE)", N(7)},
      {"AVERAGEIF(B2:B7,\"blue\",A2:A7)", N(17)},
  };
  ExpectCases(cells, table);
}

// AVERAGEIFS's page reads an empty criteria cell as 0, where SUMIFS and COUNTIFS do not: a
// number whose averaging depends on that reading is refused.
TEST(CriteriaFunctionsTest, AverageIfsRefusesWhereItsPageAndCountIfsDisagree) {
  TestCells cells;
  cells.Set(1, 1, N(5)), cells.Set(2, 1, N(7));
  cells.Set(1, 2, N(0));  // B2 empty
  EXPECT_EQ(cells.Evaluate("AVERAGEIFS(A1:A2,B1:B2,\">=0\",A1:A2,5)", 9, 9), N(5));
  EXPECT_THROW(cells.Evaluate("AVERAGEIFS(A1:A2,B1:B2,0)", 9, 9), CannotCompute);
  EXPECT_EQ(cells.Evaluate("SUMIFS(A1:A2,B1:B2,0)", 9, 9), N(5));
}

}  // namespace
}  // namespace corvatel::engine
