#include "io/xlsx_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "io/xlsx_reference.h"
#include "tests/support/regex_matchers.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using namespace corvatel::testing;
using ::testing::HasSubstr;
using Kind = XlsxCell::Kind;

std::string Text(const XlsxCell& cell) {
  if (cell.kind == Kind::kDateTime)
    return (cell.time_only ? "time " : "datetime ") + date::format("%Y-%m-%d %H:%M:%S", cell.when);
  return Describe(cell);
}

// Every row the reader emits, each cell as text.
std::vector<std::vector<std::string>> ReadAll(const fs::path& file, const std::string& sheet) {
  std::vector<std::vector<std::string>> rows;
  XlsxWorkbook workbook(file);
  workbook.ReadSheet(sheet, [&](int row, const std::vector<XlsxCell>& cells) {
    EXPECT_EQ(row, static_cast<int>(rows.size()) + 1);
    rows.emplace_back();
    for (const XlsxCell& cell : cells) rows.back().push_back(Text(cell));
  });
  return rows;
}

class XlsxReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-xlsx-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  fs::path folder_;
};

TEST_F(XlsxReaderTest, ReadsValuesDatesTimesAndStoredFormulaResults) {
  fs::path file = folder_ / "shapes.xlsx";
  WriteXlsx(file,
            {{"Other", {{std::string("x")}}},
             {"IntervalData",
              {{std::string("Date"), std::string("Start Time"), std::string("LoadID"),
                std::string("kW"), std::string("Check")},
               {Date{2020, 7, 1}, Time{13, 0, 0}, std::string("RES_01"), 1.5, Formula{"=1+1", 2}},
               {},
               {DateTime{2020, 7, 1, 13, 30, 0}, std::string("1:00"), 7.0, {}, Time{0, 0, 0}}}}});
  XlsxWorkbook workbook(file);
  EXPECT_EQ(workbook.SheetNames(), (std::vector<std::string>{"Other", "IntervalData"}));
  auto rows = ReadAll(file, "IntervalData");
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1],
            (std::vector<std::string>{"datetime 2020-07-01 00:00:00", "time 1899-12-30 13:00:00",
                                      "the text \"RES_01\"", "the number 1.5", "the number 2"}));
  EXPECT_TRUE(rows[2].empty());
  EXPECT_EQ(rows[3],
            (std::vector<std::string>{"datetime 2020-07-01 13:30:00", "the text \"1:00\"",
                                      "the number 7", "empty", "time 1899-12-30 00:00:00"}));
}

TEST_F(XlsxReaderTest, ReadsWhatOtherProducersWrite) {
  // The 1904 date system, inline strings, phonetic runs, cells and rows without references,
  // error, boolean and formula-string cells, a custom time format with a locale prefix.
  auto parts =
      MinimalParts("Data",
                   "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1</v></c><c s=\"2\"><v>0.5</v></c>"
                   "<c t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c>"
                   "<c t=\"s\"><v>0</v></c><c t=\"e\"><v>#N/A</v></c><c t=\"b\"><v>1</v></c>"
                   "<c t=\"str\"><f>A1&amp;\"\"</f><v>x</v></c><c s=\"0\"><f>1+1</f></c></row>"
                   "<row><c r=\"C2\"><v>3</v></c></row>"
                   "<row r=\"5\"><c r=\"B5\" t=\"s\"><v>1</v></c></row>",
                   "date1904=\"1\"");
  parts["xl/sharedStrings.xml"] =
      "<?xml version=\"1.0\"?><sst "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<si><r><t>Tok</t></r><r><t xml:space=\"preserve\">yo </t></r><rPh><t>ignored</t></rPh></si>"
      "<si><t></t></si></sst>";
  parts["xl/_rels/workbook.xml.rels"].insert(
      parts["xl/_rels/workbook.xml.rels"].find("</Relationships>"),
      "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
      "relationships/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/>");
  fs::path file = folder_ / "other.xlsx";
  WriteZip(file, parts);
  auto rows = ReadAll(file, "Data");
  ASSERT_EQ(rows.size(), 2u);  // row 5 holds only an empty string: no value, not emitted
  EXPECT_EQ(rows[0],
            (std::vector<std::string>{"datetime 1904-01-02 00:00:00", "time 1899-12-30 12:00:00",
                                      "the text \"inline\"", "the text \"Tokyo \"",
                                      "the text \"#N/A\"", "the number 1", "the text \"x\""}));
  EXPECT_EQ(rows[1], (std::vector<std::string>{"empty", "empty", "the number 3"}));
}

