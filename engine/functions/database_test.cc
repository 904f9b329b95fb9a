#include <gtest/gtest.h>

#include <cmath>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

void Row(TestCells& cells, int row, int column, std::initializer_list<Value> values) {
  for (const Value& v : values) {
    if (!v.is_empty()) cells.Set(row, column, v);
    ++column;
  }
}

// The example of the DSUM and DAVERAGE pages: criteria in A1:F3 (two labels Height, which
// both name the Height column), the database in A4:E10.
TEST(DatabaseFunctionsTest, ComputeMicrosoftsExample) {
  TestCells cells;
  Row(cells, 1, 1, {T("Tree"), T("Height"), T("Age"), T("Yield"), T("Profit"), T("Height")});
  Row(cells, 2, 1, {T("=Apple"), T(">10"), Value(), Value(), Value(), T("<16")});
  Row(cells, 3, 1, {T("=Pear")});
  Row(cells, 4, 1, {T("Tree"), T("Height"), T("Age"), T("Yield"), T("Profit")});
  Row(cells, 5, 1, {T("Apple"), N(18), N(20), N(14), N(105)});
  Row(cells, 6, 1, {T("Pear"), N(12), N(12), N(10), N(96)});
  Row(cells, 7, 1, {T("Cherry"), N(13), N(14), N(9), N(105)});
  Row(cells, 8, 1, {T("Apple"), N(14), N(15), N(10), N(75)});
  Row(cells, 9, 1, {T("Pear"), N(9), N(8), N(8), N(76.8)});
  Row(cells, 10, 1, {T("Apple"), N(8), N(9), N(6), N(45)});
  const Case table[] = {
      {"DSUM(A4:E10,\"Profit\",A1:A2)", N(225)},
      {"DSUM(A4:E10,\"Profit\",A1:F3)", N(247.8), 1e-9},
      {"DAVERAGE(A4:E10,\"Yield\",A1:B2)", N(12)},
      {"DAVERAGE(A4:E10,3,A4:E10)", N(13)},
      {"DAVERAGE(A4:E10,\"Yield\",F1:F2)", N(8.6), 1e-12},
      {"DAVERAGE(A4:E10,D4,A1:A2)", N(10)},  // the field as a cell holding its label
      {"DMAX(A4:E10,\"Profit\",A1:A3)", N(105)},
      {"DMIN(A4:E10,\"Profit\",A1:A3)", N(45)},
      {"DCOUNT(A4:E10,\"Age\",B1:B2)", N(4)},
      {"DGET(A4:E10,\"Yield\",A1:B2)", E(Error::kNum)},
      {"DPRODUCT(A4:E10,\"Yield\",A1:B2)", N(140)},
      {"DVAR(A4:E10,\"Yield\",A1:A2)", N(16)},
      {"DVARP(A4:E10,\"Yield\",A1:A2)", N(32.0 / 3), 1e-12},
      {"DSTDEV(A4:E10,\"Yield\",A1:A2)", N(4)},
      {"DSTDEVP(A4:E10,\"Yield\",A1:A2)", N(std::sqrt(32.0 / 3)), 1e-12},
  };
  ExpectCases(cells, table);
}

