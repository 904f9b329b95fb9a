#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// VLOOKUP's density, viscosity and temperature table (A2:C10), MATCH's product counts (E2:F5)
// and HLOOKUP's parts table (H1:J4), from their pages.
TestCells Tables() {
  TestCells cells;
  const double density[] = {0.457, 0.525, 0.606, 0.675, 0.746, 0.835, 0.946, 1.09, 1.29};
  const double viscosity[] = {3.55, 3.25, 2.93, 2.75, 2.57, 2.38, 2.17, 1.95, 1.71};
  const double temperature[] = {500, 400, 300, 250, 200, 150, 100, 50, 0};
  for (int i = 0; i < 9; ++i) {
    cells.Set(i + 2, 1, N(density[i]));
    cells.Set(i + 2, 2, N(viscosity[i]));
    cells.Set(i + 2, 3, N(temperature[i]));
  }
  const char* products[] = {"Bananas", "Oranges", "Apples", "Pears"};
  const double counts[] = {25, 38, 40, 41};
  for (int i = 0; i < 4; ++i)
    cells.Set(i + 2, 5, T(products[i])), cells.Set(i + 2, 6, N(counts[i]));
  const char* parts[] = {"Axles", "Bearings", "Bolts"};
  const double rows[3][3] = {{4, 4, 9}, {5, 7, 10}, {6, 8, 11}};
  for (int j = 0; j < 3; ++j) {
    cells.Set(1, j + 8, T(parts[j]));
    for (int i = 0; i < 3; ++i) cells.Set(i + 2, j + 8, N(rows[i][j]));
  }
  return cells;
}

TEST(LookupFunctionsTest, ComputeMicrosoftsExamples) {
  TestCells cells = Tables();
  const Case table[] = {
      {"VLOOKUP(1,A2:C10,2)", N(2.17)},
      {"VLOOKUP(1,\"Nothing\",1)", E(Error::kValue)},  // a text is no table
      {"HLOOKUP(1,\"Nothing\",1)", E(Error::kValue)},
      {"VLOOKUP(1,A2:C10,3,TRUE)", N(100)},
      {"VLOOKUP(0.7,A2:C10,3,FALSE)", E(Error::kNA)},
      {"VLOOKUP(0.1,A2:C10,2,TRUE)", E(Error::kNA)},
      {"VLOOKUP(2,A2:C10,2,TRUE)", N(1.71)},
      {"VLOOKUP(1,A2:C10,0)", E(Error::kValue)},
      {"VLOOKUP(1,A2:C10,4)", E(Error::kRef)},
      {"VLOOKUP(\"o*\",E2:F5,2,FALSE)", N(38)},  // wildcards in an exact match
      {"MATCH(39,F2:F5,1)", N(2)},
      {"MATCH(39,F2:F5,)", E(Error::kNA)},  // an argument left empty reads as 0: exact
      {"VLOOKUP(0.7,A2:C10,3)", N(250)},
      {"VLOOKUP(0.7,A2:C10,3,)", E(Error::kNA)},
      {"MATCH(41,F2:F5,0)", N(4)},
      {"MATCH(40,F2:F5,-1)", E(Error::kNA)},  // the page's example on data not descending
      {"MATCH(\"APPLES\",E2:E5,0)", N(3)},
      {"MATCH(\"?ears\",E2:E5,0)", N(4)},
      {"MATCH(\"b\",{\"a\",\"b\",\"c\"},0)", N(2)},
      {"MATCH(\"38\",F2:F5,0)", E(Error::kNA)},  // a text never equals a number
      {"MATCH(1,A2:C10,0)", E(Error::kNA)},      // more than one row and column
      {"HLOOKUP(\"Axles\",H1:J4,2,TRUE)", N(4)},
      {"HLOOKUP(\"Bearings\",H1:J4,3,FALSE)", N(7)},
      {"HLOOKUP(\"B\",H1:J4,3,TRUE)", N(5)},
      {"HLOOKUP(\"Bolts\",H1:J4,4)", N(11)},
      {"HLOOKUP(3,{1,2,3;\"a\",\"b\",\"c\";\"d\",\"e\",\"f\"},2,TRUE)", T("c")},
  };
  ExpectCases(cells, table);
}

