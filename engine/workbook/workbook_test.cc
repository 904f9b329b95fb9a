#include "engine/workbook/workbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/xlsx_fixture.h"

namespace corvatel::engine {

inline void PrintTo(const Value& value, std::ostream* out) { *out << Describe(value); }

namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

Value N(double n) { return Value::Number(n); }
Value T(const char* t) { return Value::Text(t); }

// A miniature of the model: hourly rows on "Hours", inputs on "Inputs", totals on "Totals".
class WorkbookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    inputs_ = book_.AddSheet("Inputs");
    hours_ = book_.AddSheet("Hours");
    totals_ = book_.AddSheet("My Totals");
    book_.Set(inputs_, 1, 1, N(2));     // A1: rate
    book_.Set(inputs_, 2, 1, T("On"));  // A2: the period summed
    for (int row = 1; row <= 48; ++row) {
      book_.Set(hours_, row, 1, N(row));                            // A: hour
      book_.Set(hours_, row, 2, T(row % 24 >= 16 ? "On" : "Off"));  // B: period
      // C: energy, D: cost, as a shared formula given its first cell's text.
      book_.SetSharedFormula(hours_, row, 3, "A1*0.5", 1, 3);
      book_.SetSharedFormula(hours_, row, 4, "C1*Inputs!$A$1", 1, 4);
    }
    book_.SetFormula(totals_, 1, 1, "SUMIFS(Hours!D:D,Hours!B:B,Inputs!A2)");
    book_.SetFormula(totals_, 2, 1, "SUM(Hours!C1:C48)");
    book_.SetFormula(totals_, 3, 1, "A1/A2");
  }

  Workbook book_;
  int inputs_ = 0, hours_ = 0, totals_ = 0;
};

double OnCost(double rate) {
  double sum = 0;
  for (int row = 1; row <= 48; ++row)
    if (row % 24 >= 16) sum += row * 0.5 * rate;
  return sum;
}

TEST_F(WorkbookTest, CalculateFollowsChangedInputsThroughFamiliesAndRanges) {
  book_.Calculate();
  EXPECT_EQ(book_.Get("hours", 3, 4), N(3));
  EXPECT_EQ(book_.Get("My Totals", 1, 1), N(OnCost(2)));
  EXPECT_EQ(book_.Get(totals_, 2, 1), N(48 * 49 / 4.0));

  book_.Set("Inputs", 1, 1, N(3));
  book_.Calculate();
  EXPECT_EQ(book_.Get(hours_, 3, 4), N(4.5));
  EXPECT_EQ(book_.Get(totals_, 1, 1), N(OnCost(3)));
  // The 48 costs, their sum and the ratio read from it; not the energies nor their sum.
  EXPECT_EQ(book_.last_calculation_size(), 48u + 2u);

  // A cell inside the summed ranges, and the criterion.
  book_.Set(hours_, 1, 2, T("On"));
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 1, 1), N(OnCost(3) + 1.5));
  book_.Set(inputs_, 2, 1, T("off"));
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 1, 1), N(48 * 49 / 4.0 * 3 - OnCost(3) - 1.5));

  // A cell far below the used rows is read by Hours!D:D once it holds something.
  book_.Set(hours_, 5000, 2, T("Off"));
  book_.Set(hours_, 5000, 4, N(1000));
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 1, 1), N(48 * 49 / 4.0 * 3 - OnCost(3) - 1.5 + 1000));
}

