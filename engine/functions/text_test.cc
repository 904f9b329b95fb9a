#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// The examples of the text functions' pages; their data in column A from row 2.
TEST(TextFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells;
  const char* data[] = {"Sale Price",  "Sweden",          "Fluid Flow",      "Phoenix, AZ",
                        "     One   ", "Miriam McGovern", "Statements",      "Profit Margin",
                        "margin",      "Quarter 1, 2008", "Quarter 1, 2011", "abcdefghijk"};
  for (int i = 0; i < 12; ++i) cells.Set(i + 2, 1, T(data[i]));
  cells.Set(20, 1, T("brook trout")), cells.Set(21, 1, T("species")), cells.Set(22, 1, N(32));
  cells.Set(23, 1, T("Rainfall")), cells.Set(24, 1, N(19)), cells.Set(25, 1, B(true));
  const Case table[] = {
      {"LEFT(A2,4)", T("Sale")},
      {"LEFT(A3)", T("S")},
      {"RIGHT(A2,5)", T("Price")},
      {"RIGHT(\"Stock Number\")", T("r")},
      {"MID(A4,1,5)", T("Fluid")},
      {"MID(A4,7,20)", T("Flow")},
      {"MID(A4,20,5)", T("")},
      {"MID(A4,0,5)", E(Error::kValue)},
      {"LEFT(A2,-1)", E(Error::kValue)},
      {"LEN(A5)", N(11)},
      {"LEN(A19)", N(0)},
      {"LEN(A6)", N(11)},
      {"UPPER(\"total\")", T("TOTAL")},
      {"LOWER(\"E. E. Cummings\")", T("e. e. cummings")},
      {"LOWER(\"Apt. 2B\")", T("apt. 2b")},
      {"PROPER(\"this is a TITLE\")", T("This Is A Title")},
      {"PROPER(\"2-way street\")", T("2-Way Street")},
      {"PROPER(\"76BudGet\")", T("76Budget")},
      {"TRIM(\" First Quarter Earnings \")", T("First Quarter Earnings")},
      {"EXACT(\"word\",\"word\")", B(true)},
      {"EXACT(\"Word\",\"word\")", B(false)},
      {"EXACT(\"w ord\",\"word\")", B(false)},
      {"FIND(\"M\",A7)", N(1)},
      {"FIND(\"m\",A7)", N(6)},
      {"FIND(\"M\",A7,3)", N(8)},
      {"FIND(\"z\",A7)", E(Error::kValue)},
      {"SEARCH(\"e\",A8,6)", N(7)},
      {"SEARCH(A10,A9)", N(8)},
      {"REPLACE(A9,SEARCH(A10,A9),6,\"Amount\")", T("Profit Amount")},
      {"MID(A9,SEARCH(\" \",A9)+1,4)", T("Marg")},
      {"SUBSTITUTE(\"Sales Data\",\"Sales\",\"Cost\")", T("Cost Data")},
      {"SUBSTITUTE(A11,\"1\",\"2\",1)", T("Quarter 2, 2008")},
      {"SUBSTITUTE(A12,\"1\",\"2\",3)", T("Quarter 1, 2012")},
      {"REPLACE(A13,6,5,\"*\")", T("abcde*k")},
      {"REPLACE(\"2009\",3,2,\"10\")", T("2010")},
      {"REPLACE(\"123456\",1,3,\"@\")", T("@456")},
      {"REPT(\"*-\",3)", T("*-*-*-")},
      {"REPT(\"-\",10)", T("----------")},
      {"REPT(\"x\",0)", T("")},
      {"REPT(\"x\",-1)", E(Error::kValue)},
      {"REPT(\"ab\",20000)", E(Error::kValue)},  // beyond 32,767 characters
      {"CONCATENATE(\"Stream population for \",A20,\" \",A21,\" is \",A22,\"/mile.\")",
       T("Stream population for brook trout species is 32/mile.")},
      {"T(A23)", T("Rainfall")},
      {"T(A24)", T("")},
      {"T(A25)", T("")},
      {"VALUE(\"$1,000\")", N(1000)},
      {"VALUE(\"16:48:00\")-VALUE(\"12:00:00\")", N(0.2), 1e-12},
      {"VALUE(TRUE)", E(Error::kValue)},
      {"TEXT(1234.567,\"$#,##0.00\")", T("$1,234.57")},
      {"TEXT(0.285,\"0.0%\")", T("28.5%")},
  };
  ExpectCases(cells, table);
  // Left empty, a count may read as 0 or as left out (1): the pages do not say.
  EXPECT_THROW(cells.Evaluate("LEFT(\"abc\",)", 1, 9), CannotCompute);
}

// CONCAT's and TEXTJOIN's examples: a1..a7 and b1..b7 in C2:D8 with row 4 empty, and a table of
// cities with its row of delimiters (F2:I8).
TEST(TextFunctionsTest, ConcatAndTextJoinReadRangesCellByCell) {
  TestCells cells;
  for (int i = 1; i <= 7; ++i) {
    if (i == 3) continue;
    cells.Set(i + 1, 3, T(("a" + std::to_string(i)).c_str()));
    cells.Set(i + 1, 4, T(("b" + std::to_string(i)).c_str()));
  }
  const char* cities[5][4] = {{"Tulsa", "OK", "74133", "US"},
                              {"Seattle", "WA", "98109", "US"},
                              {"Iselin", "NJ", "08830", "US"},
                              {"Fort Lauderdale", "FL", "33309", "US"},
                              {"Tempe", "AZ", "85285", "US"}};
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 4; ++j) cells.Set(i + 2, j + 6, T(cities[i][j]));
  cells.Set(7, 6, T("end"));
  cells.Set(8, 6, T(",")), cells.Set(8, 7, T(",")), cells.Set(8, 8, T(",")),
      cells.Set(8, 9, T(";"));
  const Case table[] = {
      {"CONCAT(C2:D8)", T("a1b1a2b2a4b4a5b5a6b6a7b7")},
      {"CONCAT(\"The\",\" \",\"sun\",\" \",\"will\",\" \",\"come\",\" \",\"up\",\" \","
       "\"tomorrow.\")",
       T("The sun will come up tomorrow.")},
      {"TEXTJOIN(\", \",TRUE,C2:D8)", T("a1, b1, a2, b2, a4, b4, a5, b5, a6, b6, a7, b7")},
      {"TEXTJOIN(\", \",FALSE,C2:D8)", T("a1, b1, a2, b2, , , a4, b4, a5, b5, a6, b6, a7, b7")},
      {"TEXTJOIN(F8:I8,TRUE,F2:I7)", T("Tulsa,OK,74133,US;Seattle,WA,98109,US;Iselin,NJ,08830,US;"
                                       "Fort Lauderdale,FL,33309,US;Tempe,AZ,85285,US;end")},
      {"TEXTJOIN(\"-\",TRUE,1,\"\",2.5,TRUE)", T("1-2.5-TRUE")},
      {"CONCAT(C2,#N/A)", E(Error::kNA)},
  };
  ExpectCases(cells, table);
}

}  // namespace
}  // namespace corvatel::engine
