// The model workbook as the formula engine reads it: constants as stored, formulas with their
// array ranges, the workbook's names, tables, hidden rows and links. Built into xlsx_test and
// xlsx_expat_test, so each case holds for both XML parsers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include "io/xlsx_reader.h"
#include "io/xlsx_reference.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using namespace corvatel::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Parts = std::map<std::string, std::string>;

const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

void InsertBefore(std::string& text, const std::string& before, const std::string& what) {
  size_t at = text.find(before);
  ASSERT_NE(at, std::string::npos) << before;
  text.insert(at, what);
}

// Adds a relationship to the relationships part `rels` (made when missing).
void Relate(Parts& parts, const std::string& rels, const std::string& id, const std::string& type,
            const std::string& target, const std::string& mode = "") {
  std::string& xml = parts[rels];
  if (xml.empty())
    xml =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"></Relationships>";
  InsertBefore(xml, "</Relationships>",
               "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + target + "\"" +
                   (mode.empty() ? "" : " TargetMode=\"" + mode + "\"") + "/>");
}

std::string Number(double number) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", number);
  return text;
}

class XlsxModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-xlsx-model-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Each workbook goes to a folder of its own under the same name, since a test may still hold
  // an earlier one open, which Windows does not let be overwritten.
  fs::path Write(const Parts& parts) {
    fs::path folder = folder_ / std::to_string(++written_);
    fs::create_directories(folder);
    fs::path file = folder / "cell.xlsx";
    WriteZip(file, parts);
    return file;
  }

  // The sheet "Data" of `sheet_data` with the shared strings "x" and "" (0 and 1).
  Parts Sheet(const std::string& sheet_data, const std::string& workbook_pr = "") {
    Parts parts = MinimalParts("Data", sheet_data, workbook_pr);
    parts["xl/sharedStrings.xml"] =
        "<?xml version=\"1.0\"?><sst "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>x</t></si><si><t></t></si></sst>";
    Relate(parts, "xl/_rels/workbook.xml.rels", "rId3", kRel + "sharedStrings",
           "sharedStrings.xml");
    return parts;
  }

  // Every constant of the sheet "Data", each as "B2 number 1.5", or the refusal's message.
  std::vector<std::string> Constants(const Parts& parts) {
    std::vector<std::string> seen;
    try {
      XlsxWorkbook(Write(parts)).ReadConstants("Data", [&](const XlsxConstantCell& cell) {
        const char* kinds[] = {"empty", "number", "text", "boolean", "error"};
        const cells::Value& v = cell.value;
        std::string value = v.is_number()    ? Number(v.number())
                            : v.is_boolean() ? Number(v.boolean() ? 1 : 0)
                            : v.is_error() ? "\"" + std::string(cells::ErrorText(v.error())) + "\""
                                           : "\"" + v.text() + "\"";
        seen.push_back(CellName(cell.row, cell.column) + " " + kinds[static_cast<int>(v.kind())] +
                       " " + value + (cell.rich_value ? " rich" : ""));
      });
    } catch (const FileFormatError& e) {
      seen.push_back(e.what());
    }
    return seen;
  }

  // Every formula of the sheet "Data", each as "C1 =A1*2 from A1 [C1:D2 dynamic]", or the
  // refusal's message.
  std::vector<std::string> Formulas(const Parts& parts) {
    std::vector<std::string> seen;
    try {
      XlsxWorkbook(Write(parts)).ReadFormulas("Data", [&](const XlsxFormulaCell& cell) {
        std::string array;
        if (cell.array_range)
          array = " [" + RangeName(*cell.array_range) + (cell.dynamic_array ? " dynamic]" : "]");
        seen.push_back(CellName(cell.row, cell.column) + " =" + cell.formula +
                       (cell.shared_from.empty() ? "" : " from " + cell.shared_from) + array);
      });
    } catch (const FileFormatError& e) {
      seen.push_back(e.what());
    }
    return seen;
  }

  fs::path folder_;
  int written_ = 0;
};