// LOOKUP's page: the vector form on frequencies and colors, and the array form.
TEST(LookupFunctionsTest, LookupComputesMicrosoftsExamples) {
  TestCells cells;
  const double frequency[] = {4.14, 4.19, 5.17, 5.77, 6.39};
  const char* color[] = {"red", "orange", "yellow", "green", "blue"};
  for (int i = 0; i < 5; ++i)
    cells.Set(i + 2, 1, N(frequency[i])), cells.Set(i + 2, 2, T(color[i]));
  const Case table[] = {
      {"LOOKUP(4.19,A2:A6,B2:B6)", T("orange")},
      {"LOOKUP(5.75,A2:A6,B2:B6)", T("yellow")},
      {"LOOKUP(7.66,A2:A6,B2:B6)", T("blue")},
      {"LOOKUP(0,A2:A6,B2:B6)", E(Error::kNA)},
      {"LOOKUP(1/0,A2:A6,B2:B6)", E(Error::kDiv0)},
      {"LOOKUP(6,A2:A6,{\"r\",\"o\",\"y\",\"g\",\"b\"})", T("g")},
      {"LOOKUP(5.2,A2:B6)", T("yellow")},  // the array form: the last column
      {"LOOKUP(\"C\",{\"a\",\"b\",\"c\",\"d\";1,2,3,4})", N(3)},
      {"LOOKUP(\"bump\",{\"a\",1;\"b\",2;\"c\",3})", N(2)},
  };
  ExpectCases(cells, table);
}

// Where the approximate search's result on unsorted data does not depend on how the search
// halves the list, and where it does (refused).
TEST(LookupFunctionsTest, ApproximateSearchOfUnsortedData) {
  TestCells cells;
  cells.Set(1, 1, T("kWh")), cells.Set(2, 1, N(30)), cells.Set(4, 1, N(10));
  cells.Set(5, 1, T("note")), cells.Set(6, 1, N(20));
  // Every number passes: the last one (the idiom MATCH(9.99E+307, A:A) relies on).
  EXPECT_EQ(cells.Evaluate("MATCH(9.99E+307,A:A)", 1, 5), N(6));
  EXPECT_EQ(cells.Evaluate("MATCH(\"zzz\",A:A)", 1, 5), N(5));
  EXPECT_EQ(cells.Evaluate("MATCH(5,A:A)", 1, 5), E(Error::kNA));  // none passes
  EXPECT_THROW(cells.Evaluate("MATCH(25,A:A)", 1, 5), CannotCompute);
}