// The cells a criterion meets are kept from one calculation to the next while nothing in
// the criteria range changes; they must follow formulas there as well as constants.
TEST_F(WorkbookTest, CriteriaOverFormulaCellsFollowTheirChangesFromCalculationToCalculation) {
  book_.Set(inputs_, 3, 1, N(24));
  for (int row = 1; row <= 48; ++row)
    book_.SetSharedFormula(hours_, row, 5, "IF(A1>Inputs!$A$3,\"On\",\"Off\")", 1, 5);
  book_.SetFormula(totals_, 10, 1, "SUMIFS(Hours!A1:A48,Hours!E1:E48,\"On\")");
  book_.SetFormula(totals_, 11, 1, "COUNTIFS(Hours!E1:E48,\"on\",Hours!B1:B48,\"Off\")");
  book_.SetFormula(totals_, 12, 1, "SUMIFS(Hours!D1:D48,Hours!E1:E48,\"On\")");
  auto sum_above = [](int hour) { return (48 * 49 - hour * (hour + 1)) / 2.0; };
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 10, 1), N(sum_above(24)));
  EXPECT_EQ(book_.Get(totals_, 11, 1), N(16));  // 25 to 39 and 48 (B is "On" from 40 to 47)
  EXPECT_EQ(book_.Get(totals_, 12, 1), N(sum_above(24)));

  book_.Set(inputs_, 3, 1, N(40));  // the formulas of the criteria range change
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 10, 1), N(sum_above(40)));
  EXPECT_EQ(book_.Get(totals_, 11, 1), N(1));  // hour 48

  book_.Set(inputs_, 1, 1, N(3));  // the summed cells change, the criteria range does not
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 12, 1), N(sum_above(40) * 1.5));
  book_.Set(hours_, 48, 1, N(100));  // a constant under both
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 10, 1), N(sum_above(40) - 48 + 100));
  EXPECT_EQ(book_.Get(totals_, 12, 1), N((sum_above(40) - 48 + 100) * 1.5));

  book_.Set(hours_, 48, 1, N(100));  // the same value again changes nothing
  book_.Calculate();
  EXPECT_EQ(book_.last_calculation_size(), 0u);
}

TEST_F(WorkbookTest, WritingOverAFormulaMakesItAConstant) {
  book_.Calculate();
  book_.Set(hours_, 2, 4, N(100));
  book_.Set(inputs_, 1, 1, N(10));
  book_.Calculate();
  EXPECT_EQ(book_.Get(hours_, 2, 4), N(100));
  EXPECT_EQ(book_.Get(hours_, 3, 4), N(15));
}

TEST_F(WorkbookTest, RecalculateAllComputesFormulasFromTheirSavedResults) {
  book_.SetFormula(totals_, 5, 1, "A2*2", N(-1));
  EXPECT_EQ(book_.Get(totals_, 5, 1), N(-1));  // as saved, before any calculation
  book_.RecalculateAll();
  EXPECT_EQ(book_.Get(totals_, 5, 1), N(48 * 49 / 2.0));
}

TEST_F(WorkbookTest, VolatileFormulasAreComputedAtEveryCalculation) {
  // OFFSET reads Hours!A5 through its result, which no reference names.
  book_.SetFormula(totals_, 6, 1, "SUM(OFFSET(Hours!A1,4,0))+0*Inputs!A1");
  book_.SetFormula(totals_, 7, 1, "A6*2");
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 7, 1), N(10));
  book_.Set(hours_, 5, 1, N(7));
  book_.Calculate();
  EXPECT_EQ(book_.Get(totals_, 7, 1), N(14));
}

TEST_F(WorkbookTest, FeedingFormulasFollowsReferencesThroughAnyNumberOfFormulas) {
  book_.SetFormula(totals_, 8, 1, "Hours!D2+1");
  std::vector<CellAddress> feeding = book_.FeedingFormulas({{totals_, 8, 1}, {totals_, 3, 1}});
  EXPECT_THAT(feeding, ::testing::Contains(CellAddress{hours_, 2, 3}));   // through D2
  EXPECT_THAT(feeding, ::testing::Contains(CellAddress{totals_, 1, 1}));  // through A3
  EXPECT_THAT(feeding, ::testing::Contains(CellAddress{hours_, 48, 4}));  // through A1's D:D
  EXPECT_THAT(feeding, ::testing::Not(::testing::Contains(CellAddress{totals_, 3, 1})));
  EXPECT_EQ(book_.FeedingFormulas({{hours_, 1, 3}}), std::vector<CellAddress>{});
}