TEST_F(XlsxModelTest, ConstantsComeAsStoredAndFormulasAndArrayResultsAreLeftOut) {
  // Style 1 shows a date: its serial stays a number. B3:C4 holds an array formula's results.
  std::string cells =
      "<row r=\"1\"><c r=\"A1\"><v>1.5</v></c><c r=\"B1\" s=\"1\"><v>44013</v></c>"
      "<c r=\"C1\" t=\"s\"><v>0</v></c><c r=\"D1\" t=\"s\"><v>1</v></c>"
      "<c r=\"E1\" t=\"inlineStr\"><is><t></t></is></c><c r=\"F1\" t=\"b\"><v>0</v></c>"
      "<c r=\"G1\" t=\"e\"><v>#N/A</v></c><c r=\"H1\" t=\"d\"><v>2020-07-01T12:00:00</v></c>"
      "<c r=\"I1\" s=\"1\"/><c r=\"J1\" t=\"s\"><v/></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f>A1*2</f><v>3</v></c>"
      "<c r=\"B3\"><f t=\"array\" ref=\"B3:C4\">A1:B2*2</f><v>3</v></c><c r=\"C3\"><v>4</v></c>"
      "<c r=\"D3\" t=\"str\"><v>typed</v></c></row>"
      "<row r=\"4\"><c r=\"B4\"><v>5</v></c><c r=\"C4\"><v>6</v></c><c r=\"D4\" t=\"b\">"
      "<v>1</v></c><c r=\"E4\" t=\"e\" vm=\"1\"><v>#VALUE!</v></c></row>";
  EXPECT_THAT(Constants(Sheet(cells)),
              ElementsAre("A1 number 1.5", "B1 number 44013", "C1 text \"x\"", "D1 text \"\"",
                          "E1 text \"\"", "F1 boolean 0", "G1 error \"#N/A\"", "H1 number 44013.5",
                          "D3 text \"typed\"", "D4 boolean 1", "E4 error \"#VALUE!\" rich"));
  // A data table's results (A1:A2, computed from its input cell B1) are no constants either.
  EXPECT_THAT(Constants(Sheet("<row r=\"1\"><c r=\"A1\"><f t=\"dataTable\" ref=\"A1:A2\" "
                              "dt2D=\"0\" dtr=\"0\" r1=\"B1\"/><v>1</v></c><c r=\"B1\"><v>7</v>"
                              "</c></row><row r=\"2\"><c r=\"A2\"><v>2</v></c></row>")),
              ElementsAre("B1 number 7"));
}

// Characters XML cannot hold come escaped ("_x0001_"), an underscore before an x escaped too.
TEST_F(XlsxModelTest, EscapedCharactersOfTextsAreDecoded) {
  std::string cells =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a_x0001_b</t></is></c>"
      "<c r=\"B1\" t=\"str\"><v>_x005F_x0002_</v></c>"
      "<c r=\"C1\" t=\"inlineStr\"><is><t>_xD83D__xDE00_ _xZZZZ_ _x00e9_</t></is></c>"
      "<c r=\"D1\" t=\"str\"><v>a\r\nb\rc_x000D_</v></c></row>";
  EXPECT_THAT(Constants(Sheet(cells)),
              ElementsAre("A1 text \"a\x01"
                          "b\"",
                          "B1 text \"_x0002_\"", "C1 text \"\xF0\x9F\x98\x80 _xZZZZ_ \xC3\xA9\"",
                          "D1 text \"a\nb\nc\r\""));
}

TEST_F(XlsxModelTest, IsoDateCellsBecomeTheSerialsOfTheWorkbooksDateSystem) {
  struct Case {
    const char* iso;
    const char* workbook_pr;
    const char* read;
  };
  for (const Case& c : {
           Case{"1900-01-01", "", "A1 number 1"},
           Case{"1900-02-28", "", "A1 number 59"},  // the phantom 29 February is serial 60
           Case{"1900-03-01", "", "A1 number 61"},
           Case{"1899-12-30T06:00:00", "", "A1 number 0.25"},
           Case{"1904-01-02", "date1904=\"1\"", "A1 number 1"},
       }) {
    SCOPED_TRACE(c.iso);
    EXPECT_THAT(Constants(Sheet(
                    "<row r=\"1\"><c r=\"A1\" t=\"d\"><v>" + std::string(c.iso) + "</v></c></row>",
                    c.workbook_pr)),
                ElementsAre(c.read));
  }
  EXPECT_THAT(Constants(Sheet("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>1903-12-31</v></c></row>",
                              "date1904=\"1\"")),
              ElementsAre(HasSubstr("cell A1: \"1903-12-31\" is not a date of the workbook's "
                                    "date system")));
}