// XLOOKUP's match and search modes on a list of fruits (A2:A5 with values in B2:C5), unsorted
// numbers (D2:D6 with letters in E2:E6) and sorted ones (F2:F5).
TEST(LookupFunctionsTest, XLookupMatchAndSearchModes) {
  TestCells cells;
  const char* fruits[] = {"Apple", "Banana", "Cherry", "Banana"};
  const double numbers[] = {10, 50, 30, 20, 40};
  const char* letters[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < 4; ++i) {
    cells.Set(i + 2, 1, T(fruits[i]));
    cells.Set(i + 2, 2, N(10 * (i + 1)));
    cells.Set(i + 2, 3, N(i + 1));
    cells.Set(i + 2, 6, N(i + 1));
  }
  for (int i = 0; i < 5; ++i)
    cells.Set(i + 2, 4, N(numbers[i])), cells.Set(i + 2, 5, T(letters[i]));
  cells.Set(7, 1, T("Date")), cells.Set(6, 2, N(99));
  // Kinds mixed in G2:G4, letters in H2:H4: the next smaller or larger crosses kinds.
  cells.Set(2, 7, N(2)), cells.Set(3, 7, T("ala")), cells.Set(4, 7, B(true));
  cells.Set(2, 8, T("x")), cells.Set(3, 8, T("y")), cells.Set(4, 8, T("z"));
  const Case table[] = {
      {"XLOOKUP(FALSE,G2:G4,H2:H4,,-1)", T("y")},
      {"XLOOKUP(10,G2:G4,H2:H4,,1)", T("y")},
      {"XLOOKUP(\"qwerty\",G2:G4,H2:H4,,1)", T("z")},
      {"XLOOKUP(1,G2:G4,H2:H4,,-1)", E(Error::kNA)},
      {"XLOOKUP(\"banana\",A2:A5,B2:B5)", N(20)},
      {"XLOOKUP(\"Banana\",A2:A5,B2:B5,,0,-1)", N(40)},
      {"XLOOKUP(\"Kiwi\",A2:A5,B2:B5,\"none\")", T("none")},
      {"XLOOKUP(\"Kiwi\",A2:A5,B2:B5)", E(Error::kNA)},
      {"XLOOKUP(\"B*\",A2:A5,B2:B5)", E(Error::kNA)},  // wildcards only with match_mode 2
      {"XLOOKUP(\"B*\",A2:A5,B2:B5,,2)", N(20)},
      {"XLOOKUP(35,D2:D6,E2:E6,,-1)", T("c")},
      {"XLOOKUP(35,D2:D6,E2:E6,,1)", T("e")},
      {"XLOOKUP(50,D2:D6,E2:E6,,1)", T("b")},
      {"XLOOKUP(5,D2:D6,E2:E6,,-1)", E(Error::kNA)},
      {"XLOOKUP(3,F2:F5,E2:E5,,0,2)", T("c")},
      {"XLOOKUP(2.5,F2:F5,E2:E5,,-1,2)", T("b")},
      {"SUM(XLOOKUP(\"Cherry\",A2:A5,B2:C5))", N(33)},
      {"XLOOKUP(\"Apple\",A2:A5,B2:B4)", E(Error::kValue)},
      {"XLOOKUP(,A2:A7,B2:B7)", N(99)},  // left out: the first empty cell
  };
  ExpectCases(cells, table);
  // A binary search of data not sorted its way.
  EXPECT_THROW(cells.Evaluate("XLOOKUP(35,D2:D6,E2:E6,,0,2)", 1, 9), CannotCompute);
  EXPECT_THROW(cells.Evaluate("XLOOKUP(4,F2:F5,E2:E5,,0,-2)", 1, 9), CannotCompute);
}