TEST(WorkbookErrorsTest, FormulasTheEngineCannotReadAreRefusedNamingTheCell) {
  Workbook book;
  int sheet = book.AddSheet("Calc");
  struct Bad {
    const char* formula;
    const char* says;
  };
  const Bad cases[] = {
      {"1+*2", "at character 3 of the formula =1+*2"},
      {"Missing!A1", "the workbook has no sheet Missing"},
      {"IF(1)+MID(\"a\")", "MID takes 3 arguments, not 1"},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.formula);
    try {
      book.SetFormula(sheet, 5, 3, c.formula);
      ADD_FAILURE() << "loaded";
    } catch (const EngineError& e) {
      EXPECT_THAT(e.what(), AllOf(HasSubstr("Calc!C5 ="), HasSubstr(c.says)));
    }
  }
}

TEST(WorkbookErrorsTest, ACellTheEngineCannotComputeThrowsWhenReadNeverGuesses) {
  Workbook book;
  int sheet = book.AddSheet("Calc");
  book.Set(sheet, 1, 1, N(4));
  book.SetFormula(sheet, 1, 2, "_xlfn.IMAGE(A1)", N(1));
  book.SetFormula(sheet, 1, 3, "B1+1", N(5));
  book.SetFormula(sheet, 1, 4, "[1]Other!A1:B2", N(0));
  book.SetFormula(sheet, 1, 5, "A1*2", N(8));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 5), N(8));
  EXPECT_THAT([&] { book.Get(sheet, 1, 2); },
              ::testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Calc!B1 =_xlfn.IMAGE"),
                                                          HasSubstr("lacks the function IMAGE"))));
  EXPECT_THAT([&] { book.Get(sheet, 1, 3); },
              ::testing::ThrowsMessage<EngineError>(AllOf(HasSubstr("Calc!C1 =B1+1"),
                                                          HasSubstr("reads Calc!B1"),
                                                          HasSubstr("lacks the function IMAGE"))));

  std::vector<FormulaReport> reports = book.CheckFormulas();
  ASSERT_EQ(reports.size(), 4u);
  EXPECT_EQ(reports[0].state, FormulaReport::State::kLacksFunction);
  EXPECT_EQ(reports[0].detail, "IMAGE");
  EXPECT_EQ(reports[1].state, FormulaReport::State::kFailed);
  EXPECT_EQ(reports[2].state, FormulaReport::State::kRefusedReference);
  EXPECT_EQ(reports[2].detail, "[1]Other!A1:B2");
  EXPECT_EQ(reports[3].state, FormulaReport::State::kComputed);
  EXPECT_EQ(reports[3].saved, N(8));
  EXPECT_EQ(reports[3].computed, N(8));
}

// A cycle the settings do not iterate is left uncomputed: reading one of its cells, or a cell
// computed from one, is an error naming the cycle; the cells beside it compute, so that a cycle
// in cells nothing reads stops nothing.
TEST(WorkbookCircularTest, ACycleIsAnErrorNamingItsCellsWhereReadUnlessTheSettingsIterate) {
  Workbook book;
  int sheet = book.AddSheet("Calc");
  book.Set(sheet, 1, 3, N(1));
  book.SetFormula(sheet, 1, 1, "B1/2+C1");  // converges to 2 * C1
  book.SetFormula(sheet, 1, 2, "A1");
  book.SetFormula(sheet, 1, 4, "C1*2");
  book.SetFormula(sheet, 1, 5, "A1+1");
  for (bool on_read : {false, true}) {
    book.SetCalculateOnRead(on_read);
    book.Set(sheet, 1, 3, N(on_read ? 3 : 1));
    book.Calculate();
    EXPECT_EQ(book.Get(sheet, 1, 4), N(on_read ? 6 : 2));
    for (int column : {1, 5})
      EXPECT_THAT([&] { book.Get(sheet, 1, column); },
                  ::testing::ThrowsMessage<EngineError>(
                      AllOf(HasSubstr("circular reference"),
                            ::testing::AnyOf(HasSubstr("Calc!A1 -> Calc!B1 -> Calc!A1"),
                                             HasSubstr("Calc!B1 -> Calc!A1 -> Calc!B1")))));
  }
  book.Set(sheet, 1, 3, N(1));

  CalcSettings settings;
  settings.iterate = true;
  settings.iterate_count = 100;
  settings.iterate_delta = 1e-9;
  book.SetCalcSettings(settings);
  book.RecalculateAll();
  EXPECT_NEAR(book.Get(sheet, 1, 1).number(), 2, 1e-8);
  // A condition not taken is no cycle.
  Workbook lazy;
  int s = lazy.AddSheet("S");
  lazy.SetFormula(s, 1, 1, "IF(FALSE,B1,1)");
  lazy.SetFormula(s, 1, 2, "A1+1");
  lazy.Calculate();
  EXPECT_EQ(lazy.Get(s, 1, 2), N(2));
}

