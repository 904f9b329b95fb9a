#include "check/formula_references.h"

#include <gtest/gtest.h>

namespace corvatel {
namespace {

std::vector<std::string> Refs(const std::string& formula, int rows = 0, int columns = 0) {
  std::vector<std::string> texts;
  for (const cells::SheetRange& r : ReferencesOf(formula, "Here", rows, columns))
    texts.push_back(r.sheet + "!" + r.range.ToA1());
  return texts;
}

TEST(FormulaReferencesTest, ReferencesAreReadAsExcelWritesThem) {
  struct Case {
    const char* formula;
    std::vector<std::string> expected;
    int rows = 0, columns = 0;  // a shared formula's copy, that far from its first cell
  };
  const Case cases[] = {
      {"SUM(F105:F116)+$B$5*Rates_Hours!$G$3:$AD$1000",
       {"Here!F105:F116", "Here!B5", "Rates_Hours!G3:AD1000"}},
      {"'my sheet''s'!A1+\"B2 in a text\"&C:D+3:4",
       {"my sheet's!A1", "Here!C1:D1048576", "Here!A3:XFD4"}},
      {"LOG10(A1)+TRUE+Rate1+[1]Other!A1+Table1[Col]+'[Book.xlsx]S'!B2+1.5E+3", {"Here!A1"}},
      {"A1+$A1+A$1+$A$1+B:B+$C:$C",
       {"Here!B3", "Here!A3", "Here!B1", "Here!A1", "Here!C1:C1048576", "Here!C1:C1048576"},
       2,
       1},
      // Error values are not sheet names; a reference to a deleted sheet is not followed.
      {"IF(A1<0,#NUM!,B1)", {"Here!A1", "Here!B1"}},
      {"IFERROR(#DIV/0!+C1,#VALUE!)&#NULL!&D1&#N/A&E1&#NAME?&F1",
       {"Here!C1", "Here!D1", "Here!E1", "Here!F1"}},
      // Read as the engine reads formulas: one it refuses has no references to follow.
      {"A1&#GETTING_DATA&G1", {}},
      {"SUM(A1:B2 C2)+Other:Third!A1+OFFSET(A1,1,1):D4",
       {"Here!A1:B2", "Here!C2", "Here!A1", "Here!D4"}},
      {"#REF!A1+#REF!B2:C3+Other!#REF!+D4+#REF!", {"Here!D4"}},
      // Unquoted sheet names in letters beyond ASCII.
      {"Übersicht!A1+Données!B2:C3*'Données 2'!D4",
       {"Übersicht!A1", "Données!B2:C3", "Données 2!D4"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Refs(c.formula, c.rows, c.columns), c.expected) << c.formula;
}

TEST(FormulaReferencesTest, TheGraphFollowsFormulasAcrossSheetsBothWays) {
  // B1 <- A1 <- Other!C3; D9 stands alone; E1 <- B1. A sheet's name finds it in any case.
  std::vector<FormulaGraph::Cell> cells = {
      {"Here", 1, 2, ReferencesOf("A1*2", "Here")},
      {"Here", 1, 1, ReferencesOf("OTHER!C1:C5+1", "Here")},
      {"Other", 3, 3, {}},
      {"Here", 9, 4, {}},
      {"Here", 1, 5, ReferencesOf("B1", "Here")},
  };
  FormulaGraph graph(cells);
  EXPECT_EQ(graph.Feeding({{"Here", cells::RangeAddress::Parse("B1")}}),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(graph.FedBy({false, false, true, false, false}),
            (std::vector<bool>{true, true, true, false, true}));
}

}  // namespace
}  // namespace corvatel
