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

// What Excel computes for the character codes, the delimiter functions and the value texts.
TEST(TextFunctionsTest, ComputeCodesPiecesAndValueTexts) {
  TestCells cells;
  cells.Set(1, 1, T("123 the 456 the 891")), cells.Set(2, 1, N(1)), cells.Set(3, 1, E(Error::kDiv0));
  cells.Set(4, 1, T("x")), cells.Set(5, 1, T("A")), cells.Set(6, 1, T("b"));
  const Case table[] = {
      {"CHAR(65)", T("A")},
      {"CHAR(128)", T("\u20ac")},
      {"CHAR(150)", T("\u2013")},
      {"CHAR(129)", T("\u0081")},  // undefined in Windows-1252: the control character
      {"CHAR(255)", T("\u00ff")},
      {"CHAR(256)", E(Error::kValue)},
      {"CHAR(0)", E(Error::kValue)},
      {"CODE(\"\u20ac\")", N(128)},
      {"CODE(\"Alphabet\")", N(65)},
      {"CODE(\"\")", E(Error::kValue)},
      {"UNICHAR(66)", T("B")},
      {"UNICHAR(0)", E(Error::kValue)},
      {"UNICODE(\"\u306e\")", N(12398)},
      {"UNICODE(TRUE)", N(84)},
      {"UNICODE(\"\")", E(Error::kValue)},
      {"CLEAN(CHAR(9)&\"Monthly report\"&CHAR(10))", T("Monthly report")},
      {"TEXTAFTER(A1,\"the\")", T(" 456 the 891")},
      {"TEXTBEFORE(A1,\"the\",2)", T("123 the 456 ")},
      {"TEXTAFTER(A1,\"the\",-1)", T(" 891")},
      {"TEXTAFTER(A1,\"the\",-1.2)", T(" 456 the 891")},  // instance_num rounded down
      {"TEXTBEFORE(A1,\"THE\",1,1)", T("123 ")},
      {"TEXTBEFORE(A1,\"THE\")", E(Error::kNA)},
      {"TEXTBEFORE(A1,\"the\",3,0,1)", T("123 the 456 the 891")},
      {"TEXTAFTER(A1,\"the\",3,0,0,\"none\")", T("none")},
      {"TEXTAFTER(A1,\"the\",3,0,0,A9)", T("")},
      {"TEXTAFTER(A1,\"the\",0)", E(Error::kValue)},
      {"TEXTAFTER(A1,\"the\",1,0,2)", E(Error::kValue)},
      {"TEXTAFTER(A1,{\"4\",\"8\"},2)", T("91")},
      {"TEXTAFTER(\"del\",\"deli\")", E(Error::kNA)},
      {"TEXTAFTER(\"del\",\"deli\",1)", E(Error::kValue)},
      {"TEXTBEFORE(\"abc\",\"\")", T("")},
      {"TEXTAFTER(\"abc\",\"\")", T("abc")},
      {"VALUETOTEXT(A2)", T("1")},
      {"VALUETOTEXT(A3)", T("#DIV/0!")},
      {"VALUETOTEXT(A4,1)", T("\"x\"")},
      {"VALUETOTEXT(0.000000007123456)", T("0.000000007123456")},
      {"VALUETOTEXT(A9)", T("")},
      {"VALUETOTEXT(1,2)", E(Error::kValue)},
      {"ARRAYTOTEXT(A2:A4)", T("1, #DIV/0!, x")},
      {"ARRAYTOTEXT(A2:A4,1)", T("{1;#DIV/0!;\"x\"}")},
      {"ARRAYTOTEXT({1,TRUE;\"a\",2},1)", T("{1,TRUE;\"a\",2}")},
      {"DOLLAR(1234.567)", T("$1,234.57")},
      {"DOLLAR(1234.567,-2)", T("$1,200")},
      {"DOLLAR(-1234.567,-2)", T("($1,200)")},
      {"DOLLAR(-0.123,4)", T("($0.1230)")},
      {"FIXED(1234.567,1)", T("1,234.6")},
      {"FIXED(1234.567,-1)", T("1,230")},
      {"FIXED(-1234.567,-1,TRUE)", T("-1230")},
      {"FIXED(44.332)", T("44.33")},
      {"NUMBERVALUE(\"2.500,27\",\",\",\".\")", N(2500.27)},
      {"NUMBERVALUE(\"3.5%\",\".\",\",\")", N(0.035)},
      {"NUMBERVALUE(\" 1 2 \")", N(12)},
      {"NUMBERVALUE(\"\")", N(0)},
      {"NUMBERVALUE(\"1,2.3\",\".\",\",\")", N(12.3)},
      {"NUMBERVALUE(\"1.2,3\",\".\",\",\")", E(Error::kValue)},
      {"T(A3)", E(Error::kDiv0)},
      {"T(A4:A6)", T("x")},  // a range's top-left cell, wherever the formula stands
      {"UPPER(\"total\")", T("TOTAL")},
  };
  ExpectCases(cells, table);
  // Locale-dependent readings are refused.
  EXPECT_THROW(cells.Evaluate("VALUE(\"2/3/2023\")", 1, 9), CannotCompute);
  EXPECT_THROW(cells.Evaluate("\"10-12-1999\"+0", 1, 9), CannotCompute);
  EXPECT_THROW(cells.Evaluate("NUMBERVALUE(\"1.5\")", 1, 9), CannotCompute);
  EXPECT_EQ(cells.Evaluate("VALUE(\"1/31/2020\")", 1, 9), N(43861));
  EXPECT_EQ(cells.Evaluate("VALUE(\"3/3/2023\")", 1, 9), N(44988));
}