TEST(WorkbookArrayTest, AnArrayFormulaSpreadsItsResultOverItsRange) {
  Workbook book;
  int sheet = book.AddSheet("S");
  for (int row = 1; row <= 3; ++row) book.Set(sheet, row, 1, N(row));
  book.SetArrayFormula(sheet, cells::RangeAddress::Parse("B1:B4"), "A1:A3*10");
  book.SetFormula(sheet, 1, 3, "SUM(B1:B3)");
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 2, 2), N(20));
  EXPECT_EQ(book.Get(sheet, 4, 2), Value::Err(Error::kNA));
  EXPECT_EQ(book.Get(sheet, 1, 3), N(60));
  book.Set(sheet, 3, 1, N(5));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 3), N(80));
  EXPECT_THROW(book.Set(sheet, 2, 2, N(0)), EngineError);
  // A spilling formula whose result no longer fills the range it filled when saved.
  book.SetArrayFormula(sheet, cells::RangeAddress::Parse("D1:D3"), "A1:A3+0", N(1), true);
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 3, 4), N(5));
  book.SetArrayFormula(sheet, cells::RangeAddress::Parse("E1:E2"), "A1:A3+0", N(1), true);
  book.Calculate();
  EXPECT_THAT([&] { book.Get(sheet, 1, 5); },
              ::testing::ThrowsMessage<EngineError>(HasSubstr(
                  "S!E1 =A1:A3+0: the formula spills 3 rows by 1 columns now, not over E1:E2")));
  EXPECT_THAT(
      [&] { book.Set(sheet, 0, 2, N(0)); },
      ::testing::ThrowsMessage<EngineError>(HasSubstr("row 0, column 2 lies outside the sheet S")));
}

// A1# (ANCHORARRAY) reads the range its anchor's array formula fills, spilling or not, and a
// formula that reads it follows a change in that range's inputs (it is volatile).
TEST(WorkbookArrayTest, SpillReferenceReadsTheArrayFormulasRange) {
  Workbook book;
  int sheet = book.AddSheet("S");
  for (int row = 1; row <= 3; ++row) book.Set(sheet, row, 1, N(row));
  book.SetArrayFormula(sheet, cells::RangeAddress::Parse("B1:B3"), "A1:A3*10", N(10), true);
  book.SetArrayFormula(sheet, cells::RangeAddress::Parse("C1:C2"), "7");
  book.SetFormula(sheet, 1, 4, "SUM(_xlfn.ANCHORARRAY(B1))");
  book.SetFormula(sheet, 2, 4, "SUM(_xlfn.ANCHORARRAY(C1))");
  book.SetFormula(sheet, 3, 4, "SUM(_xlfn.ANCHORARRAY(B2))");
  book.SetFormula(sheet, 4, 4, "ROWS(_xlfn.ANCHORARRAY(A1))");
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 4), N(60));
  EXPECT_EQ(book.Get(sheet, 2, 4), N(14));
  EXPECT_EQ(book.Get(sheet, 3, 4), Value::Err(Error::kRef));
  EXPECT_EQ(book.Get(sheet, 4, 4), Value::Err(Error::kRef));
  book.Set(sheet, 3, 1, N(5));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 4), N(80));
}

