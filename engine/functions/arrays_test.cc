#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "engine/eval/coercion.h"
#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// An array formula's values row by row, joined by ",": errors as Excel shows them, numbers in
// General format.
std::string Joined(TestCells& cells, std::string_view formula) {
  Result r = cells.EvaluateArray(formula, 100, 10);
  Array a = r.is_array() ? r.array() : Array{1, 1, {r.value()}};
  std::string out;
  for (const Value& v : a.values) {
    if (!out.empty()) out += ",";
    out += v.is_error() ? std::string(ErrorText(v.error())) : ToText(v);
  }
  return out;
}

// A1:A9 a column of every kind: numbers, texts that differ only in case, errors out of their
// order and an empty cell (A5); B1:B9 keys for SORTBY and SORT by a second column.
TestCells Mixed() {
  TestCells cells;
  const Value a[] = {N(5),  T("Hola"), E(Error::kNA), T("HOLA"), Value(),
                     N(-2), E(Error::kDiv0), T("2"),  T("abc")};
  const Value b[] = {T("d"), T("b"), T("a"), T("c"), T("e"), T("b"), N(12), T("f"), T("g")};
  for (int i = 0; i < 9; ++i) cells.Set(i + 1, 1, a[i]), cells.Set(i + 1, 2, b[i]);
  const char* names[] = {"Marie", "Random", "Elisa", "marie", "Random"};
  for (int i = 0; i < 5; ++i) cells.Set(i + 1, 4, T(names[i]));
  return cells;
}

// Excel's order as its saved results show it: numbers, texts (without regard to case, equal ones
// in their order), errors by their code, each reversed when descending; empty cells last (0)
// either way.
TEST(ArrayFunctionsTest, SortInExcelsOrder) {
  TestCells cells = Mixed();
  const Case table[] = {
      {"TEXTJOIN(\",\",FALSE,SORT({3,1,2;30,10,20},1,1,TRUE))", T("1,2,3,10,20,30")},
      {"TEXTJOIN(\",\",FALSE,SORT({2,\"b\";1,\"a\";2,\"a\"},{1,2}))", T("1,a,2,a,2,b")},
      {"TEXTJOIN(\",\",FALSE,SORT({TRUE;\"x\";FALSE;1}))", T("1,x,FALSE,TRUE")},
      {"MATCH(20,SORT({30;10;20}),1)", N(2)},
      {"SORT(A1:A9,3)", E(Error::kValue)},
      {"SORT(A1:A9,1,0)", E(Error::kValue)},
      {"SORTBY(A1:A9,B1:B8)", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  const std::pair<const char*, const char*> arrays[] = {
      {"SORT(A1:A9)", "-2,5,2,abc,Hola,HOLA,#DIV/0!,#N/A,0"},
      {"SORT(A1:A9,1,-1)", "#N/A,#DIV/0!,Hola,HOLA,abc,2,5,-2,0"},
      {"SORT(A1:B9,2)", "#DIV/0!,12,#N/A,a,Hola,b,-2,b,HOLA,c,5,d,0,e,2,f,abc,g"},
      {"SORTBY(A1:A9,B1:B9,-1)", "abc,2,0,5,HOLA,Hola,-2,#N/A,#DIV/0!"},
  };
  for (const auto& [formula, expected] : arrays) EXPECT_EQ(Joined(cells, formula), expected) << formula;
  EXPECT_THROW(cells.Evaluate("SORT({TRUE;#N/A})", 100, 10), CannotCompute);
}

TEST(ArrayFunctionsTest, UniqueComparesTextsWithoutRegardToCase) {
  TestCells cells = Mixed();
  const Case table[] = {
      {"TEXTJOIN(\",\",FALSE,UNIQUE(D1:D6))", T("Marie,Random,Elisa,0")},
      {"TEXTJOIN(\",\",FALSE,UNIQUE(D1:D6,,TRUE))", T("Elisa,0")},
      {"TEXTJOIN(\",\",FALSE,UNIQUE({1,2,1;1,2,1},TRUE))", T("1,2,1,2")},
      {"TEXTJOIN(\",\",FALSE,UNIQUE({1;2;2;3},FALSE,TRUE))", T("1,3")},
      {"UNIQUE({1;1},,TRUE)", E(Error::kValue)},
      {"LOOKUP(2,UNIQUE({1;2;2;3}))", N(2)},
  };
  ExpectCases(cells, table);
}

// XMATCH searches as XLOOKUP does, and gives the position.
TEST(ArrayFunctionsTest, XMatchFindsPositions) {
  TestCells cells = Mixed();
  const Case table[] = {
      {"XMATCH(\"banana\",{\"apple\",\"banana\",\"cherry\"})", N(2)},
      {"XMATCH(\"ban*\",{\"apple\",\"banana\",\"cherry\"},2)", N(2)},
      {"XMATCH(\"hola\",A1:A9,0,-1)", N(4)},
      {"XMATCH(35,{10,20,30,40,50},1)", N(4)},
      {"XMATCH(35,{10,20,30,40,50},-1)", N(3)},
      {"XMATCH(20,{10,20,20,30},0,-1)", N(3)},
      {"XMATCH(25,{10,20,30,40,50},1,2)", N(3)},
      {"XMATCH(25,{50,40,30,20,10},-1,-2)", N(4)},
      {"XMATCH(99,{10,20,30})", E(Error::kNA)},
      {"XMATCH(2,{1,2;3,4})", E(Error::kValue)},
      {"XMATCH(2,{1,2},4)", E(Error::kValue)},
  };
  ExpectCases(cells, table);
}

// A1#: the range the array formula whose first cell is A1 filled.
TEST(ArrayFunctionsTest, SpillReferenceIsTheArrayFormulasRange) {
  TestCells cells;
  for (int i = 1; i <= 3; ++i) cells.Set(i, 3, N(10 * i));
  cells.FillArray(cells::RangeAddress{1, 3, 3, 3});  // C1:C3
  cells.Set(1, 5, N(7));
  cells.Set(2, 6, N(1)), cells.Set(3, 6, N(2)), cells.Set(5, 7, T("x"));
  const Case table[] = {
      {"SUM(ANCHORARRAY(C1))", N(60)},
      {"ROWS(ANCHORARRAY(C1))", N(3)},
      {"ROW(ANCHORARRAY(C1))", N(1)},
      {"SUM(ANCHORARRAY(OFFSET(A1,0,2)))", N(60)},
      {"SUM(OFFSET(ANCHORARRAY(C1),1,0,2))", N(50)},
      {"SUM(ANCHORARRAY(C2))", E(Error::kRef)},
      {"SUM(ANCHORARRAY(E1))", E(Error::kRef)},
      {"SINGLE(C1:C3)", N(20)},  // the cell on the formula's row
      {"SINGLE({4,5})", N(4)},
      {"SINGLE(C5:D5)", E(Error::kValue)},
      // TRIMRANGE: F2:G5 is what E1:H9 holds.
      {"ROWS(TRIMRANGE(E2:H9))", N(4)},
      {"COLUMNS(TRIMRANGE(E2:H9))", N(2)},
      {"ROW(TRIMRANGE(E2:H9))", N(2)},
      {"ROWS(TRIMRANGE(E2:H9,0))", N(8)},
      {"ROWS(TRIMRANGE(F:F))", N(2)},
      {"COLUMNS(TRIMRANGE(E2:H9,3,1))", N(3)},
  };
  ExpectCases(cells, table, 2, 10);
}

}  // namespace
}  // namespace corvatel::engine