// XLOOKUP's binary searches as Excel's saved results show them: a sorted list with repeats
// (A1:A13 ascending 1,2,3,4,5,5,5,6,7,7,7,8,9 and C1:C13 the same descending, letters in B), a
// value of another kind than the list's (Excel's order: numbers, texts, FALSE, TRUE), modes its
// page does not list, and an empty lookup_value (D1), which finds an empty cell.
TEST(LookupFunctionsTest, XLookupBinarySearchesAsExcelSaved) {
  TestCells cells;
  const double sorted[] = {1, 2, 3, 4, 5, 5, 5, 6, 7, 7, 7, 8, 9};
  const char* letters = "abcdefghijklm";
  for (int i = 0; i < 13; ++i) {
    cells.Set(i + 1, 1, N(sorted[i]));
    cells.Set(i + 1, 2, Value::Text(std::string(1, letters[i])));
    cells.Set(i + 1, 3, N(sorted[12 - i]));
  }
  cells.Set(1, 5, N(1)), cells.Set(3, 5, N(3)), cells.Set(2, 6, T("b"));
  const Case table[] = {
      {"XLOOKUP(5,A1:A13,B1:B13,,0,2)", T("e")},  // the first of the equal ones
      {"XLOOKUP(7,A1:A13,B1:B13,,-1,2)", T("i")},
      {"XLOOKUP(7.1,A1:A13,B1:B13,,-1,2)", T("k")},
      {"XLOOKUP(7.1,A1:A13,B1:B13,,1,2)", T("l")},
      {"XLOOKUP(5,C1:C13,B1:B13,,0,-2)", T("i")},  // descending: the last of them
      {"XLOOKUP(7.1,C1:C13,B1:B13,,-1,-2)", T("c")},
      {"XLOOKUP(4.8,C1:C13,B1:B13,,1,-2)", T("i")},
      {"XLOOKUP(\"a\",A1:A13,B1:B13,,-1,2)", T("m")},  // a text is above every number
      {"XLOOKUP(TRUE,C1:C13,B1:B13,,-1,-2)", T("a")},
      {"XLOOKUP(\"a\",A1:A13,B1:B13,,1,2)", E(Error::kNA)},
      {"XLOOKUP(\"a\",A1:A13,B1:B13,,0,2)", E(Error::kNA)},
      {"XLOOKUP(12,B1:B13,A1:A13,,-1,2)", E(Error::kNA)},
      {"XLOOKUP(12,B1:B13,A1:A13,,1,2)", N(1)},
      {"XLOOKUP(\"b*\",B1:B13,A1:A13,,2,2)", E(Error::kValue)},
      {"XLOOKUP(2,A1:A13,B1:B13,,12)", E(Error::kValue)},
      {"XLOOKUP(2,A1:A13,B1:B13,,-2)", E(Error::kValue)},
      {"XLOOKUP(2,A1:A13,B1:B13,,0,3)", E(Error::kValue)},
      {"XLOOKUP(D1,E1:E3,F1:F3,\"none\")", T("b")},
  };
  ExpectCases(cells, table);
}