TEST(WorkbookNamesTest, NamesAreReadAndFollowedForChanges) {
  Workbook book;
  int sheet = book.AddSheet("S");
  book.DefineName("Rate", "S!$A$1");
  book.DefineName("Hours", "S!$B$1:$B$3");
  book.DefineName("_xlnm.Print_Titles", "S!$1:$1,S!$A:$A", sheet);
  book.Set(sheet, 1, 1, N(2));
  for (int row = 1; row <= 3; ++row) book.Set(sheet, row, 2, N(row));
  book.SetFormula(sheet, 5, 1, "rate*SUM(Hours)");
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 5, 1), N(12));
  book.Set(sheet, 2, 2, N(10));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 5, 1), N(28));
}

// A name whose formula is a LAMBDA is called by its value; its formula sees none of the names
// LET binds where it is called. A family of LET formulas gives each cell its own value.
TEST(WorkbookNamesTest, NamedLambdasAreCalledAndLetFamiliesShareNoResults) {
  Workbook book;
  int sheet = book.AddSheet("S");
  book.DefineName("Temperature", "_xlfn.LAMBDA(_xlpm.temp, (5/9) * (_xlpm.temp-32))");
  book.DefineName("CountWords",
                  "_xlfn.LAMBDA(_xlpm.text, LEN(TRIM(_xlpm.text)) - "
                  "LEN(SUBSTITUTE(TRIM(_xlpm.text), \" \", \"\")) + 1)");
  book.Set(sheet, 1, 1, N(50));
  book.Set(sheet, 2, 1, T("it is in the Impossible that you find reality"));
  book.SetFormula(sheet, 1, 2, "Temperature(A1)");
  book.SetFormula(sheet, 2, 2, "CountWords(A2)");
  book.SetFormula(sheet, 3, 2, "_xlfn.LET(_xlpm.temp,1,Temperature(32)+_xlpm.temp)");
  for (int row = 1; row <= 200; ++row) {
    book.Set(sheet, row, 3, N(row));
    book.SetSharedFormula(sheet, row, 4, "_xlfn.LET(_xlpm.x,C1,_xlpm.x*2)", 1, 4);
  }
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 2), N(10));
  EXPECT_EQ(book.Get(sheet, 2, 2), N(9));
  EXPECT_EQ(book.Get(sheet, 3, 2), N(1));
  for (int row = 1; row <= 200; ++row) EXPECT_EQ(book.Get(sheet, row, 4), N(2 * row));
  book.Set(sheet, 1, 1, N(212));
  book.Calculate();
  EXPECT_EQ(book.Get(sheet, 1, 2), N(100));
}

TEST(WorkbookOpenTest, OpensAWorkbookFileWithItsFormulasAndSavedResults) {
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_open.xlsx";
  testing::WriteXlsx(
      file, {{"Inputs", {{2.0, std::string("x")}, {testing::Date{2021, 1, 15}}}},
             {"Calc",
              {{testing::Formula{"Inputs!A1*3", 5.0}, testing::Formula{"DAY(Inputs!A2)", 15.0}}}}});
  auto book = Workbook::Open(file);
  EXPECT_EQ(book->Get("calc", 1, 1), N(5));        // saved
  EXPECT_EQ(book->Get("Inputs", 2, 1), N(44211));  // the date's serial
  book->RecalculateAll();
  EXPECT_EQ(book->Get("Calc", 1, 1), N(6));
  EXPECT_EQ(book->Get("Calc", 1, 2), N(15));
  EXPECT_THAT([&] { book->Get("Nowhere", 1, 1); },
              ::testing::ThrowsMessage<EngineError>(
                  HasSubstr("no sheet Nowhere (its sheets: Inputs, Calc)")));
  EXPECT_THAT([] { Workbook::Open("/nonexistent/model.xlsm"); },
              ::testing::ThrowsMessage<EngineError>(HasSubstr("/nonexistent/model.xlsm")));
}

