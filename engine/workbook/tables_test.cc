// Structured references bound to the workbook's tables: their values, their refusals, and the
// calculation following the cells they name.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/workbook/workbook.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel::engine {

inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

Value N(double n) { return Value::Number(n); }

// Data!A1:C6 is the table Tariffs: Month, kWh (10 to 40) and Cost, a calculated column
// [@kWh]*2, on rows 2 to 5, and a totals row. Data!E1:F3 is Plain, without totals, whose Cost
// is the same text over its own kWh. Formulas on Report read them.
class WorkbookTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = book_.AddSheet("Data");
    report_ = book_.AddSheet("Report");
    book_.AddTable(data_, "Tariffs", cells::RangeAddress::Parse("A1:C6"), {"Month", "kWh", "Cost"},
                   1, 1);
    book_.AddTable(data_, "Plain", cells::RangeAddress::Parse("E1:F3"), {"kWh", "Cost"});
    const char* headers[] = {"Month", "kWh", "Cost", "", "kWh", "Cost"};
    for (int column = 1; column <= 6; ++column)
      if (*headers[column - 1]) book_.Set(data_, 1, column, Value::Text(headers[column - 1]));
    for (int row = 2; row <= 5; ++row) {
      book_.Set(data_, row, 1, N(row - 1));
      book_.Set(data_, row, 2, N(10 * (row - 1)));
      book_.SetSharedFormula(data_, row, 3, "[@kWh]*2", 2, 3);
    }
    book_.Set(data_, 6, 1, Value::Text("Total"));
    book_.SetFormula(data_, 6, 2, "SUBTOTAL(109,Tariffs[kWh])");
    book_.SetFormula(data_, 6, 3, "SUBTOTAL(109,Tariffs[Cost])");
    for (int row = 2; row <= 3; ++row) {
      book_.Set(data_, row, 5, N(row - 1));
      book_.SetSharedFormula(data_, row, 6, "[@kWh]*2", 2, 6);
    }
    book_.DefineName("Rates", "Tariffs[kWh]");
  }

  Workbook book_;
  int data_ = 0, report_ = 0;
};

TEST_F(WorkbookTablesTest, StructuredReferencesReadAsTheAreasTheyName) {
  struct Case {
    int row;  // the formula's row on Report, for implicit intersection and #This Row
    const char* formula;
    Value value;
  };
  const Case cases[] = {
      {1, "SUM(Tariffs[kWh])", N(100)},
      {1, "SUM(tariffs[[#Data],[#Totals],[COST]])", N(400)},
      {1, "ROWS(Tariffs[#All])*10+COLUMNS(Tariffs[])", N(63)},
      {1, "ROWS(Tariffs)", N(4)},
      {1, "INDEX(Tariffs[#Headers],2)", Value::Text("kWh")},
      {1, "Tariffs[[#Totals],[Cost]]", N(200)},
      {1, "SUM(OFFSET(Tariffs[kWh],1,0,2,1))", N(50)},
      {1, "SUMIFS(Tariffs[Cost],Tariffs[Month],\">2\")", N(140)},
      {3, "Tariffs[kWh]", N(20)},  // implicit intersection with Data!B2:B5
      {4, "Tariffs[[#This Row],[Cost]]", N(60)},
      {4, "SUM(Tariffs[@[kWh]:[Cost]])", N(90)},
      {1, "Tariffs[@kWh]", Value::Err(Error::kValue)},  // the header row
      {9, "Tariffs[@kWh]", Value::Err(Error::kValue)},  // below the table
      {1, "SUM(Rates)", N(100)},
      {2, "Rates", N(10)},
      {1, "ROWS(Plain[#Totals])", Value::Err(Error::kRef)},
      {1, "SUM(Plain[Cost])", N(6)},  // [@kWh]*2 over Plain's own kWh
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    book_.SetFormula(report_, cases[i].row, static_cast<int>(i) + 1, cases[i].formula);
  book_.Calculate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].formula);
    EXPECT_EQ(book_.Get(report_, cases[i].row, static_cast<int>(i) + 1), cases[i].value);
  }
  EXPECT_EQ(book_.Get(data_, 5, 3), N(80));
  EXPECT_EQ(book_.Get(data_, 6, 3), N(200));
}

