#include "engine/formula/table_reference.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/formula/lexer.h"
#include "engine/formula/parser.h"

namespace corvatel::engine {
namespace {

using ::testing::HasSubstr;

// Tariffs over B2:F8 of its sheet: headers on row 2, data on rows 3 to 7, totals on row 8.
Table Tariffs(int totals_rows = 1) {
  return Table{"Tariffs",
               0,
               cells::RangeAddress{2, 2, 7 + totals_rows, 6},
               {"Month", "kWh", "Rate & tier", "Price [$]", "#Items'"},
               1,
               totals_rows};
}

TableArea Find(const std::string& text, const Table& table) {
  return FindTableArea(ReadTableReference(text, 0, static_cast<int>(text.size())), table);
}

// The area as a formula in row 5 reads it.
std::string AreaText(const TableArea& area) {
  if (area.kind == TableArea::Kind::kNoRows) return "#REF!";
  if (area.kind == TableArea::Kind::kRefused) return "refused: " + area.why;
  if (OutsideThisRow(area.ref, 5)) return "outside";
  return Place(area.ref, 5, 10)->ToA1();
}

TEST(TableReferenceTest, ItemSpecifiersAndColumnsNameTheirArea) {
  struct Case {
    const char* text;
    const char* area;
  };
  const Case cases[] = {
      {"Tariffs[kWh]", "C3:C7"},
      {"tariffs[KWH]", "C3:C7"},
      {"Tariffs[]", "B3:F7"},
      {"Tariffs[#All]", "B2:F8"},
      {"Tariffs[#data]", "B3:F7"},
      {"Tariffs[#Headers]", "B2:F2"},
      {"Tariffs[#Totals]", "B8:F8"},
      {"Tariffs[[#Totals],[kWh]]", "C8"},
      {"Tariffs[[#Headers],[#Data],[Month]:[kWh]]", "B2:C7"},
      {"Tariffs[ [#Data], [#Totals], [ kWh ] ]", "C3:C8"},
      {"Tariffs[[kWh]:[Month]]", "B3:C7"},
      {"Tariffs[[#This Row],[kWh]]", "C5"},
      {"Tariffs[#This Row]", "B5:F5"},
      {"Tariffs[@kWh]", "C5"},
      {"Tariffs[@[Rate & tier]]", "D5"},
      {"Tariffs[@[Month]:[kWh]]", "B5:C5"},
      {"Tariffs[Rate & tier]", "D3:D7"},
      {"Tariffs[[Price '[$']]]", "E3:E7"},
      {"Tariffs[['#Items'']]", "F3:F7"},
      {"[@kWh]", "C5"},
      {"Tariffs[Watts]",
       "refused: the table Tariffs has no column Watts (its columns: Month, kWh, Rate & tier, "
       "Price [$], #Items')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AreaText(Find(c.text, Tariffs())), c.area);
  }
}

TEST(TableReferenceTest, ThisRowIsTheFormulasRowWithinTheDataRows) {
  TableArea area = Find("Tariffs[[#This Row],[kWh]]", Tariffs());
  EXPECT_EQ(Place(area.ref, 3, 1)->ToA1(), "C3");
  EXPECT_EQ(Place(area.ref, 7, 1)->ToA1(), "C7");
  for (int row : {2, 8, 100}) EXPECT_TRUE(OutsideThisRow(area.ref, row)) << row;
  EXPECT_FALSE(OutsideThisRow(Find("Tariffs[kWh]", Tariffs()).ref, 100));
}

// #Totals of a table without one "returns null" (#REF!); what Excel's page leaves open for a
// missing header row, or a pair one of whose rows the table lacks, is refused.
TEST(TableReferenceTest, RowsTheTableLacks) {
  Table plain = Tariffs(0);
  plain.header_rows = 0;
  EXPECT_EQ(AreaText(Find("Tariffs[#Totals]", plain)), "#REF!");
  EXPECT_EQ(AreaText(Find("Tariffs[[#Totals],[kWh]]", plain)), "#REF!");
  EXPECT_EQ(AreaText(Find("Tariffs[#Headers]", plain)),
            "refused: the table Tariffs has no header row");
  EXPECT_EQ(AreaText(Find("Tariffs[[#Data],[#Totals]]", plain)),
            "refused: the table Tariffs has no totals row");
  EXPECT_EQ(AreaText(Find("Tariffs[#All]", plain)), "B2:F7");
  EXPECT_EQ(AreaText(Find("Tariffs[kWh]", plain)), "C2:C7");
}

TEST(TableReferenceTest, ReadsTheTableAndColumnsAsWritten) {
  std::string text = "x+Tariffs[[#Headers],[#Data],[Month]:[kWh]]";
  EXPECT_EQ(ReadTableReference(text, 2, static_cast<int>(text.size())),
            (TableReference{"Tariffs", TableRows::kHeadersAndData, "Month", "kWh"}));
  text = "[@[Price '[$']]]";
  EXPECT_EQ(ReadTableReference(text, 0, static_cast<int>(text.size())),
            (TableReference{"", TableRows::kThisRow, "Price [$]", "Price [$]"}));
}

TEST(TableReferenceTest, ErrorsNameThePositionInTheFormula) {
  struct Bad {
    const char* formula;
    int position;  // 1-based
    const char* says;
  };
  const Bad cases[] = {
      {"SUM(Tariffs[#Total])", 13, "\"#Total\" is no item specifier"},
      {"Tariffs[[#All],[#Data]]", 9, "these item specifiers do not combine"},
      {"Tariffs[[#This Row],[#Data],[kWh]]", 9, "these item specifiers do not combine"},
      {"Tariffs[[kWh],[#Data]]", 15, "the columns come after every item specifier"},
      {"Tariffs[[#Data],[#data]]", 17, "the item specifier is given twice"},
      {"Tariffs[[Month]x]", 16, "expected \"]\" to close the \"[\" at character 8"},
      {"1+Tariffs[[]]", 12, "a column's name is missing"},
      {"Tariffs[a[b]]", 10, "\"[\" in a column's name must be written \"'[\""},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.formula);
    try {
      ParseFormula(c.formula, 1, 1);
      ADD_FAILURE() << "parsed";
    } catch (const ParseError& e) {
      EXPECT_THAT(e.what(), HasSubstr("at character " + std::to_string(c.position) +
                                      " of the formula =" + c.formula + ":"));
      EXPECT_THAT(e.what(), HasSubstr(c.says));
    }
  }
}

}  // namespace
}  // namespace corvatel::engine