// TEXTSPLIT's array: rows cut first, then columns, padded with #N/A or pad_with.
TEST(TextFunctionsTest, TextSplitGivesAnArray) {
  TestCells cells;
  struct SplitCase {
    const char* formula;
    Array expected;
  };
  const SplitCase table[] = {
      {"TEXTSPLIT(\"1,2;3\",\",\",\";\")",
       Array{2, 2, {T("1"), T("2"), T("3"), E(Error::kNA)}}},
      {"TEXTSPLIT(\"1,2;3\",\",\",\";\",FALSE,0,\"-\")", Array{2, 2, {T("1"), T("2"), T("3"), T("-")}}},
      {"TEXTSPLIT(\"1,,2\",\",\")", Array{1, 3, {T("1"), T(""), T("2")}}},
      {"TEXTSPLIT(\"1,,2\",\",\",,TRUE)", Array{1, 2, {T("1"), T("2")}}},
      {"TEXTSPLIT(\"1,2.3-4\",{\",\",\".\",\"-\"})", Array{1, 4, {T("1"), T("2"), T("3"), T("4")}}},
      {"TEXTSPLIT(\"1,2.3-4\",,{\",\",\".\"})", Array{3, 1, {T("1"), T("2"), T("3-4")}}},
      {"TEXTSPLIT(\"aXbxc\",\"x\",,,1)", Array{1, 3, {T("a"), T("b"), T("c")}}},
  };
  for (const SplitCase& c : table) {
    Result r = cells.EvaluateArray(c.formula, 1, 9);
    ASSERT_TRUE(r.is_array()) << c.formula;
    EXPECT_EQ(r.array(), c.expected) << c.formula;
  }
  EXPECT_EQ(cells.Evaluate("TEXTSPLIT(\"Hello\",\"\")", 1, 9), E(Error::kValue));
  EXPECT_EQ(cells.Evaluate("TEXTSPLIT(\"Hello\",)", 1, 9), E(Error::kValue));
}

// ASC's, DBCS's and BAHTTEXT's examples, and their arguments read as texts and numbers.
TEST(TextFunctionsTest, WidthsAndThaiNumbers) {
  TestCells cells;
  cells.Set(1, 1, N(1234));
  const Case table[] = {
      {"ASC(\"ＥＸＣＥＬ\")", T("EXCEL")},
      {"ASC(\"ｴｸｾﾙ\")", T("ｴｸｾﾙ")},
      {"ASC(\"エクセル\")", T("ｴｸｾﾙ")},
      {"DBCS(\"EXCEL\")", T("ＥＸＣＥＬ")},
      {"JIS(\"ｴｸｾﾙ\")", T("エクセル")},
      {"DBCS(12)", T("１２")},
      {"ASC(1/0)", E(Error::kDiv0)},
      {"BAHTTEXT(A1)", T("หนึ่งพันสองร้อยสามสิบสี่บาทถ้วน")},
      {"BAHTTEXT(\"0.5\")", T("ห้าสิบสตางค์")},
      {"BAHTTEXT(\"x\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  for (const char* formula : {"BAHTTEXT(101)", "DBCS(\"C:\\\")"}) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 1, 9), CannotCompute);
  }
}

}  // namespace
}  // namespace corvatel::engine