TEST_F(XlsxModelTest, ConstantsOfADamagedSheetAreRefusedNamingTheCell) {
  struct Case {
    const char* what;
    std::string rows;
    std::string message;
  };
  const std::string at = "cell.xlsx, sheet \"Data\", ";
  const Case cases[] = {
      {"rows out of order", "<row r=\"2\"/><row r=\"1\"/>",
       at + "cell A1: rows are out of order or outside the sheet (row 1 after row 2)"},
      {"an empty row out of order", "<row r=\"3\"/><row r=\"3\"/>",
       at + "cell A3: rows are out of order"},
      {"row 0", "<row r=\"0\"/>", at + "row \"0\": the row number is not one of the sheet's rows"},
      {"a row past the grid", "<row r=\"1048577\"/>", at + "row \"1048577\""},
      {"a row that is no number", "<row r=\"x1\"/>", at + "row \"x1\""},
      {"a cell in another row", "<row r=\"2\"><c r=\"A3\"><v>1</v></c></row>",
       at + "cell A3: the cell lies in row 2 of the file"},
      {"cells out of order", "<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>1</v></c></row>",
       at + "cell A1: cells are out of order or outside the sheet"},
      {"a cell twice", "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row>",
       at + "cell A1: cells are out of order"},
      {"a cell past XFD", "<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>",
       at + "cell XFE1: the cell reference is not valid"},
      {"a reference that is no cell", "<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>",
       at + "cell 1A: the cell reference is not valid"},
      {"a cell after XFD", "<row r=\"1\"><c r=\"XFD1\"><v>1</v></c><c><v>2</v></c></row>",
       at + "cell XFD1: cells are out of order or outside the sheet"},
      {"a boolean 2", "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>2</v></c></row>",
       at + "cell A1: \"2\" is not a boolean: expected 1 or 0"},
      {"an unknown error", "<row r=\"1\"><c r=\"A1\" t=\"e\"><v>#OOPS</v></c></row>",
       at + "cell A1: \"#OOPS\" is not one of Excel's error values"},
      {"an unknown type", "<row r=\"1\"><c r=\"A1\" t=\"x\"><v>1</v></c></row>",
       at + "cell A1: the cell type \"x\" is not one of n, s, str, inlineStr, b, e, d"},
      {"a number that is none", "<row r=\"1\"><c r=\"A1\"><v>1,5</v></c></row>",
       at + "cell A1: \"1,5\" is not a number"},
      {"a missing shared string", "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>2</v></c></row>",
       at + "cell A1: refers to a shared string that does not exist"},
      {"an array that does not start at its cell",
       "<row r=\"1\"><c r=\"B1\"><f t=\"array\" ref=\"A1:C3\">1</f></c></row>",
       at + "cell B1: the array formula's range ref=\"A1:C3\" is not a range that starts at its "
            "cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THAT(Constants(Sheet(c.rows)).back(), HasSubstr(c.message));  // after cells before
  }
}

// Every value of the sheet "Data" as ReadSheet gives it, each as "O2 9" or "O2 \"text\"", or
// the refusal's message.
std::vector<std::string> Values(const fs::path& file) {
  std::vector<std::string> seen;
  try {
    XlsxWorkbook(file).ReadSheet("Data", [&](int row, const std::vector<XlsxCell>& cells) {
      for (size_t column = 0; column < cells.size(); ++column) {
        const XlsxCell& cell = cells[column];
        if (cell.kind == XlsxCell::Kind::kNumber)
          seen.push_back(CellName(row, static_cast<int>(column) + 1) + " " + Number(cell.number));
        else if (cell.kind == XlsxCell::Kind::kText)
          seen.push_back(CellName(row, static_cast<int>(column) + 1) + " \"" + cell.text + "\"");
      }
    });
  } catch (const FileFormatError& e) {
    seen.push_back(e.what());
  }
  return seen;
}

// A cell saved with more than one value, or with a value where the file format puts none, is
// refused by every way of reading it, rather than read as its values joined ("950") or with
// one of them dropped.
TEST_F(XlsxModelTest, ACellHoldingMoreThanOneValueOrAValueOutOfPlaceIsRefused) {
  struct Case {
    const char* what;
    std::string cell;  // inside <row r="2">
    std::string message;
  };
  const std::string at = "cell.xlsx, sheet \"Data\", cell O2: ";
  const std::string damaged =
      "; the sheet's part xl/worksheets/sheet1.xml is damaged or was written by a faulty program";
  const Case cases[] = {
      {"two values", "<c r=\"O2\" t=\"n\"><v>9</v><v>50</v></c>",
       at + "the cell holds more than one value (a second <v>)" + damaged},
      {"a value and an inline string", "<c r=\"O2\" t=\"inlineStr\"><v>9</v><is><t>a</t></is></c>",
       at + "the cell holds more than one value (a second <is>)" + damaged},
      {"two inline strings", "<c r=\"O2\" t=\"inlineStr\"><is><t>a</t></is><is><t>b</t></is></c>",
       at + "the cell holds more than one value (a second <is>)"},
      {"two texts in an inline string", "<c r=\"O2\" t=\"inlineStr\"><is><t>a</t><t>b</t></is></c>",
       at + "the cell holds more than one value (a second <t> in <is>)"},
      {"two texts in a run", "<c r=\"O2\" t=\"inlineStr\"><is><r><t>a</t><t>b</t></r></is></c>",
       at + "the cell holds more than one value (a second <t> in <r>)"},
      {"a value inside an unknown element", "<c r=\"O2\"><bogus><v>9</v></bogus><v>50</v></c>",
       at + "a value <v> inside <bogus>, where the file format puts none" + damaged},
      {"an inline string inside an unknown element",
       "<c r=\"O2\" t=\"inlineStr\"><x:bogus><is><t>a</t></is></x:bogus></c>",
       at + "a value <is> inside <bogus>, where the file format puts none"},
      {"a text directly in the cell", "<c r=\"O2\" t=\"inlineStr\"><t>a</t></c>",
       at + "a text <t> inside <c>, where the file format puts none"},
      {"a text in a run outside an inline string",
       "<c r=\"O2\" t=\"str\"><r><t>a</t></r><v>b</v></c>",
       at + "a text <t> inside <r>, where the file format puts none"},
      {"a text inside a value", "<c r=\"O2\" t=\"str\"><v>a<t>b</t></v></c>",
       at + "the cell's <v> holds an element <t>, where the file format puts none"},
      {"characters directly in the cell", "<c r=\"O2\">9<v>50</v></c>",
       at + "the cell holds the text \"9\" directly in <c>, outside any value" + damaged},
      {"characters directly in an inline string",
       "<c r=\"O2\" t=\"inlineStr\"><is>a<t>b</t></is></c>",
       at + "the cell holds the text \"a\" directly in <is>, outside any value"},
      {"two formulas", "<c r=\"O2\"><f>1</f><f>2</f><v>1</v></c>",
       at + "the cell holds more than one formula (a second <f>)"},
      {"a formula inside an unknown element", "<c r=\"O2\"><bogus><f>1</f></bogus><v>1</v></c>",
       at + "a formula <f> inside <bogus>, where the file format puts none"},
      {"a cell inside the cell", "<c r=\"O2\"><c r=\"P2\"><v>1</v></c></c>",
       at + "a cell <c> inside the cell"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts =
        Sheet("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row><row r=\"2\">" + c.cell + "</row>");
    EXPECT_THAT(Values(Write(parts)).back(), HasSubstr(c.message));
    EXPECT_THAT(Formulas(parts).back(), HasSubstr(c.message));
    EXPECT_THAT(Constants(parts).back(), HasSubstr(c.message));
  }
}

// What the file format lets a cell hold besides its value still reads as before: rich text
// runs joined, phonetic runs left out, a formula with its saved result, extensions ignored.
TEST_F(XlsxModelTest, RunsPhoneticTextFormulasAndExtensionsOfACellReadAsTheyDid) {
  const std::string cells =
      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><rPr><b/><sz val=\"11\"/></rPr><t>a</t>"
      "</r> <r><t xml:space=\"preserve\">b </t></r><rPh sb=\"0\" eb=\"1\"><t>PH</t></rPh>"
      "<phoneticPr fontId=\"1\"/></is></c>"
      "<c r=\"B1\" t=\"inlineStr\"><is><t>c</t><r><t>d</t></r></is></c>"
      "<c r=\"C1\">\n  <f>1+1</f>\n  <v>2</v>\n</c>"
      "<c r=\"D1\"><v>4</v><extLst><ext uri=\"{x}\"><v>9</v><t>no</t>text</ext></extLst></c>"
      "</row>";
  fs::path file = Write(Sheet(cells));
  EXPECT_THAT(Values(file), ElementsAre("A1 \"ab \"", "B1 \"cd\"", "C1 2", "D1 4"));
  EXPECT_THAT(Constants(Sheet(cells)),
              ElementsAre("A1 text \"ab \"", "B1 text \"cd\"", "D1 number 4"));
  EXPECT_THAT(Formulas(Sheet(cells)), ElementsAre("C1 =1+1"));
}

// The metadata Excel writes beside a dynamic array: cell metadata block 1 marks one.
Parts WithDynamicArrayMetadata(Parts parts, const std::string& cell_blocks =
                                                "<bk><rc t=\"2\" "
                                                "v=\"0\"/></bk>") {
  parts["xl/metadata.xml"] =
      "<?xml version=\"1.0\"?><metadata "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:xda=\"http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray\">"
      "<metadataTypes count=\"2\"><metadataType name=\"XLMDX\"/><metadataType name=\"XLDAPR\" "
      "minSupportedVersion=\"120000\" cellMeta=\"1\"/></metadataTypes>"
      "<futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst><ext "
      "uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\"><xda:dynamicArrayProperties fDynamic=\"1\" "
      "fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>"
      "<cellMetadata count=\"1\">" +
      cell_blocks + "</cellMetadata></metadata>";
  Relate(parts, "xl/_rels/workbook.xml.rels", "rId9", kRel + "sheetMetadata", "metadata.xml");
  return parts;
}

TEST_F(XlsxModelTest, FormulasCarryTheirArrayRangeAndWhetherTheyAreDynamic) {
  // A2's shared formula has its text in A3, after the cells A1 and A2 that share it.
  std::string cells =
      "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" si=\"4\"/><v>1</v></c>"
      "<c r=\"B1\"><f t=\"array\" ref=\"B1:C2\">_xlfn.MUNIT(2)</f><v>1</v></c>"
      "<c r=\"D1\" cm=\"1\"><f t=\"array\" ref=\"D1:D3\">_xlfn.SEQUENCE(3)</f><v>1</v></c>"
      "<c r=\"E1\" cm=\"2\"><f t=\"array\" ref=\"E1\">_xlfn.SINGLE(A:A)</f><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"4\"/><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" ref=\"A1:A3\" si=\"4\">Z3+1</f><v>1</v></c>"
      "<c r=\"B3\"><f>A3</f></c></row>";
  EXPECT_THAT(
      Formulas(WithDynamicArrayMetadata(Sheet(cells), "<bk><rc t=\"2\" v=\"0\"/></bk><bk/>")),
      ElementsAre("B1 =_xlfn.MUNIT(2) [B1:C2]", "D1 =_xlfn.SEQUENCE(3) [D1:D3 dynamic]",
                  "E1 =_xlfn.SINGLE(A:A) [E1]", "A3 =Z3+1", "A1 =Z3+1 from A3", "A2 =Z3+1 from A3",
                  "B3 =A3"));
}

TEST_F(XlsxModelTest, FormulaAttributesThatPointNowhereAreRefused) {
  struct Case {
    const char* what;
    std::string cells;  // of row 1
    bool metadata;
    std::string message;
  };
  const std::string at = "cell.xlsx, sheet \"Data\", cell A1: ";
  const Case cases[] = {
      {"a shared formula whose text no cell holds",
       "<c r=\"A1\"><f t=\"shared\" si=\"0\"/></c><c r=\"B1\"><f t=\"shared\" si=\"1\">A1</f></c>",
       false,
       at + "the cell belongs to shared formula si=\"0\", whose text no cell of the sheet holds"},
      {"a shared formula without its index", "<c r=\"A1\"><f t=\"shared\">1</f></c>", false,
       at + "the shared formula's index si=\"\" is not a whole number"},
      {"an array formula without its range", "<c r=\"A1\"><f t=\"array\">1</f></c>", false,
       at + "the array formula's range ref=\"\" is not a range that starts at its cell"},
      {"an array formula's reversed range", "<c r=\"A1\"><f t=\"array\" ref=\"B2:A1\">1</f></c>",
       false, at + "the array formula's range ref=\"B2:A1\""},
      {"a formula of no known type", "<c r=\"A1\"><f t=\"matrix\">1</f></c>", false,
       at + "the formula type t=\"matrix\" is not one of normal, shared, array and dataTable"},
      {"cell metadata without a metadata part", "<c r=\"A1\" cm=\"1\"><f>1</f></c>", false,
       at + "the cell metadata index cm=\"1\" points to no entry of the workbook's cell metadata"},
      {"cell metadata past the blocks", "<c r=\"A1\" cm=\"2\"><f>1</f></c>", true,
       at + "the cell metadata index cm=\"2\" points to no entry"},
      {"cell metadata counted from 0", "<c r=\"A1\" cm=\"0\"><f>1</f></c>", true,
       at + "the cell metadata index cm=\"0\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts = Sheet("<row r=\"1\">" + c.cells + "</row>");
    if (c.metadata) parts = WithDynamicArrayMetadata(parts);
    EXPECT_THAT(Formulas(parts).back(), HasSubstr(c.message));
  }
  EXPECT_THAT(Formulas(WithDynamicArrayMetadata(
                  Sheet("<row r=\"1\"><c r=\"A1\" cm=\"1\"><f>1</f></c></row>"),
                  "<bk><rc t=\"3\" v=\"0\"/></bk>")),
              ElementsAre(HasSubstr("cell.xlsx, part xl/metadata.xml: cell metadata block 1 "
                                    "names a metadata type the part does not hold")));
}

// A workbook of the sheets Inputs and Data (Data's content `sheet_data`).
Parts TwoSheets(const std::string& sheet_data) {
  Parts parts = MinimalParts("Inputs", "", "");
  InsertBefore(parts["xl/workbook.xml"], "</sheets>",
               "<sheet name=\"Data\" sheetId=\"2\" r:id=\"rId7\"/>");
  Relate(parts, "xl/_rels/workbook.xml.rels", "rId7", kRel + "worksheet", "worksheets/sheet2.xml");
  parts["xl/worksheets/sheet2.xml"] =
      "<?xml version=\"1.0\"?><worksheet "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" +
      sheet_data + "</worksheet>";
  return parts;
}

TEST_F(XlsxModelTest, DefinedNamesComeWithTheSheetTheyBelongTo) {
  Parts parts = TwoSheets("<sheetData/>");
  InsertBefore(parts["xl/workbook.xml"], "</workbook>",
               "<definedNames>"
               "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"1\" hidden=\"1\">"
               "Data!$A$1:$C$9</definedName>"
               "<definedName name=\"_xlnm.Print_Area\" localSheetId=\"0\">Inputs!$A$1:$F$40"
               "</definedName>"
               "<definedName name=\"Rate\">0.05</definedName>"
               "<definedName name=\"Load\">Inputs!$B$2:$B$9*_xlfn.XLOOKUP(1,Data!A:A,Data!B:B)"
               "</definedName></definedNames>");
  std::vector<std::string> seen;
  for (const XlsxDefinedName& name : XlsxWorkbook(Write(parts)).DefinedNames())
    seen.push_back(name.name + " = " + name.formula + " [" + name.local_to + "]" +
                   (name.hidden ? " hidden" : ""));
  EXPECT_THAT(seen, ElementsAre("_xlnm._FilterDatabase = Data!$A$1:$C$9 [Data] hidden",
                                "_xlnm.Print_Area = Inputs!$A$1:$F$40 [Inputs]", "Rate = 0.05 []",
                                "Load = Inputs!$B$2:$B$9*_xlfn.XLOOKUP(1,Data!A:A,Data!B:B) []"));

  for (const char* bad :
       {"localSheetId=\"2\"", "localSheetId=\"-1\"", "localSheetId=\"one\"", "hidden=\"2\""}) {
    SCOPED_TRACE(bad);
    Parts damaged = TwoSheets("<sheetData/>");
    InsertBefore(damaged["xl/workbook.xml"], "</workbook>",
                 std::string("<definedNames><definedName name=\"Rate\" ") + bad +
                     ">0.05</definedName></definedNames>");
    XlsxWorkbook workbook(Write(damaged));  // the input workbooks open whatever their names
    try {
      workbook.DefinedNames();
      FAIL() << "read";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr("cell.xlsx, part xl/workbook.xml, defined name \"Rate\": " +
                                      std::string(bad)));
    }
  }
}

TEST_F(XlsxModelTest, HiddenRowsAndTheAutofilterOfASheet) {
  XlsxWorkbook workbook(Write(TwoSheets(
      "<sheetData><row r=\"2\" hidden=\"1\"/><row r=\"3\" hidden=\"0\"><c r=\"A3\"><v>1</v></c>"
      "</row><row r=\"7\" hidden=\"true\" ht=\"0\"/></sheetData><autoFilter ref=\"A1:C9\"/>"
      "<customSheetViews/>")));
  XlsxHiddenRows data = workbook.HiddenRows("Data");
  EXPECT_THAT(data.rows, ElementsAre(2, 7));
  EXPECT_THAT(data.filters, ElementsAre(cells::RangeAddress{1, 1, 9, 3}));
  XlsxHiddenRows inputs = workbook.HiddenRows("inputs");
  EXPECT_TRUE(inputs.rows.empty());
  EXPECT_TRUE(inputs.filters.empty());

  // A custom view's filter is not the sheet's.
  EXPECT_TRUE(XlsxWorkbook(Write(TwoSheets("<sheetData/><customSheetViews><customSheetView "
                                           "guid=\"{1}\"><autoFilter ref=\"A1:B2\"/>"
                                           "</customSheetView></customSheetViews>")))
                  .HiddenRows("Data")
                  .filters.empty());
  // An autofilter without a range filters the whole sheet.
  EXPECT_THAT(
      XlsxWorkbook(Write(TwoSheets("<sheetData/><autoFilter/>"))).HiddenRows("Data").filters,
      ElementsAre(cells::RangeAddress{1, 1, 1048576, 16384}));

  for (const auto& [rows, message] : std::vector<std::pair<std::string, std::string>>{
           {"<row r=\"4\" hidden=\"2\"/>", "sheet \"Data\", row 4: hidden=\"2\" is not a boolean"},
           {"<row r=\"4\"/><row r=\"2\"/>", "sheet \"Data\", cell A2: rows are out of order"},
           {"</sheetData><autoFilter ref=\"A:\"/><sheetData>",
            "sheet \"Data\": the autofilter's range ref=\"A:\" is not a range"},
       }) {
    SCOPED_TRACE(rows);
    try {
      XlsxWorkbook(Write(TwoSheets("<sheetData>" + rows + "</sheetData>"))).HiddenRows("Data");
      FAIL() << "read";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

std::string TableXml(const std::string& attributes, const std::string& columns) {
  return "<?xml version=\"1.0\"?><table "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" id=\"1\" " +
         attributes + "><autoFilter ref=\"A1:C4\"/><tableColumns count=\"3\">" + columns +
         "</tableColumns><tableStyleInfo name=\"TableStyleMedium2\"/></table>";
}

TEST_F(XlsxModelTest, TablesAreFoundThroughTheSheetsRelationships) {
  Parts parts = TwoSheets(
      "<sheetData/><tableParts count=\"2\"><tablePart r:id=\"rId1\"/>"
      "<tablePart r:id=\"rId2\"/></tableParts>");
  const std::string columns =
      "<tableColumn id=\"1\" name=\"Month\"/><tableColumn id=\"2\" name=\"kWh\"/>"
      "<tableColumn id=\"3\" name=\"Rate &amp; tier\"><calculatedColumnFormula>Tariffs[[#This "
      "Row],[kWh]]*2</calculatedColumnFormula></tableColumn>";
  parts["xl/tables/table1.xml"] = TableXml(
      "name=\"Table1\" displayName=\"Tariffs\" ref=\"A1:C5\" totalsRowCount=\"1\"", columns);
  parts["xl/tables/table2.xml"] =
      TableXml("name=\"Table2\" displayName=\"Plain\" ref=\"E2:G2\" headerRowCount=\"0\"", columns);
  Relate(parts, "xl/worksheets/_rels/sheet2.xml.rels", "rId1", kRel + "table",
         "../tables/table1.xml");
  Relate(parts, "xl/worksheets/_rels/sheet2.xml.rels", "rId2", kRel + "table",
         "/xl/tables/table2.xml");
  XlsxWorkbook workbook(Write(parts));
  std::vector<XlsxTable> tables = workbook.Tables("Data");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].name, "Table1");
  EXPECT_EQ(tables[0].display_name, "Tariffs");
  EXPECT_EQ(tables[0].range, (cells::RangeAddress{1, 1, 5, 3}));
  EXPECT_THAT(tables[0].columns, ElementsAre("Month", "kWh", "Rate & tier"));
  EXPECT_EQ(tables[0].header_rows, 1);
  EXPECT_EQ(tables[0].totals_rows, 1);
  EXPECT_EQ(tables[0].autofilter, (cells::RangeAddress{1, 1, 4, 3}));
  EXPECT_EQ(tables[1].range, (cells::RangeAddress{2, 5, 2, 7}));
  EXPECT_EQ(tables[1].header_rows, 0);
  EXPECT_EQ(tables[1].totals_rows, 0);
  EXPECT_TRUE(workbook.Tables("Inputs").empty());
  // A row hidden on the sheet may be one the tables' filters hid.
  EXPECT_TRUE(workbook.HiddenRows("Data").filters.empty());
  std::string& sheet = parts["xl/worksheets/sheet2.xml"];
  sheet.replace(sheet.find("<sheetData/>"), 12,
                "<sheetData><row r=\"3\" hidden=\"1\"/></sheetData>");
  EXPECT_THAT(XlsxWorkbook(Write(parts)).HiddenRows("Data").filters,
              ElementsAre(cells::RangeAddress{1, 1, 4, 3}, cells::RangeAddress{1, 1, 4, 3}));

  struct Case {
    std::string table;  // "" for a part that is missing
    std::string message;
  };
  const std::string at = "cell.xlsx, part xl/tables/table1.xml: ";
  for (const Case& c : {
           Case{"", "cell.xlsx: the table part xl/tables/table1.xml is missing"},
           Case{TableXml("name=\"T\" displayName=\"T\" ref=\"A1:B5\"", columns),
                at + "the table \"T\" names 3 columns for its range A1:B5 of 2"},
           Case{TableXml("name=\"T\" displayName=\"T\" ref=\"A1:C\"", columns),
                at + "the table's range ref=\"A1:C\" is not a range"},
           Case{
               TableXml("name=\"T\" displayName=\"T\" ref=\"A1:C1\" totalsRowCount=\"1\"", columns),
               at + "the table \"T\" has more header and totals rows than its range A1:C1"},
           Case{
               TableXml("name=\"T\" displayName=\"T\" ref=\"A1:C3\" headerRowCount=\"x\"", columns),
               at + "headerRowCount=\"x\" is not a whole number"},
           Case{TableXml("ref=\"A1:C3\"", columns), at + "the table has no name"},
           Case{"<?xml version=\"1.0\"?><worksheet/>", at + "it is not a table"},
       }) {
    SCOPED_TRACE(c.message);
    Parts damaged = TwoSheets("<sheetData/>");
    Relate(damaged, "xl/worksheets/_rels/sheet2.xml.rels", "rId1", kRel + "table",
           "../tables/table1.xml");
    if (!c.table.empty()) damaged["xl/tables/table1.xml"] = c.table;
    try {
      XlsxWorkbook(Write(damaged)).Tables("Data");
      FAIL() << "read";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

Parts WithExternalLink(Parts parts, int n, const std::string& book) {
  std::string part = "externalLinks/externalLink" + std::to_string(n) + ".xml";
  parts["xl/" + part] =
      "<?xml version=\"1.0\"?><externalLink "
      "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
      "<externalBook r:id=\"rId1\"><sheetNames><sheetName val=\"Prices\"/></sheetNames>"
      "</externalBook></externalLink>";
  Relate(parts, "xl/externalLinks/_rels/externalLink" + std::to_string(n) + ".xml.rels", "rId1",
         kRel + "externalLinkPath", book, "External");
  Relate(parts, "xl/_rels/workbook.xml.rels", "rIdLink" + std::to_string(n), kRel + "externalLink",
         part);
  return parts;
}

TEST_F(XlsxModelTest, ExternalLinksComeInTheOrderFormulasNumberThem) {
  Parts parts = WithExternalLink(WithExternalLink(MinimalParts("Data", ""), 1, "Prices.xlsx"), 2,
                                 "file:///C:/Data/Tariffs%202024.xlsx");
  // [1] in a formula is the first externalReference, here the second part.
  InsertBefore(parts["xl/workbook.xml"], "</workbook>",
               "<externalReferences><externalReference r:id=\"rIdLink2\"/>"
               "<externalReference r:id=\"rIdLink1\"/></externalReferences>");
  std::vector<XlsxExternalLink> links = XlsxWorkbook(Write(parts)).ExternalLinks();
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].part, "xl/externalLinks/externalLink2.xml");
  EXPECT_EQ(links[0].target, "file:///C:/Data/Tariffs%202024.xlsx");
  EXPECT_EQ(links[1].target, "Prices.xlsx");
  EXPECT_TRUE(XlsxWorkbook(Write(MinimalParts("Data", ""))).ExternalLinks().empty());

  Parts dangling = parts;
  InsertBefore(dangling["xl/workbook.xml"], "</externalReferences>",
               "<externalReference r:id=\"rId99\"/>");
  Parts no_target = parts;
  no_target.erase("xl/externalLinks/_rels/externalLink1.xml.rels");
  for (const auto& [damaged, message] : std::vector<std::pair<Parts, std::string>>{
           {dangling,
            "cell.xlsx, part xl/workbook.xml: the external reference r:id=\"rId99\" "
            "names no relationship of the workbook"},
           {no_target,
            "cell.xlsx, part xl/externalLinks/externalLink1.xml: the linked "
            "workbook's relationship \"rId1\" is missing from "
            "xl/externalLinks/_rels/externalLink1.xml.rels"},
       }) {
    SCOPED_TRACE(message);
    try {
      XlsxWorkbook(Write(damaged)).ExternalLinks();
      FAIL() << "read";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr(message));
    }
  }
}

TEST_F(XlsxModelTest, MacrosAreTheVbaProjectTheWorkbookNames) {
  Parts parts = MinimalParts("Data", "");
  EXPECT_FALSE(XlsxWorkbook(Write(parts)).HasMacros());
  Relate(parts, "xl/_rels/workbook.xml.rels", "rId8",
         "http://schemas.microsoft.com/office/2006/relationships/vbaProject", "vbaProject.bin");
  try {
    XlsxWorkbook(Write(parts)).HasMacros();
    FAIL() << "read";
  } catch (const FileFormatError& e) {
    EXPECT_THAT(e.what(), HasSubstr("cell.xlsx: the workbook names a VBA project, "
                                    "xl/vbaProject.bin, that it does not hold"));
  }
  parts["xl/vbaProject.bin"] = std::string("\xD0\xCF\x11\xE0", 4);
  EXPECT_TRUE(XlsxWorkbook(Write(parts)).HasMacros());
}

TEST_F(XlsxModelTest, EverySheetCallRefusesASheetTheWorkbookDoesNotHave) {
  XlsxWorkbook workbook(Write(MinimalParts("Data", "")));
  const std::vector<std::function<void()>> calls = {
      [&] { workbook.ReadConstants("Nope", [](const XlsxConstantCell&) {}); },
      [&] { workbook.HiddenRows("Nope"); },
      [&] { workbook.Tables("Nope"); },
  };
  for (const auto& call : calls) {
    try {
      call();
      FAIL() << "read";
    } catch (const FileFormatError& e) {
      EXPECT_THAT(e.what(), HasSubstr("cell.xlsx has no sheet \"Nope\""));
    }
  }
}

}  // namespace
}  // namespace corvatel