// An error Excel has and cells::Error lacks is kept as its text, marked as an error.
TEST_F(XlsxReaderTest, AFormulasSavedErrorOfNoKnownKindKeepsItsText) {
  auto parts = MinimalParts("Data",
                            "<row r=\"1\"><c r=\"A1\" t=\"e\"><f>SEQUENCE(0)</f><v>#CALC!</v></c>"
                            "<c r=\"B1\" t=\"e\"><f>NA()</f><v>#N/A</v></c></row>");
  fs::path file = folder_ / "unnamed_error.xlsx";
  WriteZip(file, parts);
  std::vector<XlsxFormulaCell> cells;
  XlsxWorkbook(file).ReadFormulas("Data",
                                  [&](const XlsxFormulaCell& cell) { cells.push_back(cell); });
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].saved, cells::Value("#CALC!"));
  EXPECT_TRUE(cells[0].unnamed_error);
  EXPECT_EQ(cells[1].saved, cells::Value(cells::Error::kNA));
  EXPECT_FALSE(cells[1].unnamed_error);
}

TEST_F(XlsxReaderTest, FormulasComeWithTheResultsSavedWithThemAndTheCalculationSettings) {
  auto parts = MinimalParts(
      "Data",
      "<row r=\"1\"><c r=\"A1\"><f>1+2</f><v>3</v></c>"
      "<c r=\"B1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c>"
      "<c r=\"C1\" t=\"b\"><f>A1&gt;2</f><v>1</v></c>"
      "<c r=\"D1\" t=\"str\"><f>\"a\"&amp;\"b\"</f><v>ab</v></c>"
      "<c r=\"E1\"><f>_xlfn.XLOOKUP(1,A:A,B:B)</f></c><c r=\"F1\"><v>7</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" ref=\"A2:A3\" si=\"0\">A1*2</f><v>6</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" si=\"0\"/><v>12</v></c></row>",
      "date1904=\"1\"");
  std::string& workbook_xml = parts["xl/workbook.xml"];
  workbook_xml.insert(workbook_xml.find("</workbook>"),
                      "<calcPr iterate=\"1\" iterateCount=\"50\" iterateDelta=\"0.01\" "
                      "fullPrecision=\"0\"/>");
  fs::path file = folder_ / "formulas.xlsx";
  WriteZip(file, parts);
  XlsxWorkbook workbook(file);
  std::vector<std::string> seen;
  workbook.ReadFormulas("Data", [&](const XlsxFormulaCell& cell) {
    // Value::Kind's order, with no result in place of empty.
    std::string kinds[] = {"none", "number", "text", "boolean", "error"};
    const std::optional<cells::Value>& saved = cell.saved;
    char number[32];
    std::snprintf(number, sizeof number, "%g",
                  !saved                ? 0
                  : saved->is_number()  ? saved->number()
                  : saved->is_boolean() ? (saved->boolean() ? 1 : 0)
                                        : 0);
    std::string text = !saved              ? ""
                       : saved->is_text()  ? saved->text()
                       : saved->is_error() ? std::string(cells::ErrorText(saved->error()))
                                           : "";
    seen.push_back(std::to_string(cell.row) + "," + std::to_string(cell.column) + " =" +
                   cell.formula + (cell.shared_from.empty() ? "" : " from " + cell.shared_from) +
                   " " + kinds[saved ? static_cast<int>(saved->kind()) : 0] + " " + number + " " +
                   text);
  });
  EXPECT_THAT(seen, ::testing::ElementsAre("1,1 =1+2 number 3 ", "1,2 =1/0 error 0 #DIV/0!",
                                           "1,3 =A1>2 boolean 1 ", "1,4 =\"a\"&\"b\" text 0 ab",
                                           "1,5 =_xlfn.XLOOKUP(1,A:A,B:B) none 0 ",
                                           "2,1 =A1*2 number 6 ", "3,1 =A1*2 from A2 number 12 "));
  XlsxCalcSettings settings = workbook.CalcSettings();
  EXPECT_TRUE(settings.iterate);
  EXPECT_EQ(settings.iterate_count, 50);
  EXPECT_DOUBLE_EQ(settings.iterate_delta, 0.01);
  EXPECT_FALSE(settings.full_precision);
  EXPECT_TRUE(settings.date1904);
  // The values-only reading is as it was.
  EXPECT_EQ(ReadAll(file, "Data")[0][1], "the text \"#DIV/0!\"");
}