TEST_F(WorkbookTablesTest, ACellOfATableColumnChangedRecomputesWhatReadsTheColumn) {
  book_.SetFormula(report_, 1, 1, "SUM(Tariffs[kWh])");
  book_.SetFormula(report_, 3, 2, "Tariffs[[#This Row],[Cost]]");
  book_.SetFormula(report_, 1, 3, "SUM(Rates)");
  book_.SetFormula(report_, 1, 4, "SUM(Plain[Cost])");
  book_.Calculate();
  book_.Set(data_, 3, 2, N(25));
  book_.Calculate();
  EXPECT_EQ(book_.Get(report_, 1, 1), N(105));
  EXPECT_EQ(book_.Get(data_, 3, 3), N(50));
  EXPECT_EQ(book_.Get(data_, 6, 3), N(210));
  EXPECT_EQ(book_.Get(report_, 3, 2), N(50));
  EXPECT_EQ(book_.Get(report_, 1, 3), N(105));
  // The Cost Data!B3 feeds, the two totals, and the three Report cells that read them.
  EXPECT_EQ(book_.last_calculation_size(), 1u + 2u + 3u);
}

TEST_F(WorkbookTablesTest, ATableOrColumnTheWorkbookLacksRefusesTheCellNamingTheReference) {
  book_.DefineName("Watts", "Tariffs[Watts]");
  struct Bad {
    const char* formula;
    const char* says;
  };
  const Bad cases[] = {
      {"Nowhere[kWh]",
       "Nowhere[kWh]: the workbook has no table Nowhere (its tables: Tariffs, Plain)"},
      {"SUM(Tariffs[Watts])",
       "Tariffs[Watts]: the table Tariffs has no column Watts (its columns: Month, kWh, Cost)"},
      {"[@kWh]*2", "[@kWh]: it names no table, and its formula stands in none"},
      {"Watts*2", "Tariffs[Watts]: the table Tariffs has no column Watts"},
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    book_.SetFormula(report_, 2, static_cast<int>(i) + 1, cases[i].formula, N(0));
  book_.Calculate();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].formula);
    try {
      book_.Get(report_, 2, static_cast<int>(i) + 1);
      ADD_FAILURE() << "read";
    } catch (const EngineError& e) {
      EXPECT_THAT(e.what(),
                  AllOf(HasSubstr("Report!" + std::string(1, static_cast<char>('A' + i)) +
                                  "2 =" + cases[i].formula),
                        HasSubstr("does not compute the reference " + std::string(cases[i].says))));
    }
  }
  std::vector<FormulaReport> reports = book_.CheckFormulas();
  auto refused = std::find_if(reports.begin(), reports.end(), [&](const FormulaReport& r) {
    return r.cell == CellAddress{report_, 2, 1};
  });
  ASSERT_NE(refused, reports.end());
  EXPECT_EQ(refused->state, FormulaReport::State::kRefusedReference);
  EXPECT_THAT(refused->detail, HasSubstr("Nowhere[kWh]"));
}

TEST(WorkbookTablesBuildTest, ATableMustFitItsRange) {
  Workbook book;
  int sheet = book.AddSheet("S");
  book.AddTable(sheet, "T", cells::RangeAddress::Parse("A1:B3"), {"a", "b"});
  EXPECT_THAT([&] { book.AddTable(sheet, "t", cells::RangeAddress::Parse("D1:D3"), {"c"}); },
              ::testing::ThrowsMessage<EngineError>(
                  HasSubstr("the table \"t\" over S!D1:D3: another table has that name")));
  EXPECT_THAT([&] { book.AddTable(sheet, "U", cells::RangeAddress::Parse("D1:E3"), {"c"}); },
              ::testing::ThrowsMessage<EngineError>(HasSubstr("it names 1 columns for 2")));
  EXPECT_THAT([&] { book.AddTable(sheet, "U", cells::RangeAddress::Parse("D1:D2"), {"c"}, 1, 2); },
              ::testing::ThrowsMessage<EngineError>(
                  HasSubstr("1 header and 2 totals rows do not fit its rows")));
}