// What Excel's saved results show of the field, the labels and the criteria cells.
TEST(DatabaseFunctionsTest, ReadFieldsLabelsAndCriteriaAsExcelDoes) {
  TestCells cells;
  // The database A1:E5: labels Region, Name, Revenue, 1 and TRUE.
  Row(cells, 1, 1, {T("Region"), T("Name"), T("Revenue"), N(1), B(true)});
  Row(cells, 2, 1, {T("East"), T("Berlin"), N(100), T("b"), T("a")});
  Row(cells, 3, 1, {T("West"), T("Berlino"), N(200), T("BB"), T("b")});
  Row(cells, 4, 1, {T("East"), T(" Berlin"), N(300), T("balpha"), E(Error::kNA)});
  Row(cells, 5, 1, {T("East"), T("Caracas"), T("x"), Value(), N(5)});
  // Criteria from G1 on, each on its own columns.
  Row(cells, 1, 7, {T("Name"), T("Name"), N(1), T("true"), T("Rgn"), T("Rgn")});
  Row(cells, 2, 7, {T("Berlin"), T("=Berlin"), T("b"), T("<>a"), T("East")});
  Row(cells, 1, 13, {T("Region"), T("revenue")});
  Row(cells, 2, 13, {T("East"), T(">150")});
  Row(cells, 3, 13, {T("West")});
  Row(cells, 1, 16, {T("Region"), T("Region")});
  Row(cells, 2, 16, {T("East"), Value()});
  Row(cells, 3, 16, {Value(), T("West")});
  const Case table[] = {
      // A text without an operator meets the texts that begin with it; "=" the text alone.
      {"DCOUNT(A1:E5,\"Revenue\",G1:G2)", N(2)},
      {"DGET(A1:E5,\"Revenue\",H1:H2)", N(100)},
      // Labels by their text: 1 names the column labelled 1, "true" the one labelled TRUE.
      {"DSUM(A1:E5,\"Revenue\",I1:I2)", N(600)},
      {"DCOUNTA(A1:E5,3,J1:J2)", N(3)},
      {"DCOUNT(A1:E5,3,J1:J2)", N(2)},
      {"DCOUNTA(A1:E5,\"true\",A1:A5)", N(4)},  // the error is counted
      {"DCOUNT(A1:E5,\"1\",L1:L2)", N(0)},
      // A text under a label that is no column meets nothing; an empty row meets every record.
      {"DCOUNT(A1:E5,\"Revenue\",K1:K2)", N(0)},
      {"DGET(A1:E5,\"Revenue\",K1:K2)", E(Error::kValue)},
      {"DCOUNT(A1:E5,\"Revenue\",L1:L2)", N(3)},
      {"DCOUNTA(A1:E5,\"Revenue\",L1:L2)", N(4)},
      // Cells of a row all met, rows one or another; an empty cell sets nothing.
      {"DSUM(A1:E5,\"Revenue\",M1:N3)", N(500)},
      {"DSUM(A1:E5,\"Revenue\",P1:Q3)", N(600)},
      {"DCOUNT(A1:E5,,M1:N3)", N(2)},  // the field left empty: the records
      // The field: a label without regard to case, or a number truncated (TRUE is 1).
      {"DSUM(A1:E5,\"REVENUE\",M1:M2)", N(400)},
      {"DSUM(A1:E5,3.9,M1:M2)", N(400)},
      {"DCOUNTA(A1:E5,TRUE,M1:M2)", N(3)},
      {"DSUM(A1:E5,0,M1:M2)", E(Error::kValue)},
      {"DSUM(A1:E5,6,M1:M2)", E(Error::kValue)},
      {"DSUM(A1:E5,\"Rgn\",M1:M2)", E(Error::kValue)},
      {"DSUM(A1:E5,C1:D1,M1:M2)", E(Error::kValue)},
      {"DSUM(A1:E5,#N/A,M1:M2)", E(Error::kNA)},
      // A database of its labels alone; nothing selected.
      {"DSUM(A1:E1,\"Revenue\",M1:M2)", E(Error::kValue)},
      {"DMIN(A1:E5,\"Revenue\",K1:K2)", N(0)},
      {"DMAX(A1:E5,\"Revenue\",K1:K2)", N(0)},
      {"DPRODUCT(A1:E5,\"Revenue\",K1:K2)", N(0)},
      {"DAVERAGE(A1:E5,\"Revenue\",K1:K2)", E(Error::kDiv0)},
      {"DVAR(A1:E5,\"Revenue\",K1:K2)", E(Error::kDiv0)},
      {"DVARP(A1:E5,\"Revenue\",K1:K2)", E(Error::kDiv0)},
  };
  ExpectCases(cells, table);
}

// What the pages and the saved results leave open is refused: a value other than a text
// under a label that is no column (a computed criterion, which Excel computes for each record),
// an error among the criteria, an error in the field of a selected record, a criteria range of
// labels alone.
TEST(DatabaseFunctionsTest, RefuseWhatExcelsPagesLeaveOpen) {
  TestCells cells;
  Row(cells, 1, 1, {T("Region"), T("Revenue"), T("Above")});
  Row(cells, 2, 1, {T("East"), N(100), B(true)});
  Row(cells, 3, 1, {T("West"), E(Error::kNA)});
  Row(cells, 1, 5, {T("Above"), T("Region"), T("Region"), T("Region"), E(Error::kNA)});
  Row(cells, 2, 5, {B(true), E(Error::kNA), T("West"), E(Error::kNA), T("East")});
  // An error among the criteria: a row that sets nothing meets every record all the same; an
  // error as a label names no column.
  EXPECT_EQ(cells.Evaluate("DCOUNTA(A1:B3,\"Region\",H1:H3)", 9, 9), N(2));
  EXPECT_EQ(cells.Evaluate("DGET(A1:B3,\"Revenue\",I1:I2)", 9, 9), E(Error::kValue));
  EXPECT_EQ(cells.Evaluate("DSUM(A1:B3,\"Revenue\",I1:I2)", 9, 9), N(0));
  for (const char* formula : {"DSUM(A1:B3,\"Revenue\",E1:E2)", "DSUM(A1:B3,\"Revenue\",F1:F2)",
                              "DSUM(A1:B3,\"Revenue\",G1:G2)", "DCOUNTA(A1:B3,\"Region\",H1:H2)",
                              "DSUM(A1:B3,\"Revenue\",F1:F1)"}) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 9, 9), CannotCompute);
  }
}

}  // namespace
}  // namespace corvatel::engine