// "Precision as displayed" needs each cell's number format: its style's numFmtId, spelled out
// by the workbook or built in.
TEST_F(XlsxReaderTest, CellStylesNameTheirNumberFormats) {
  const std::string styles =
      "<?xml version=\"1.0\"?><styleSheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"0.0&quot; kWh&quot;\"/>"
      "</numFmts><cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/>"
      "<xf numFmtId=\"164\"/><xf numFmtId=\"43\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
  auto parts =
      MinimalParts("Data",
                   "<row r=\"1\"><c r=\"A1\" s=\"1\"><f>1/3</f><v>0.333</v></c>"
                   "<c s=\"2\"><v>2.25</v></c><c r=\"D1\"><v>4</v></c></row>"
                   "<row r=\"3\"><c r=\"C3\" s=\"3\"/><c r=\"E3\" s=\"4\"><v>1</v></c></row>",
                   "", styles);
  fs::path file = folder_ / "styles.xlsx";
  WriteZip(file, parts);
  XlsxWorkbook workbook(file);
  EXPECT_EQ(workbook.CellFormats(), (std::vector<XlsxNumberFormat>{
                                        {0, "General"},
                                        {10, "0.00%"},
                                        {164, "0.0\" kWh\""},
                                        {43, ""},  // its code hangs on Excel's language
                                        {14, "mm-dd-yy"},
                                    }));
  std::vector<std::string> seen;
  workbook.ReadCellStyles("Data", [&](int row, int column, int style) {
    seen.push_back(CellName(row, column) + " " + std::to_string(style));
  });
  EXPECT_THAT(seen, ::testing::ElementsAre("A1 1", "B1 2", "C3 3", "E3 4"));

  std::string& sheet = parts["xl/worksheets/sheet1.xml"];
  sheet.replace(sheet.find("s=\"4\""), 5, "s=\"5\"");
  fs::path damaged = folder_ / "damaged styles.xlsx";  // the first is still open
  WriteZip(damaged, parts);
  try {
    XlsxWorkbook(damaged).ReadCellStyles("Data", [](int, int, int) {});
    ADD_FAILURE() << "read a style the workbook does not have";
  } catch (const FileFormatError& e) {
    EXPECT_THAT(e.what(), HasSubstr("sheet \"Data\", cell E3: its style s=\"5\" is not one of "
                                    "the workbook's 5 cell styles"));
  }
}

TEST_F(XlsxReaderTest, ASheetIsFoundWithoutRegardToCaseAsInExcel) {
  fs::path file = folder_ / "lower.xlsx";
  WriteXlsx(file, {{"sheet1", {{Formula{"=1+1", 2}}}}});
  XlsxWorkbook workbook(file);
  EXPECT_EQ(workbook.SheetNames(), std::vector<std::string>{"sheet1"});
  EXPECT_TRUE(workbook.HasSheet("Sheet1"));
  EXPECT_FALSE(workbook.HasSheet("Sheet 1"));
  int formulas = 0;
  workbook.ReadFormulas("SHEET1", [&](const XlsxFormulaCell&) { ++formulas; });
  EXPECT_EQ(formulas, 1);
  EXPECT_EQ(ReadAll(file, "Sheet1"), std::vector<std::vector<std::string>>{{"the number 2"}});
}

