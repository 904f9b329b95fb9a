// The graph of which formulas read which, as the model check follows it: the references a
// formula is read with, and the formulas feeding ranges and fed by formulas.
#include "engine/workbook/dependency_graph.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "engine/workbook/workbook.h"

namespace corvatel::engine {
namespace {

using cells::RangeAddress;

// The sheets every case's workbook has, "Here" first.
const char* const kSheets[] = {"Here",  "Rates_Hours", "my sheet's", "Other",
                               "Third", "Übersicht",   "Données",    "Données 2"};

struct SheetRangeText {
  std::string sheet;
  RangeAddress range;
};

SheetRangeText Split(const std::string& text) {
  size_t bang = text.rfind('!');
  return {text.substr(0, bang), RangeAddress::Parse(text.substr(bang + 1))};
}

// A formula's references, as the graph follows them: the formula at Here!Z5000 (or, for a
// shared formula's copy `rows` and `columns` from its first cell, written for Here!A1 and
// placed that far from it) among formulas "1" at both corners of every range any case expects;
// gives the formula cells it feeds, the cells of the ranges it reads; nullopt when the engine
// refuses the formula.
std::optional<std::set<CellAddress>> FedCells(Workbook& book, const std::string& formula, int rows,
                                              int columns,
                                              const std::vector<SheetRangeText>& corners) {
  for (const char* sheet : kSheets) book.AddSheet(sheet);
  for (const SheetRangeText& r : corners) {
    int sheet = book.SheetIndex(r.sheet);
    book.SetFormula(sheet, r.range.first_row, r.range.first_column, "1");
    book.SetFormula(sheet, r.range.last_row, r.range.last_column, "1");
  }
  CellAddress at =
      rows || columns ? CellAddress{0, 1 + rows, 1 + columns} : CellAddress{0, 5000, 26};
  try {
    book.SetSharedFormula(at.sheet, at.row, at.column, formula, rows || columns ? 1 : at.row,
                          rows || columns ? 1 : at.column);
  } catch (const EngineError&) {
    return std::nullopt;
  }
  std::vector<CellAddress> fed = book.FeedingFormulas({at});
  return std::set<CellAddress>(fed.begin(), fed.end());
}

TEST(DependencyGraphTest, ReferencesAreReadAsExcelWritesThem) {
  struct Case {
    const char* formula;
    std::vector<std::string> expected;
    int rows = 0, columns = 0;  // a shared formula's copy, that far from its first cell
    // The engine refuses to read the formula, naming it, so that a model holding it is not
    // traced at all rather than traced without it; `expected` is what its text refers to.
    bool refused = false;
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
      {"A1&#GETTING_DATA&G1", {}, 0, 0, true},
      {"SUM(A1:B2 C2)+Other:Third!A1+OFFSET(A1,1,1):D4",
       {"Here!A1:B2", "Here!C2", "Here!A1", "Here!D4"}},
      {"#REF!A1+#REF!B2:C3+Other!#REF!+D4+#REF!", {"Here!D4"}, 0, 0, true},
      // Unquoted sheet names in letters beyond ASCII.
      {"Übersicht!A1+Données!B2:C3*'Données 2'!D4",
       {"Übersicht!A1", "Données!B2:C3", "Données 2!D4"}},
  };
  // Every case's ranges have formulas at their corners, so that a case that reads more than
  // it expects feeds from another's.
  std::vector<SheetRangeText> corners;
  for (const Case& c : cases)
    for (const std::string& text : c.expected) corners.push_back(Split(text));
  for (const Case& c : cases) {
    Workbook book;
    std::optional<std::set<CellAddress>> fed =
        FedCells(book, c.formula, c.rows, c.columns, corners);
    if (c.refused) {
      EXPECT_EQ(fed, std::nullopt) << c.formula;
      continue;
    }
    ASSERT_TRUE(fed) << c.formula;
    std::set<CellAddress> expected;
    CellAddress self =
        c.rows || c.columns ? CellAddress{0, 1 + c.rows, 1 + c.columns} : CellAddress{0, 5000, 26};
    for (const std::string& text : c.expected) {
      SheetRangeText r = Split(text);
      int sheet = book.SheetIndex(r.sheet);
      auto inside = [&](const CellAddress& cell) {
        return cell.sheet == sheet && r.range.Contains(cell.row, cell.column);
      };
      for (const SheetRangeText& corner : corners) {
        int corner_sheet = book.SheetIndex(corner.sheet);
        for (CellAddress cell :
             {CellAddress{corner_sheet, corner.range.first_row, corner.range.first_column},
              CellAddress{corner_sheet, corner.range.last_row, corner.range.last_column}})
          if (inside(cell)) expected.insert(cell);
      }
      if (inside(self)) expected.insert(self);  // a copy of the formula reading its own cell
    }
    EXPECT_EQ(*fed, expected) << c.formula;
  }
}

TEST(DependencyGraphTest, TheGraphFollowsFormulasAcrossSheetsBothWays) {
  // B1 <- A1 <- Other!C3; D9 stands alone; E1 <- B1. A sheet's name finds it in any case.
  Workbook book;
  int here = book.AddSheet("Here"), other = book.AddSheet("Other");
  const CellAddress cells[] = {
      {here, 1, 2}, {here, 1, 1}, {other, 3, 3}, {here, 9, 4}, {here, 1, 5}};
  book.SetFormula(here, 1, 2, "A1*2");
  book.SetFormula(here, 1, 1, "OTHER!C1:C5+1");
  book.SetFormula(other, 3, 3, "1");
  book.SetFormula(here, 9, 4, "1");
  book.SetFormula(here, 1, 5, "B1");
  auto marks = [&](const std::vector<CellAddress>& found) {
    std::vector<bool> marked;
    for (const CellAddress& cell : cells)
      marked.push_back(std::find(found.begin(), found.end(), cell) != found.end());
    return marked;
  };
  EXPECT_EQ(marks(book.FormulasFeeding({Area{here, RangeAddress::Parse("B1")}})),
            (std::vector<bool>{true, true, true, false, false}));
  EXPECT_EQ(marks(book.FormulasFedBy({{other, 3, 3}})),
            (std::vector<bool>{true, true, true, false, true}));
}

// What the old trace of references left out, the engine's graph follows: a defined name's
// references, and a table's column.
TEST(DependencyGraphTest, NamesAndTablesFeedTheFormulasReadingThem) {
  Workbook book;
  int here = book.AddSheet("Here");
  book.AddTable(here, "Tariffs", RangeAddress::Parse("A1:B3"), {"Month", "kWh"});
  book.SetFormula(here, 2, 2, "1");
  book.SetFormula(here, 5, 1, "2");
  book.DefineName("Rate", "Here!$A$5");
  book.SetFormula(here, 9, 9, "SUM(Tariffs[kWh])*Rate");
  EXPECT_EQ(book.FormulasFeeding({Area{here, RangeAddress::Parse("I9")}}),
            (std::vector<CellAddress>{{here, 2, 2}, {here, 5, 1}, {here, 9, 9}}));
  EXPECT_EQ(book.FormulasFedBy({{here, 5, 1}}),
            (std::vector<CellAddress>{{here, 5, 1}, {here, 9, 9}}));
}

}  // namespace
}  // namespace corvatel::engine