// What no writer of the fixtures makes: names defined through a later name, an array formula,
// boolean and error constants, iteration asked for in calcPr.
TEST(WorkbookOpenTest, ReadsNamesArrayFormulasTypedConstantsAndIteration) {
  auto parts =
      testing::MinimalParts("S",
                            "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f t=\"array\" "
                            "ref=\"B1:B2\">A1:A2*Twice</f></c>"
                            "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
                            "<c r=\"E1\"><f>F1+1</f></c><c r=\"F1\"><f>E1/2</f></c></row>"
                            "<row r=\"2\"><c r=\"A2\"><v>3</v></c></row>");
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.replace(workbook_xml.find("</workbook>"), std::string("</workbook>").size(),
                       "<definedNames><definedName name=\"Twice\">Factor*1</definedName>"
                       "<definedName name=\"Factor\">2</definedName></definedNames>"
                       "<calcPr iterate=\"1\" iterateCount=\"50\" iterateDelta=\"0.0001\"/>"
                       "</workbook>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_open_parts.xlsx";
  testing::WriteZip(file, parts);
  auto book = Workbook::Open(file);
  book->Calculate();
  EXPECT_EQ(book->Get("S", 1, 2), N(4));
  EXPECT_EQ(book->Get("S", 2, 2), N(6));
  EXPECT_EQ(book->Get("S", 1, 3), Value::Boolean(true));
  EXPECT_EQ(book->Get("S", 1, 4), Value::Err(Error::kNA));
  EXPECT_NEAR(book->Get("S", 1, 5).number(), 2, 1e-3);  // E1 = E1/2 + 1 iterated
}

// Names as Excel has them: one the file does not define is #NAME? where read (and in what reads
// that), and the file loads; names defined through each other are refused only where read.
TEST(WorkbookOpenTest, AnUndefinedNameIsNameErrorAndCircularNamesAreRefusedWhereRead) {
  auto parts = testing::MinimalParts(
      "S",
      "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f>HELLO</f><v>0</v></c>"
      "<c r=\"C1\"><f>B1+1</f></c><c r=\"D1\"><f>-MMXI</f></c><c r=\"E1\"><f>Loop+1</f></c>"
      "<c r=\"F1\"><f>A1*Uses</f></c><c r=\"G1\"><f>A1*3</f></c></row>");

  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.replace(workbook_xml.find("</workbook>"), std::string("</workbook>").size(),
                       "<definedNames><definedName name=\"Loop\">Pool*1</definedName>"
                       "<definedName name=\"Pool\">Loop+1</definedName>"
                       "<definedName name=\"Uses\">Nowhere+2</definedName></definedNames>"
                       "</workbook>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_open_names.xlsx";
  testing::WriteZip(file, parts);
  auto book = Workbook::Open(file);
  book->RecalculateAll();
  EXPECT_EQ(book->Get("S", 1, 2), Value::Err(Error::kName));
  EXPECT_EQ(book->Get("S", 1, 3), Value::Err(Error::kName));
  EXPECT_EQ(book->Get("S", 1, 4), Value::Err(Error::kName));
  EXPECT_EQ(book->Get("S", 1, 6), Value::Err(Error::kName));  // through a name that names none
  EXPECT_EQ(book->Get("S", 1, 7), N(6));
  EXPECT_THAT([&] { book->Get("S", 1, 5); },
              ::testing::ThrowsMessage<EngineError>(
                  AllOf(HasSubstr("S!E1 =Loop+1"), HasSubstr("defined through itself"))));
}

// A constant the file keeps as a rich value (here #CALC!, which the cell shows as #VALUE! to
// readers without rich values) is refused where read, not taken for its stand-in; the copy of the
// workbook keeps it as it stands, and a value written over it is an ordinary constant.
TEST(WorkbookOpenTest, ARichValueConstantIsRefusedWhereReadAndKeptAsItStands) {
  auto parts = testing::MinimalParts(
      "S",
      "<row r=\"1\"><c r=\"A1\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c>"
      "<c r=\"B1\"><f>ERROR.TYPE(A1)</f><v>14</v></c><c r=\"C1\"><f>ROW(A1)</f><v>1</v></c>"
      "</row>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_open_rich.xlsx";
  testing::WriteZip(file, parts);
  auto book = Workbook::Open(file);
  book->RecalculateAll();
  EXPECT_EQ(book->Get("S", 1, 3), N(1));  // a reference to the cell that does not read it
  EXPECT_THAT([&] { book->Get("S", 1, 2); },
              ::testing::ThrowsMessage<EngineError>(
                  AllOf(HasSubstr("S!B1 =ERROR.TYPE(A1)"), HasSubstr("reads S!A1"),
                        HasSubstr("rich value"))));
  EXPECT_THAT([&] { book->Get("S", 1, 1); },
              ::testing::ThrowsMessage<EngineError>(HasSubstr("S!A1 holds a rich value")));
  std::vector<std::string> visited;
  book->ForEachCell(0, [&](int, int column, const Value* value, bool formula) {
    if (column == 1) visited.push_back(value && *value == Value::Err(Error::kValue) && !formula
                                           ? "stand-in"
                                           : "other");
  });
  EXPECT_THAT(visited, ::testing::ElementsAre("stand-in"));
  book->Set("S", 1, 1, Value::Err(Error::kValue));
  book->Calculate();
  EXPECT_EQ(book->Get("S", 1, 2), N(3));
}

// A link to another workbook is refused when read, naming the workbook the file links to.
TEST(WorkbookOpenTest, ALinkToAnotherWorkbookIsRefusedNamingIt) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
  auto parts = testing::MinimalParts(
      "S",
      "<row r=\"1\"><c r=\"A1\"><f>[1]Prices!B2*2</f><v>4</v></c>"
      "<c r=\"B1\"><f>A1+1</f><v>5</v></c><c r=\"C1\"><f>[2]Prices!B2</f></c>"
      "<c r=\"D1\"><f>[1]!Tariff(2)*2</f><v>4</v></c></row>");
  parts["xl/externalLinks/externalLink1.xml"] =
      "<?xml version=\"1.0\"?><externalLink "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"" +
      rel.substr(0, rel.size() - 1) +
      "\"><externalBook r:id=\"rId1\"/>"
      "</externalLink>";
  parts["xl/externalLinks/_rels/externalLink1.xml.rels"] =
      "<?xml version=\"1.0\"?><Relationships "
      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
      "Id=\"rId1\" Type=\"" +
      rel +
      "externalLinkPath\" Target=\"Prices%202024.xlsx\" "
      "TargetMode=\"External\"/></Relationships>";
  std::string& rels = parts["xl/_rels/workbook.xml.rels"];
  rels.insert(rels.find("</Relationships>"),
              "<Relationship Id=\"rIdLink1\" Type=\"" + rel +
                  "externalLink\" Target=\"externalLinks/externalLink1.xml\"/>");
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.insert(workbook_xml.find("</workbook>"),
                      "<externalReferences><externalReference r:id=\"rIdLink1\"/>"
                      "</externalReferences>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_open_link.xlsx";
  testing::WriteZip(file, parts);
  auto book = Workbook::Open(file);
  book->RecalculateAll();
  EXPECT_THAT(
      [&] { book->Get("S", 1, 2); },
      ::testing::ThrowsMessage<EngineError>(
          AllOf(HasSubstr("S!B1"), HasSubstr("[1]Prices!B2, in the workbook Prices%202024.xlsx"))));
  // A link the file does not list is refused all the same.
  EXPECT_THAT([&] { book->Get("S", 1, 3); },
              ::testing::ThrowsMessage<EngineError>(HasSubstr("[2]Prices!B2")));
  // So is a function the other workbook defines.
  EXPECT_THAT([&] { book->Get("S", 1, 4); },
              ::testing::ThrowsMessage<EngineError>(AllOf(
                  HasSubstr("S!D1"), HasSubstr("[1]!Tariff, in the workbook Prices%202024.xlsx"))));
}

// What SUBTOTAL and INDIRECT learn from the workbook: hidden rows, which cells call SUBTOTAL,
// sheets by name and names by text. A1:A4 holds 1, 2, 4, 8 with row 2 hidden.
TEST(WorkbookOpenTest, TellsSubtotalItsHiddenRowsAndIndirectItsSheetsAndNames) {
  std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\"><f>INDIRECT(\"s!A3\")</f></c></row>"
      "<row r=\"2\" hidden=\"1\"><c r=\"A2\"><v>2</v></c>"
      "<c r=\"B2\"><f>INDIRECT(\"Rate\")</f></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>4</v></c>"
      "<c r=\"B3\"><f>SUM(INDIRECT(\"R1C1:R2C1\",FALSE))</f></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>8</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><f>SUBTOTAL(9,A1:A4)*1</f></c></row>"
      "<row r=\"6\"><c r=\"A6\"><f>SUBTOTAL(109,A1:A5)</f></c></row>";
  auto parts = testing::MinimalParts("S", rows);
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.replace(workbook_xml.find("</workbook>"), std::string("</workbook>").size(),
                       "<definedNames><definedName name=\"Rate\">S!$A$4</definedName>"
                       "</definedNames></workbook>");
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_subtotal.xlsx";
  testing::WriteZip(file, parts);
  auto book = Workbook::Open(file);
  book->Calculate();
  EXPECT_EQ(book->Get("S", 5, 1), N(15));
  EXPECT_EQ(book->Get("S", 6, 1), N(13));  // neither the hidden row nor the SUBTOTAL cell
  EXPECT_EQ(book->Get("S", 1, 2), N(4));
  EXPECT_EQ(book->Get("S", 2, 2), N(8));
  EXPECT_EQ(book->Get("S", 3, 2), N(3));

  // Under an autofilter a hidden row may be a filter's or hidden by hand, which SUBTOTAL 9
  // tells apart and 109 need not.
  std::string& sheet_xml = parts["xl/worksheets/sheet1.xml"];
  sheet_xml.replace(sheet_xml.find("</worksheet>"), std::string("</worksheet>").size(),
                    "<autoFilter ref=\"A1:A4\"/></worksheet>");
  testing::WriteZip(file, parts);
  book = Workbook::Open(file);
  book->Calculate();
  EXPECT_EQ(book->Get("S", 6, 1), N(13));
  EXPECT_THROW(book->Get("S", 5, 1), EngineError);
}

// AGGREGATE learns the same: A1:A3 holds 1, 2, 4 with row 2 hidden; A4 and A5 call AGGREGATE
// and SUBTOTAL, which AGGREGATE's options 0-3 leave out and 4-7 read.
TEST(WorkbookOpenTest, TellsAggregateItsHiddenRowsAndNestedTotals) {
  std::string rows =
      "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
      "<row r=\"2\" hidden=\"1\"><c r=\"A2\"><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>4</v></c></row>"
      "<row r=\"4\"><c r=\"A4\"><f>AGGREGATE(9,0,A1:A3)+10</f></c></row>"
      "<row r=\"5\"><c r=\"A5\"><f>SUBTOTAL(9,A1:A3)*100</f></c></row>"
      "<row r=\"6\"><c r=\"A6\"><f>AGGREGATE(9,1,A1:A5)</f></c></row>"
      "<row r=\"7\"><c r=\"A7\"><f>AGGREGATE(9,4,A1:A5)</f></c></row>"
      "<row r=\"8\"><c r=\"A8\"><f>SUBTOTAL(9,A4)</f></c></row>";
  auto file = std::filesystem::path(::testing::TempDir()) / "engine_aggregate.xlsx";
  testing::WriteZip(file, testing::MinimalParts("S", rows));
  auto book = Workbook::Open(file);
  book->Calculate();
  EXPECT_EQ(book->Get("S", 4, 1), N(17));
  EXPECT_EQ(book->Get("S", 6, 1), N(5));
  EXPECT_EQ(book->Get("S", 7, 1), N(724));
  // Whether SUBTOTAL leaves out an AGGREGATE cell its page does not say.
  EXPECT_THROW(book->Get("S", 8, 1), EngineError);
}

}  // namespace
}  // namespace corvatel::engine