TEST_F(XlsxReaderTest, RefusesWhatIsNotAReadableWorkbook) {
  fs::path good = folder_ / "good.xlsx";
  WriteXlsx(good, {{"IntervalData", {{1.0}}}});
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  std::ofstream(folder_ / "truncated.xlsx", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(folder_ / "text.xlsx") << "Date,Start Time\n01/01/2020,00:00\n";
  std::ofstream(folder_ / "empty.xlsx");
  // An OLE compound file: an encrypted workbook, a binary .xls.
  std::ofstream(folder_ / "encrypted.xlsx", std::ios::binary)
      << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\x00\x00\x00\x00", 12);
  WriteZip(folder_ / "broken_xml.xlsx", MinimalParts("IntervalData", "<row><c><v>1</v></row>"));
  WriteZip(folder_ / "not_number.xlsx",
           MinimalParts("IntervalData", "<row><c r=\"B3\"><v>abc</v></c></row>"));
  WriteZip(
      folder_ / "huge_cell.xlsx",
      MinimalParts("IntervalData", "<row><c t=\"inlineStr\"><is><t>" +
                                       std::string((1 << 20) + 1, 'x') + "</t></is></c></row>"));
  struct Case {
    std::string file;
    std::string sheet;
    std::string message;
  };
  for (const Case& c : {
           Case{"missing.xlsx", "IntervalData", "missing.xlsx: the file does not exist"},
           Case{"truncated.xlsx", "IntervalData", "truncated.xlsx as an xlsx workbook"},
           Case{"text.xlsx", "IntervalData", "not a valid zip file"},
           Case{"empty.xlsx", "IntervalData", "empty.xlsx as an xlsx workbook"},
           Case{"encrypted.xlsx", "IntervalData",
                "encrypted.xlsx is an encrypted (password-protected) workbook or a binary .xls "
                "workbook, not an xlsx workbook; remove the password or save it as .xlsx"},
           Case{"good.xlsx", "Interval Data", "good.xlsx has no sheet \"Interval Data\""},
           Case{"broken_xml.xlsx", "IntervalData", "sheet1.xml is not well-formed XML (at byte "},
           Case{"not_number.xlsx", "IntervalData",
                "sheet \"IntervalData\", cell B3: \"abc\" is not a number"},
           Case{"huge_cell.xlsx", "IntervalData", "more than 1 MiB of text"},
       }) {
    SCOPED_TRACE(c.file);
    try {
      ReadAll(folder_ / c.file, c.sheet);
      FAIL() << "no error";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

// The one cell A1 of a sheet "Data" whose sheetData is `sheet_data`, or the message of the
// FileFormatError reading it throws.
std::string ReadA1(const fs::path& folder, const std::string& sheet_data,
                   const std::string& shared_strings = "") {
  auto parts = MinimalParts("Data", sheet_data);
  if (!shared_strings.empty()) {
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        shared_strings + "</sst>";
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>");
  }
  fs::path file = folder / "cell.xlsx";
  WriteZip(file, parts);
  try {
    auto rows = ReadAll(file, "Data");
    return rows.empty() || rows[0].empty() ? "no cell" : rows[0][0];
  } catch (const FileFormatError& e) {
    return e.what();
  }
}

TEST_F(XlsxReaderTest, IsoDateCellsMustNameADayAndTimeThatExist) {
  struct Case {
    const char* value;
    const char* read;  // as Text() shows the cell; "" when refused
  };
  const Case cases[] = {
      {"2021-07-01", "datetime 2021-07-01 00:00:00"},
      {"2021-07-01T13:30", "datetime 2021-07-01 13:30:00"},
      {"2020-02-29T23:59:59Z", "datetime 2020-02-29 23:59:59"},
      {"2021-07-01T13:30:00.000", "datetime 2021-07-01 13:30:00"},
      {"2021-07-01T13:30:00.5", "datetime 2021-07-01 13:30:01"},
      {"2021-13-45T00:00:00", ""},
      {"2021-00-10", ""},
      {"2021-02-29", ""},
      {"2021-04-31", ""},
      {"2021-07-00", ""},
      {"2021-07-01T24:00:00", ""},
      {"2021-07-01T12:60:00", ""},
      {"2021-07-01T12:00:60", ""},
      {"2021-7-1", ""},
      {"2021-07-01 garbage", ""},
      {"2021-07-01T12", ""},
      {"2021-07-01T12:00:00.", ""},
      {"20210701", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string read = ReadA1(
        folder_, "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>" + std::string(c.value) + "</v></c></row>");
    if (*c.read) {
      EXPECT_EQ(read, c.read);
    } else {
      EXPECT_THAT(read, HasSubstr("cell.xlsx, sheet \"Data\", cell A1: \"" + std::string(c.value) +
                                  "\" is not a date: expected yyyy-mm-dd"));
    }
  }
}

TEST_F(XlsxReaderTest, DateSerialsPastAnyCalendarYearAreRefused) {
  // Style 1 shows a date.
  EXPECT_EQ(ReadA1(folder_, "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>2958465</v></c></row>"),
            "datetime 9999-12-31 00:00:00");
  EXPECT_THAT(ReadA1(folder_, "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>1e20</v></c></row>"),
              HasSubstr("cell A1: the number 1e20 is formatted as a date but lies past any "
                        "calendar year"));
  EXPECT_EQ(ReadA1(folder_, "<row r=\"1\"><c r=\"A1\"><v>1e20</v></c></row>"), "the number 1e+20");
}

// The expat build's parser refuses a part with bytes that are not UTF-8 as not well-formed XML,
// naming the part and the byte, before the reader sees the text.
#ifdef CORVATEL_XML_EXPAT
constexpr bool kParserChecksUtf8 = true;
#else
constexpr bool kParserChecksUtf8 = false;
#endif

// Text that is not UTF-8 is refused naming the cell, its bytes shown escaped, never raw.
TEST_F(XlsxReaderTest, TextCellsMustBeUtf8) {
  const std::string valid = "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x98\x80";
  const std::string invalid = "Load\xC3(\xFF";
  const std::string strings = "<si><t>" + valid + "</t></si><si><t>" + invalid +
                              "</t></si><si><r><t>ok</t></r><r><t>\xED\xA0\x80</t></r></si>";
  struct Case {
    const char* what;
    std::string cell;  // in row 1 of the sheet
    std::string read;  // the cell as read, or a fragment of the refusal
  };
  const std::string refused = "cell.xlsx, sheet \"Data\", cell A1: the text ";
  const Case cases[] = {
      {"a shared string", "<c r=\"A1\" t=\"s\"><v>0</v></c>", "the text \"" + valid + "\""},
      {"an inline string", "<c r=\"A1\" t=\"inlineStr\"><is><t>" + valid + "</t></is></c>",
       "the text \"" + valid + "\""},
      {"a broken shared string", "<c r=\"A1\" t=\"s\"><v>1</v></c>",
       refused + "\"Load\\xC3(\\xFF\" is not UTF-8 text (at its byte 5, \\xC3)"},
      {"a shared string with a surrogate in its second run", "<c r=\"A1\" t=\"s\"><v>2</v></c>",
       refused + "\"ok\\xED\\xA0\\x80\" is not UTF-8 text (at its byte 3, \\xED)"},
      {"a broken inline string", "<c r=\"A1\" t=\"inlineStr\"><is><t>" + invalid + "</t></is></c>",
       refused + "\"Load\\xC3(\\xFF\""},
      {"a broken formula result", "<c r=\"A1\" t=\"str\"><f>A2</f><v>\xC0\xAF</v></c>",
       refused + "\"\\xC0\\xAF\" is not UTF-8 text (at its byte 1, \\xC0)"},
      {"a broken error value", "<c r=\"A1\" t=\"e\"><v>#N/A\xF5</v></c>",
       refused + "\"#N/A\\xF5\""},
      {"a broken number", "<c r=\"A1\"><v>1\xFF</v></c>", "cell A1: \"1\\xFF\" is not a number"},
      {"a broken date", "<c r=\"A1\" t=\"d\"><v>2021-01-0\xE2\x82</v></c>",
       "cell A1: \"2021-01-0\\xE2\\x82\" is not a date"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool refused_text = c.read.find('\\') != std::string::npos;
    std::string read =
        ReadA1(folder_, "<row r=\"1\">" + c.cell + "</row>",
               kParserChecksUtf8 && !refused_text ? "<si><t>" + valid + "</t></si>" : strings);
    if (kParserChecksUtf8 && refused_text)
      EXPECT_THAT(read, testing::ContainsPattern("cell.xlsx, part xl/[a-zA-Z/]+.xml is not "
                                                 "well-formed XML \\(at byte [0-9]+: "));
    else
      EXPECT_THAT(read, HasSubstr(c.read));
    if (refused_text) {
      for (char raw : {'\xC3', '\xFF', '\xED', '\xC0', '\xF5', '\xE2'})
        EXPECT_EQ(read.find(raw), std::string::npos) << read;
    }
  }
}

TEST_F(XlsxReaderTest, ASheetNameThatIsNotUtf8IsRefusedWhenOpening) {
  WriteZip(folder_ / "book.xlsx",
           MinimalParts("Data\xFF", "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"));
  try {
    XlsxWorkbook workbook(folder_ / "book.xlsx");
    FAIL() << "opened";
  } catch (const FileFormatError& e) {
    if (kParserChecksUtf8)
      EXPECT_THAT(e.what(), HasSubstr("book.xlsx, part xl/workbook.xml is not well-formed XML"));
    else
      EXPECT_THAT(e.what(), HasSubstr("book.xlsx: the workbook is damaged: the sheet name "
                                      "\"Data\\xFF\" is not UTF-8 text (at its byte 5, \\xFF)"));
  }
}

// Rewrites the inflated size both zip headers of `entry` state, as a broken or hostile writer
// would leave it.
void DeclareSize(const fs::path& file, const std::string& entry, std::uint32_t size) {
  std::string bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Header {
    const char* signature;
    size_t size_at, name_length_at, name_at;
  };
  int patched = 0;
  for (const Header& h : {Header{"PK\x03\x04", 22, 26, 30}, Header{"PK\x01\x02", 24, 28, 46}}) {
    for (size_t at = bytes.find(h.signature); at != std::string::npos;
         at = bytes.find(h.signature, at + 4)) {
      size_t name_length = static_cast<unsigned char>(bytes[at + h.name_length_at]) |
                           static_cast<unsigned char>(bytes[at + h.name_length_at + 1]) << 8;
      if (bytes.compare(at + h.name_at, name_length, entry) != 0) continue;
      for (int k = 0; k < 4; ++k) bytes[at + h.size_at + k] = static_cast<char>(size >> (8 * k));
      ++patched;
    }
  }
  ASSERT_EQ(patched, 2) << entry;
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The declared size only sizes the first buffer: a part that declares less than it holds is
// read whole through every growth of that buffer, one that declares more is read as it is.
TEST_F(XlsxReaderTest, ASharedStringCellWithoutAValueIsEmpty) {
  const std::string strings = "<si><t>x</t></si>";
  for (const char* value : {"<v/>", "<v></v>", "<v> </v>"}) {
    SCOPED_TRACE(value);
    EXPECT_EQ(ReadA1(folder_,
                     std::string("<row r=\"1\"><c r=\"A1\" t=\"s\">") + value +
                         "</c><c r=\"B1\"><v>2</v></c></row>",
                     strings),
              "empty");
  }
  EXPECT_EQ(ReadA1(folder_, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", strings),
            "the text \"x\"");
  for (const char* index : {"1", "-1", "0.5"}) {
    SCOPED_TRACE(index);
    EXPECT_THAT(
        ReadA1(folder_,
               std::string("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>") + index + "</v></c></row>",
               strings),
        HasSubstr("cell A1: refers to a shared string that does not exist"));
  }
}

TEST_F(XlsxReaderTest, PartsThatMisstateTheirSizeAreReadWhole) {
  const int kRows = 40000;  // about 2 MB of sheet
  std::string sheet_data;
  for (int r = 1; r <= kRows; ++r) {
    std::string row = std::to_string(r);
    sheet_data += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + row + "</v></c><c r=\"B" +
                  row + "\" t=\"s\"><v>" + (r == kRows ? "1" : "0") + "</v></c></row>";
  }
  struct Case {
    const char* part;
    std::uint32_t declared;
  };
  for (const Case& c :
       {Case{"xl/worksheets/sheet1.xml", 4096}, Case{"xl/worksheets/sheet1.xml", 0},
        Case{"xl/worksheets/sheet1.xml", 64u << 20}, Case{"xl/sharedStrings.xml", 1}}) {
    SCOPED_TRACE(std::string(c.part) + " declaring " + std::to_string(c.declared));
    auto parts = MinimalParts("Data", sheet_data);
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>x</t></"
        "si><si><t>" +
        std::string(100000, 's') + "</t></si></sst>";
    std::string& rels = parts["xl/_rels/workbook.xml.rels"];
    rels.insert(rels.find("</Relationships>"),
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>");
    fs::path file = folder_ / "misstated.xlsx";
    WriteZip(file, parts);
    DeclareSize(file, c.part, c.declared);
    int rows = 0;
    double sum = 0;
    XlsxWorkbook(file).ReadSheet("Data", [&](int row, const std::vector<XlsxCell>& cells) {
      ASSERT_EQ(cells.size(), 2u);
      EXPECT_EQ(cells[0].number, row);
      EXPECT_EQ(cells[1].text.size(), row == kRows ? 100000u : 1u);
      ++rows;
      sum += cells[0].number;
    });
    EXPECT_EQ(rows, kRows);
    EXPECT_EQ(sum, kRows * (kRows + 1.0) / 2);
  }
}

}  // namespace
}  // namespace corvatel