// ADDRESS's forms, and what Excel's saved results show where its page is silent.
TEST(LookupFunctionsTest, AddressWritesEveryForm) {
  TestCells cells;
  const Case table[] = {
      {"ADDRESS(2,3)", T("$C$2")},
      {"ADDRESS(2,3,2)", T("C$2")},
      {"ADDRESS(2,3,2,FALSE)", T("R2C[3]")},
      {"ADDRESS(2,3,1,FALSE,\"[Book1]Sheet1\")", T("'[Book1]Sheet1'!R2C3")},
      {"ADDRESS(2,3,1,FALSE,\"EXCEL SHEET\")", T("'EXCEL SHEET'!R2C3")},
      {"ADDRESS(3,5,4)", T("E3")},
      {"ADDRESS(23,45,3)", T("$AS23")},
      {"ADDRESS(23,45,4,0)", T("R[23]C[45]")},
      {"ADDRESS(23.4,34.7,2)", T("AH$23")},
      {"ADDRESS(45,56)", T("$BD$45")},
      {"ADDRESS(2,3,1,1,\"Sheet2\")", T("Sheet2!$C$2")},
      {"ADDRESS(1,1,1,1,\"A Wird One$\")", T("'A Wird One$'!$A$1")},
      {"ADDRESS(1,1,1,1,\"it's\")", T("'it''s'!$A$1")},
      {"ADDRESS(-1,3)", E(Error::kValue)},
      {"ADDRESS(0,3)", E(Error::kValue)},
      {"ADDRESS(1,16385)", E(Error::kValue)},
      {"ADDRESS(2,3,5)", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  // A sheet name that reads as a cell reference may be quoted or not.
  EXPECT_THROW(cells.Evaluate("ADDRESS(1,1,1,1,\"AB12\")", 1, 9), CannotCompute);
}

// The functions that reshape an array, read through ROWS, COLUMNS, INDEX and SUM: A1:A7 hold
// 1 to 7, B1:C2 hold 1, 2 / 3, empty.
TEST(LookupFunctionsTest, ArrayShapingFunctions) {
  TestCells cells;
  for (int i = 1; i <= 7; ++i) cells.Set(i, 1, N(i));
  cells.Set(1, 2, N(1)), cells.Set(1, 3, N(2)), cells.Set(2, 2, N(3));
  const Case table[] = {
      {"ROWS(DROP(A1:A7,2))", N(5)},
      {"INDEX(DROP(A1:A7,3.4),1)", N(4)},
      {"INDEX(DROP(A1:A7,-2),5)", N(5)},
      {"DROP(A1:A7,7)", E(Error::kValue)},
      {"DROP(A1:A7,1,1)", E(Error::kValue)},
      {"TAKE(A1:A7,0)", E(Error::kValue)},
      {"SUM(TAKE(A1:A7,-3))", N(18)},
      {"ROWS(TAKE(A1:A7,1200))", N(7)},
      {"COLUMNS(TRANSPOSE(A1:A7))", N(7)},
      {"INDEX(TRANSPOSE(B1:C2),1,2)", N(3)},
      {"INDEX(TRANSPOSE(B1:C2),2,2)", N(0)},  // an empty cell shows as 0
      {"INDEX(CHOOSECOLS(B1:C2,-1,1),1,1)", N(2)},
      {"CHOOSECOLS(B1:C2,3)", E(Error::kValue)},
      {"INDEX(CHOOSEROWS(A1:A7,7,1),1)", N(7)},
      {"INDEX(HSTACK(A1:A2,B1:C1),2,2)", E(Error::kNA)},
      {"INDEX(VSTACK({\"one\";\"two\"},B1:C1),3,2)", N(2)},
      {"ROWS(TOCOL(B1:C2))", N(4)},
      {"ROWS(TOCOL(B1:C2,1))", N(3)},
      {"INDEX(TOCOL(B1:C2,0,TRUE),2)", N(3)},
      {"COLUMNS(TOROW(A1:A7))", N(7)},
      {"INDEX(WRAPROWS(A1:A7,3),3,2)", E(Error::kNA)},
      {"INDEX(WRAPCOLS(A1:A7,3,\"x\"),3,3)", T("x")},
      {"WRAPROWS(B1:C2,2)", E(Error::kValue)},
      {"WRAPROWS(A1:A7,0)", E(Error::kNum)},
      {"INDEX(EXPAND(B1:C2,3,3,\"x\"),3,1)", T("x")},
      {"INDEX(EXPAND(B1:C2,3),3,1)", E(Error::kNA)},
      {"EXPAND(B1:C2,1)", E(Error::kValue)},
      {"SUM(FILTER(A1:A7,A1:A7>4))", N(18)},
      {"FILTER(A1:A7,A1:A7>10)", E(Error::kValue)},  // Excel's #CALC!, saved as #VALUE!
      {"FILTER(A1:A7,A1:A7>10,\"none\")", T("none")},
      {"INDEX(FILTER(B1:C2,{FALSE,TRUE}),1)", N(2)},
  };
  ExpectCases(cells, table);
}

// INDEX's fruit table (A2:B3), INDIRECT's references and values (D2:E5, the name George for
// E4), and the shape functions.
TEST(LookupFunctionsTest, ReferenceFunctionsComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(2, 1, T("Apples")), cells.Set(2, 2, T("Lemons"));
  cells.Set(3, 1, T("Bananas")), cells.Set(3, 2, T("Pears"));
  const char* refs[] = {"E2", "E3", "George", "5"};
  const double values[] = {1.333, 45, 10, 62};
  for (int i = 0; i < 4; ++i) cells.Set(i + 2, 4, T(refs[i])), cells.Set(i + 2, 5, N(values[i]));
  cells.DefineName("George", "$E$4");
  cells.NameSheet("Sheet 2");
  cells.SetOn(1, 1, 1, N(7));
  const Case table[] = {
      {"INDEX(A2:B3,2,2)", T("Pears")},
      {"INDEX(A2:B3,2,1)", T("Bananas")},
      {"INDEX(A2:B3,3,1)", E(Error::kRef)},
      {"INDEX({1,2;3,4},2,2)", N(4)},
      {"SUM(INDEX(E2:E5,0,1))", N(118.333), 1e-9},
      {"INDEX(E2:E5,2)", N(45)},
      {"SUM(E2:INDEX(E2:E5,3))", N(56.333), 1e-9},
      {"INDIRECT(D2)", N(1.333)},
      {"INDIRECT(D3)", N(45)},
      {"INDIRECT(D4)", N(10)},
      {"INDIRECT(\"E\"&D5)", N(62)},
      {"INDIRECT(\"R2C5\",FALSE)", N(1.333)},
      {"INDIRECT(\"R[-97]C[-5]\",FALSE)", N(45)},  // from J100
      {"SUM(INDIRECT(\"E2:E3\"))", N(46.333), 1e-9},
      {"SUM(INDIRECT(\"E:E\"))", N(118.333), 1e-9},
      {"INDIRECT(\"'Sheet 2'!A1\")", N(7)},
      {"INDIRECT(\"Nowhere!A1\")", E(Error::kRef)},
      {"INDIRECT(\"E2:\")", E(Error::kRef)},
      {"INDIRECT(\"E2\",FALSE)", E(Error::kRef)},
      {"OFFSET(E2,1,0)", N(45)},
      {"SUM(OFFSET(D2,1,1,2,1))", N(55)},
      {"OFFSET(E2,-2,0)", E(Error::kRef)},
      {"ROW(C10)", N(10)},
      {"ROW()", N(100)},
      {"COLUMN(D10)", N(4)},
      {"ROWS(C1:E4)", N(4)},
      {"COLUMNS(C1:E4)", N(3)},
      {"ROWS({1,2,3;4,5,6})", N(2)},
      {"COLUMNS({1,2,3;4,5,6})", N(3)},
  };
  ExpectCases(cells, table);
  EXPECT_THROW(cells.Evaluate("INDIRECT(\"[Book2]Sheet1!A1\")", 1, 1), CannotCompute);
  EXPECT_TRUE(FindFunction("INDIRECT")->is_volatile);
}

// AREAS counts a reference's areas; HYPERLINK's value is what its cell shows.
TEST(LookupFunctionsTest, AreasAndHyperlinkComputeMicrosoftsExamples) {
  TestCells cells;
  cells.Set(1, 26, T("http://example.microsoft.com/report"));
  cells.Set(2, 26, N(12));
  const Case table[] = {
      {"AREAS(B2:D4)", N(1)},
      {"AREAS((B2:D4,E5,F6:I9))", N(3)},
      {"AREAS(B2:D4 B2)", N(1)},
      {"AREAS((B2,B2))", N(2)},
      {"AREAS(B2:D4 E5)", E(Error::kNull)},
      {"HYPERLINK(\"http://example.microsoft.com/report/budget report.xlsx\", \"Click for "
       "report\")",
       T("Click for report")},
      {"HYPERLINK(\"#Sheet2!A1\")", T("#Sheet2!A1")},
      {"HYPERLINK($Z$1)", T("http://example.microsoft.com/report")},
      {"HYPERLINK($Z$1,$Z$2)", N(12)},
      {"HYPERLINK(\"#A1\",1/0)", E(Error::kDiv0)},
      {"HYPERLINK(1/0,\"x\")", E(Error::kDiv0)},
  };
  ExpectCases(cells, table);
  for (const char* formula : {"HYPERLINK(5)", "HYPERLINK(\"#A1\",$Y$1)", "AREAS(5)"}) {
    SCOPED_TRACE(formula);
    EXPECT_THROW(cells.Evaluate(formula, 1, 1), CannotCompute);
  }
}

}  // namespace
}  // namespace corvatel::engine
