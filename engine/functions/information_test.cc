/*
 * Checks the information functions by evaluating formula texts against a small in-memory sheet and
 * comparing each result with an expected value. The cells cover a number, an error, a text, a
 * boolean and an unset cell, while a subclass of the test cells supplies formula texts and the
 * sheet count. Formulas the engine refuses are checked separately, since they throw instead of
 * giving a value.
 */
#include <gtest/gtest.h>

#include "engine/functions/function_cases_for_tests.h"

namespace corvatel::engine {
namespace {

using namespace cases;

// A sheet whose formula texts are known, for FORMULATEXT and ISFORMULA.
class FormulaCells : public TestCells {
 public:
  // Only A2 has a formula, whatever the sheet.
  std::optional<std::string> FormulaText(int, int row, int column) override {
    if (row == 2 && column == 1) return "=1/0";
    return std::nullopt;
  }
  int SheetCount() override { return 3; }
};

TEST(InformationFunctionsTest, ComputeWhatTheFileAnswers) {
  FormulaCells cells;
  // The cases expect this name to be sheet 2, after the sheet the formulas are on.
  cells.NameSheet("Rates");
  // A9 is left unset on purpose of the cases that need an empty cell.
  cells.Set(1, 1, N(3.4)), cells.Set(2, 1, E(Error::kDiv0)), cells.Set(3, 1, T("x"));
  cells.Set(4, 1, B(true));
  const Case table[] = {
      {"ISNONTEXT(A1)", B(true)},
      {"ISNONTEXT(A3)", B(false)},
      {"ISNONTEXT(A9)", B(true)},
      {"ISREF(A1:A3)", B(true)},
      {"ISREF(1+2)", B(false)},
      {"ISREF(OFFSET(A1,6,5))", B(true)},
      {"ISFORMULA(A2)", B(true)},
      {"ISFORMULA(A1)", B(false)},
      {"FORMULATEXT(A2)", T("=1/0")},
      {"FORMULATEXT(A1)", E(Error::kNA)},
      {"TYPE(A1)", N(1)},
      {"TYPE(A9)", N(1)},
      {"TYPE(A3)", N(2)},
      {"TYPE(A4)", N(4)},
      {"TYPE(A2)", N(16)},
      {"TYPE({1,2})", N(64)},
      {"ERROR.TYPE(A2)", N(2)},
      {"ERROR.TYPE(#N/A)", N(7)},
      {"ERROR.TYPE(A1)", E(Error::kNA)},
      {"SHEET()", N(1)},
      {"SHEET(\"Rates\")", N(2)},
      {"SHEET(\"Nowhere\")", E(Error::kNA)},
      {"SHEET(0)", E(Error::kNA)},
      {"SHEET(1/0)", E(Error::kDiv0)},
      {"SHEETS()", N(3)},
      {"SHEETS(A1:B2)", N(1)},
      {"CELL(\"address\",A2:A4)", T("$A$2")},
      {"CELL(\"col\",C8:E8)", N(3)},
      {"CELL(\"row\",A11:A21)", N(11)},
      {"CELL(\"contents\",A1:A2)", N(3.4)},
      {"CELL(\"contents\",A2)", E(Error::kDiv0)},
      {"CELL(\"type\",A9)", T("b")},
      {"CELL(\"TYPE\",A3)", T("l")},
      {"CELL(\"type\",A4)", T("v")},
      {"CELL(\"hello\",A1)", E(Error::kValue)},
      {"CELL(TRUE,A1)", E(Error::kValue)},
      {"CELL(\"\")", E(Error::kValue)},
  };
  ExpectCases(cells, table);
  // What the file does not record.
  EXPECT_THROW(cells.Evaluate("CELL(\"filename\",A1)", 1, 9), CannotCompute);
  // "row" is a name CELL can answer, so this reaches the later check for a reference, unlike
  // "filename" above.
  EXPECT_THROW(cells.Evaluate("CELL(\"row\")", 1, 9), CannotCompute);
}

}  // namespace
}  // namespace corvatel::engine