// A table as Excel writes it into the file: the calculated column with [#This Row] and the table's
// name, a shared formula over it, the totals row and a defined name.
TEST(WorkbookTablesOpenTest, AWorkbookFileWithATableComputesItsStructuredReferences) {
  auto text = [](const char* cell, const char* text) {
    return std::string("<c r=\"") + cell + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
  };
  std::string rows =
      "<row r=\"1\">" + text("A1", "Month") + text("B1", "kWh") + text("C1", "Cost") +
      "<c r=\"E1\"><f>SUM(Tariffs[kWh])</f><v>0</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>10</v></c>"
      "<c r=\"C2\"><f t=\"shared\" ref=\"C2:C4\" si=\"0\">Tariffs[[#This Row],[kWh]]*2</f></c>"
      "<c r=\"E2\"><f>SUM(Rates)*Tariffs[[#Totals],[Cost]]</f></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>20</v></c>"
      "<c r=\"C3\"><f t=\"shared\" si=\"0\"/></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>3</v></c><c r=\"B4\"><v>30</v></c>"
      "<c r=\"C4\"><f t=\"shared\" si=\"0\"/></c></row>"
      "<row r=\"5\">" +
      text("A5", "Total") + "<c r=\"C5\"><f>SUBTOTAL(109,Tariffs[Cost])</f></c></row>";
  auto parts = testing::MinimalParts("Data", rows);
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  sheet.replace(sheet.find("</worksheet>"), std::string("</worksheet>").size(),
                "<tableParts count=\"1\"><tablePart r:id=\"rId1\"/></tableParts></worksheet>");
  parts["xl/worksheets/_rels/sheet1.xml.rels"] =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" +
      rel + "table\" Target=\"../tables/table1.xml\"/></Relationships>";
  parts["xl/tables/table1.xml"] =
      "<?xml version=\"1.0\"?><table "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" "
      "name=\"Table1\" displayName=\"Tariffs\" ref=\"A1:C5\" totalsRowCount=\"1\">"
      "<autoFilter ref=\"A1:C4\"/><tableColumns count=\"3\"><tableColumn id=\"1\" name=\"Month\"/>"
      "<tableColumn id=\"2\" name=\"kWh\"/><tableColumn id=\"3\" name=\"Cost\">"
      "<calculatedColumnFormula>Tariffs[[#This Row],[kWh]]*2</calculatedColumnFormula>"
      "</tableColumn></tableColumns></table>";
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.replace(workbook_xml.find("</workbook>"), std::string("</workbook>").size(),
                       "<definedNames><definedName name=\"Rates\">Tariffs[kWh]</definedName>"
                       "</definedNames></workbook>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_tables.xlsx";
  testing::WriteZip(file, parts);

  auto book = Workbook::Open(file);
  book->RecalculateAll();
  EXPECT_EQ(book->Get("Data", 3, 3), N(40));
  EXPECT_EQ(book->Get("Data", 5, 3), N(120));
  EXPECT_EQ(book->Get("Data", 1, 5), N(60));
  EXPECT_EQ(book->Get("Data", 2, 5), N(60 * 120));
  book->Set("Data", 4, 2, N(40));
  book->Calculate();
  EXPECT_EQ(book->Get("Data", 4, 3), N(80));
  EXPECT_EQ(book->Get("Data", 1, 5), N(70));
  EXPECT_EQ(book->Get("Data", 2, 5), N(70 * 140));
}

}  // namespace
}  // namespace corvatel::engine
