#include "check/formula_references.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace corvatel {
namespace {

std::vector<std::string> Refs(const std::string& formula, int rows = 0, int columns = 0) {
  std::vector<std::string> texts;
  for (const SheetReference& r : ReferencesOf(formula, "Here", rows, columns))
    texts.push_back(r.sheet + "!" + r.range.ToA1());
  return texts;
}

TEST(FormulaReferencesTest, ReferencesAreReadAsExcelWritesThem) {
  using ::testing::ElementsAre;
  EXPECT_THAT(Refs("SUM(F105:F116)+$B$5*Rates_Hours!$G$3:$AD$1000"),
              ElementsAre("Here!F105:F116", "Here!B5", "Rates_Hours!G3:AD1000"));
  EXPECT_THAT(Refs("'my sheet''s'!A1+\"B2 in a text\"&C:D+3:4"),
              ElementsAre("my sheet's!A1", "Here!C1:D1048576", "Here!A3:XFD4"));
  EXPECT_THAT(Refs("LOG10(A1)+TRUE+Rate1+[1]Other!A1+Table1[Col]+'[Book.xlsx]S'!B2+1.5E+3"),
              ElementsAre("Here!A1"));
  // A shared formula's copy two rows down and one column right: relative parts move.
  EXPECT_THAT(Refs("A1+$A1+A$1+$A$1+B:B+$C:$C", 2, 1),
              ElementsAre("Here!B3", "Here!A3", "Here!B1", "Here!A1", "Here!C1:C1048576",
                          "Here!C1:C1048576"));
}

TEST(FormulaReferencesTest, TheGraphFollowsFormulasAcrossSheetsBothWays) {
  // B1 <- A1 <- Other!C3; D9 stands alone; E1 <- B1.
  std::vector<FormulaGraph::Cell> cells = {
      {"Here", 1, 2, ReferencesOf("A1*2", "Here")},
      {"Here", 1, 1, ReferencesOf("Other!C1:C5+1", "Here")},
      {"Other", 3, 3, {}},
      {"Here", 9, 4, {}},
      {"Here", 1, 5, ReferencesOf("B1", "Here")},
  };
  FormulaGraph graph(cells);
  EXPECT_EQ(graph.Feeding({{"Here", host::RangeAddress::Parse("B1")}}),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(graph.FedBy({false, false, true, false, false}),
            (std::vector<bool>{true, true, true, false, true}));
}

}  // namespace
}  // namespace corvatel
