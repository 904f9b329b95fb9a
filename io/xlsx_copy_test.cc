// The copy of a workbook with new values: each value as the cell's XML and as the xlsx reader
// reads it back, the package around the sheets byte for byte, and refusals that leave nothing.
#include "io/xlsx_copy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <map>
#include <set>

#include "io/xlsx_reader.h"
#include "io/xlsx_reference.h"
#include "tests/support/xlsx_fixture.h"

// After the project's headers, as in io/xlsx_copy.cc.
#include <zip.h>

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using namespace corvatel::testing;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using Parts = std::map<std::string, std::string>;

const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string SheetXml(const std::string& body) {
  return "<?xml version=\"1.0\"?><worksheet xmlns=\"" + kMain + "\">" + body + "</worksheet>";
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// The sheet "Data" holding `sheet_data`, with the shared strings "x", "old" and "".
Parts DataSheet(const std::string& sheet_data) {
  Parts parts = MinimalParts("Data", sheet_data);
  parts["xl/sharedStrings.xml"] = "<?xml version=\"1.0\"?><sst xmlns=\"" + kMain +
                                  "\"><si><t>x</t></si><si><t>old</t></si><si><t/></si></sst>";
  Replace(parts["xl/_rels/workbook.xml.rels"], "</Relationships>",
          "<Relationship Id=\"rId3\" Type=\"" + kRel +
              "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>");
  return parts;
}

struct Entry {
  std::string name;
  int method = 0;
  std::uint64_t compressed = 0;
  std::uint32_t crc = 0;
  std::string content;
  bool operator==(const Entry&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Entry& e) {
    return out << e.name << " (method " << e.method << ", " << e.compressed
               << " bytes compressed, crc " << e.crc << ", " << e.content.size() << " bytes)";
  }
};

// The zip's entries in their order.
std::vector<Entry> Entries(const fs::path& file) {
  int error = 0;
  std::unique_ptr<zip_t, void (*)(zip_t*)> archive(zip_open(file.string().c_str(), ZIP_RDONLY, &error),
                                                   zip_discard);
  if (!archive) throw std::runtime_error("cannot open " + file.string());
  std::vector<Entry> entries;
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
    zip_stat_t stat;
    zip_stat_index(archive.get(), i, 0, &stat);
    Entry& entry = entries.emplace_back();
    entry.name = stat.name;
    entry.method = stat.comp_method;
    entry.compressed = stat.comp_size;
    entry.crc = stat.crc;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> part(zip_fopen_index(archive.get(), i, 0),
                                                           zip_fclose);
    char chunk[1 << 14];
    while (zip_int64_t got = zip_fread(part.get(), chunk, sizeof chunk))
      entry.content.append(chunk, static_cast<size_t>(got));
  }
  return entries;
}

std::string Content(const fs::path& file, const std::string& name) {
  for (Entry& entry : Entries(file))
    if (entry.name == name) return entry.content;
  return "(no part " + name + ")";
}

std::string Shortest(double number) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, number).ptr);
}

// Every sheet's constants and saved formula results, as the reader reads them: what a copy
// that changes nothing is given.
std::vector<XlsxSheetValues> SavedValues(const fs::path& file) {
  XlsxWorkbook book(file);
  std::vector<XlsxSheetValues> sheets;
  for (const std::string& name : book.SheetNames()) {
    std::map<std::pair<int, int>, cells::Value> cells;
    book.ReadConstants(name, [&](const XlsxConstantCell& c) {
      cells[{c.row, c.column}] = c.value;
    });
    book.ReadFormulas(name, [&](const XlsxFormulaCell& f) {
      // An error cells::Error lacks has no value to write.
      if (f.saved) cells[{f.row, f.column}] = f.unnamed_error ? cells::Value() : *f.saved;
    });
    XlsxSheetValues& sheet = sheets.emplace_back();
    sheet.sheet = name;
    for (auto& [at, value] : cells) sheet.cells.push_back({at.first, at.second, value});
  }
  return sheets;
}

class XlsxCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-xlsx-copy-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The copy of `parts` with `values` for the sheet "Data", in a folder of its own.
  fs::path Copy(const Parts& parts, std::vector<XlsxValueCell> values) {
    fs::path folder = folder_ / std::to_string(++written_);
    fs::create_directories(folder);
    WriteZip(folder / "book.xlsx", parts);
    WriteXlsxCopy(folder / "book.xlsx", folder / "copy.xlsx", {{"Data", std::move(values)}});
    return folder / "copy.xlsx";
  }

  fs::path folder_;
  int written_ = 0;
};

// Each row as the reader reads its cell in column A: "number 0.5", "text \"a\"", "boolean 1",
// "error #N/A", "formula B1*2 from B1 saved number 4"; "" for a cell without a value.
std::map<int, std::string> ReadBack(const fs::path& file) {
  auto describe = [](int kind, double number, const std::string& text) {
    const char* kinds[] = {"number ", "text \"", "boolean ", "error "};
    std::string value = kind == 0 || kind == 2 ? Shortest(number) : text + (kind == 1 ? "\"" : "");
    return kinds[kind] + value;
  };
  std::map<int, std::string> rows;
  XlsxWorkbook book(file);
  book.ReadConstants("Data", [&](const XlsxConstantCell& c) {
    const cells::Value& v = c.value;
    rows[c.row] = describe(static_cast<int>(v.kind()) - 1,
                           v.is_number() ? v.number() : v.is_boolean() && v.boolean() ? 1 : 0,
                           v.is_text()    ? v.text()
                           : v.is_error() ? std::string(cells::ErrorText(v.error()))
                                          : "");
  });
  book.ReadFormulas("Data", [&](const XlsxFormulaCell& f) {
    const cells::Value* v = f.saved ? &*f.saved : nullptr;
    std::string saved = !v ? "none"
                           : describe(static_cast<int>(v->kind()) - 1,
                                      v->is_number()                    ? v->number()
                                      : v->is_boolean() && v->boolean() ? 1
                                                                        : 0,
                                      v->is_text()    ? v->text()
                                      : v->is_error() ? std::string(cells::ErrorText(v->error()))
                                                      : "");
    rows[f.row] = "formula " + f.formula + (f.shared_from.empty() ? "" : " from " + f.shared_from) +
                  " saved " + saved;
  });
  return rows;
}

TEST_F(XlsxCopyTest, EveryKindOfValueIsWrittenAsExcelWritesItAndReadsBack) {
  struct Case {
    const char* what;
    std::string file_cell;  // in column A of the case's row
    cells::Value value;
    bool replaces_formula;
    std::string copy_cell;
    std::string read_back;
  };
  const std::vector<Case> cases = {
      {"a number", "<c r=\"A1\"><v>1</v></c>", 0.1, false, "<c r=\"A1\"><v>0.1</v></c>",
       "number 0.1"},
      {"a number in its shortest form", "<c r=\"A2\" s=\"1\"><v>0</v></c>", 1.0 / 3, false,
       "<c r=\"A2\" s=\"1\"><v>0.3333333333333333</v></c>", "number 0.3333333333333333"},
      {"a number where a shared string was", "<c r=\"A3\" s=\"2\" t=\"s\"><v>0</v></c>", 5.0, false,
       "<c r=\"A3\" s=\"2\"><v>5</v></c>", "number 5"},
      {"a large number", "<c r=\"A4\"/>", -1e300, false, "<c r=\"A4\"><v>-1e+300</v></c>",
       "number -1e+300"},
      {"a text constant, as an inline string", "<c r=\"A5\" s=\"1\"><v>2</v></c>",
       std::string("a & <b> \"c\""), false,
       "<c r=\"A5\" s=\"1\" t=\"inlineStr\"><is><t>a &amp; &lt;b&gt; \"c\"</t></is></c>",
       "text \"a & <b> \"c\"\""},
      {"a text with spaces around it", "<c r=\"A6\" t=\"s\"><v>1</v></c>", std::string(" old "),
       false, "<c r=\"A6\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> old </t></is></c>",
       "text \" old \""},
      {"a formula's text", "<c r=\"A7\"><f>\"x\"&amp;B1</f><v>0</v></c>", std::string("yes"), false,
       "<c r=\"A7\" t=\"str\"><f>\"x\"&amp;B1</f><v>yes</v></c>",
       "formula \"x\"&B1 saved text \"yes\""},
      {"a boolean constant", "<c r=\"A8\"><v>1</v></c>", cells::Value::Boolean(true), false,
       "<c r=\"A8\" t=\"b\"><v>1</v></c>", "boolean 1"},
      {"a formula's boolean", "<c r=\"A9\" t=\"n\"><f>1=2</f><v>0</v></c>", cells::Value::Boolean(false), false,
       "<c r=\"A9\" t=\"b\"><f>1=2</f><v>0</v></c>", "formula 1=2 saved boolean 0"},
      {"an error constant", "<c r=\"A10\"><v>3</v></c>", cells::Error::kDiv0, false,
       "<c r=\"A10\" t=\"e\"><v>#DIV/0!</v></c>", "error #DIV/0!"},
      {"a formula's error", "<c r=\"A11\" t=\"str\"><f>NA()</f><v>x</v></c>", cells::Error::kNA, false,
       "<c r=\"A11\" t=\"e\"><f>NA()</f><v>#N/A</v></c>", "formula NA() saved error #N/A"},
      {"a constant emptied keeps its style",
       "<c r=\"A12\" s=\"3\" t=\"s\"><v>0</v></c>",
       {},
       false,
       "<c r=\"A12\" s=\"3\"/>",
       ""},
      {"a formula emptied keeps its formula and style",
       "<c r=\"A13\" s=\"1\" t=\"str\"><f>A7</f><v>yes</v></c>",
       {},
       false,
       "<c r=\"A13\" s=\"1\"><f>A7</f></c>",
       "formula A7 saved none"},
      {"the first cell of a shared formula",
       "<c r=\"A14\"><f t=\"shared\" ref=\"A14:A15\" si=\"0\">B14*2</f><v>1</v></c>", 4.0, false,
       "<c r=\"A14\"><f t=\"shared\" ref=\"A14:A15\" si=\"0\">B14*2</f><v>4</v></c>",
       "formula B14*2 saved number 4"},
      {"another cell of a shared formula", "<c r=\"A15\"><f t=\"shared\" si=\"0\"/><v>1</v></c>",
       6.0, false, "<c r=\"A15\"><f t=\"shared\" si=\"0\"/><v>6</v></c>",
       "formula B14*2 from A14 saved number 6"},
      {"a constant written over a formula", "<c r=\"A16\" s=\"1\"><f>1+1</f><v>2</v></c>", 7.0,
       true, "<c r=\"A16\" s=\"1\"><v>7</v></c>", "number 7"},
      {"an unchanged number keeps its spelling", "<c r=\"A17\" s=\"1\" t=\"n\"><v>2.50</v></c>",
       2.5, false, "<c r=\"A17\" s=\"1\" t=\"n\"><v>2.50</v></c>", "number 2.5"},
      {"an unchanged text keeps its shared string", "<c r=\"A18\" t=\"s\"><v>1</v></c>",
       std::string("old"), false, "<c r=\"A18\" t=\"s\"><v>1</v></c>", "text \"old\""},
      {"a new value leaves out the old one's rich value",
       "<c r=\"A19\" vm=\"1\" t=\"e\">"
       "<v>#VALUE!</v></c>",
       1.0, false, "<c r=\"A19\"><v>1</v></c>", "number 1"},
      {"an unchanged stand-in of a rich value keeps it",
       "<c r=\"A20\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c>", cells::Value(cells::Error::kValue),
       true, "<c r=\"A20\" t=\"e\" vm=\"2\"><v>#VALUE!</v></c>", "error #VALUE!"},
  };
  std::string sheet_data;
  std::vector<XlsxValueCell> values;
  for (size_t i = 0; i < cases.size(); ++i) {
    int row = static_cast<int>(i) + 1;
    sheet_data += "<row r=\"" + std::to_string(row) + "\">" + cases[i].file_cell + "</row>";
    values.push_back({row, 1, cases[i].value, cases[i].replaces_formula});
  }
  fs::path copy = Copy(DataSheet(sheet_data), values);
  std::string sheet = Content(copy, "xl/worksheets/sheet1.xml");
  std::map<int, std::string> read = ReadBack(copy);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    int row = static_cast<int>(i) + 1;
    EXPECT_THAT(sheet, HasSubstr("<row r=\"" + std::to_string(row) + "\">" + cases[i].copy_cell +
                                 "</row>"));
    EXPECT_EQ(read[row], cases[i].read_back);
  }
}

TEST_F(XlsxCopyTest, TextsAreEscapedForXmlAndForExcelsOwnEscapes) {
  struct Case {
    std::string text, constant, result;  // the text; its <is> and its <v>
  };
  const std::vector<Case> cases = {
      {"a & b < c > d", "<is><t>a &amp; b &lt; c &gt; d</t></is>",
       "<v>a &amp; b &lt; c &gt; d</v>"},
      {"quotes \" and '", "<is><t>quotes \" and '</t></is>", "<v>quotes \" and '</v>"},
      // Excel reads "_x0041_" as "A": the underscore is escaped to keep the text.
      {"_x0041_ and _x00e9_", "<is><t>_x005F_x0041_ and _x005F_x00e9_</t></is>",
       "<v>_x005F_x0041_ and _x005F_x00e9_</v>"},
      {"_x41_ _xZZZZ_ _x0041", "<is><t>_x41_ _xZZZZ_ _x0041</t></is>",
       "<v>_x41_ _xZZZZ_ _x0041</v>"},
      {"line\r\nnext\ttab", "<is><t>line&#13;\nnext\ttab</t></is>", "<v>line&#13;\nnext\ttab</v>"},
      {"  lead", "<is><t xml:space=\"preserve\">  lead</t></is>", "<v>  lead</v>"},
      {"tail\n", "<is><t xml:space=\"preserve\">tail\n</t></is>", "<v>tail\n</v>"},
      {"Zürich € 𝄞", "<is><t>Zürich € 𝄞</t></is>", "<v>Zürich € 𝄞</v>"},
  };
  std::string sheet_data;
  std::vector<XlsxValueCell> values;
  for (size_t i = 0; i < cases.size(); ++i) {
    std::string row = std::to_string(i + 1);
    sheet_data +=
        "<row r=\"" + row + "\"><c r=\"A" + row + "\"/><c r=\"B" + row + "\"><f>A1</f></c></row>";
    values.push_back({static_cast<int>(i) + 1, 1, cases[i].text});
    values.push_back({static_cast<int>(i) + 1, 2, cases[i].text});
  }
  std::string sheet = Content(Copy(DataSheet(sheet_data), values), "xl/worksheets/sheet1.xml");
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    std::string row = std::to_string(i + 1);
    EXPECT_THAT(sheet, HasSubstr("<c r=\"A" + row + "\" t=\"inlineStr\">" + cases[i].constant +
                                 "</c><c r=\"B" + row + "\" t=\"str\"><f>A1</f>" + cases[i].result +
                                 "</c>"));
  }
}

TEST_F(XlsxCopyTest, NewCellsAndRowsGoInOrderAndWidenTheDimension) {
  // Column D has style 5, row 4 style 7; the rows' spans name the columns of their cells.
  Parts parts = DataSheet("");
  parts["xl/worksheets/sheet1.xml"] = SheetXml(
      "<dimension ref=\"B2:C5\"/><cols><col min=\"4\" max=\"4\" width=\"9\" style=\"5\" "
      "customWidth=\"1\"/></cols><sheetData>"
      "<row r=\"2\" spans=\"2:3\"><c r=\"B2\"><v>1</v></c><c r=\"C2\" s=\"2\"/></row>"
      "<row r=\"4\" s=\"7\" customFormat=\"1\" ht=\"30\"/>"
      "<row r=\"5\" spans=\"2:3\" hidden=\"1\"><c r=\"C5\" s=\"1\"><v>5</v></c></row>"
      "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B5:C5\"/></mergeCells>");
  fs::path copy = Copy(parts, {{1, 1, 1.0},
                               {2, 1, 2.0},
                               {2, 2, 1.0},
                               {2, 3, std::string("c")},
                               {2, 4, 4.0},
                               {3, 1, {}},
                               {3, 2, cells::Value::Boolean(true)},
                               {4, 3, 3.0},
                               {5, 3, 5.0},
                               {5, 4, cells::Error::kNA},
                               {7, 6, std::string("end")}});
  EXPECT_EQ(Content(copy, "xl/worksheets/sheet1.xml"),
            SheetXml("<dimension ref=\"A1:F7\"/><cols><col min=\"4\" max=\"4\" width=\"9\" "
                     "style=\"5\" customWidth=\"1\"/></cols><sheetData>"
                     "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"
                     "<row r=\"2\" spans=\"1:4\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>1</v></c>"
                     "<c r=\"C2\" s=\"2\" t=\"inlineStr\"><is><t>c</t></is></c>"
                     "<c r=\"D2\" s=\"5\"><v>4</v></c></row>"
                     "<row r=\"3\"><c r=\"B3\" t=\"b\"><v>1</v></c></row>"
                     "<row r=\"4\" s=\"7\" customFormat=\"1\" ht=\"30\">"
                     "<c r=\"C4\" s=\"7\"><v>3</v></c></row>"
                     "<row r=\"5\" spans=\"2:4\" hidden=\"1\"><c r=\"C5\" s=\"1\"><v>5</v></c>"
                     "<c r=\"D5\" s=\"5\" t=\"e\"><v>#N/A</v></c></row>"
                     "<row r=\"7\"><c r=\"F7\" t=\"inlineStr\"><is><t>end</t></is></c></row>"
                     "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"B5:C5\"/>"
                     "</mergeCells>"));
  // The reader of constants refuses rows and cells out of order.
  std::vector<std::string> read;
  XlsxWorkbook(copy).ReadConstants(
      "Data", [&](const XlsxConstantCell& c) { read.push_back(CellName(c.row, c.column)); });
  EXPECT_THAT(read, ElementsAre("A1", "A2", "B2", "C2", "D2", "B3", "C4", "C5", "D5", "F7"));
}

TEST_F(XlsxCopyTest, CellsAreFoundWhateverTheirPrefixesQuotesAndExtensions) {
  Parts parts = DataSheet("");
  const std::string sheet =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<x:worksheet xmlns:x=\"" + kMain +
      "\" xmlns:y=\"urn:y\"><x:dimension ref='A1:C2'/><x:sheetData>\r\n"
      "  <!-- <row r=\"9\"/> -->\r\n"
      "  <x:row r='1' y:note='a > b'>\r\n"
      "    <x:c r='A1' s='1' t='s'><x:v>0</x:v></x:c>\r\n"
      "    <x:c r=\"B1\" t=\"inlineStr\"><x:is><x:r><x:t>rich</x:t></x:r><x:r><x:t "
      "xml:space=\"preserve\"> text</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>ri</x:t></x:rPh>"
      "</x:is></x:c>\r\n"
      "    <x:c r=\"C1\" t=\"str\" ><x:f ca=\"1\">\"a&gt;b\"</x:f><x:v>a&gt;b</x:v><x:extLst>"
      "<x:ext uri=\"{1}\"><y:z/></x:ext></x:extLst></x:c>\r\n"
      "  </x:row>\r\n"
      "  <x:row r=\"2\"><x:c r=\"A2\" t=\"e\"><x:v>#REF!</x:v></x:c><x:c r=\"B2\" t=\"b\">"
      "<x:v>true</x:v></x:c><x:c r=\"C2\" s=\"4\" /></x:row>\r\n"
      "</x:sheetData></x:worksheet>";
  parts["xl/worksheets/sheet1.xml"] = sheet;
  std::vector<XlsxValueCell> same = {{1, 1, std::string("x")},
                                     {1, 2, std::string("rich text")},
                                     {1, 3, std::string("a>b")},
                                     {2, 1, cells::Error::kRef},
                                     {2, 2, cells::Value::Boolean(true)}};
  EXPECT_EQ(Content(Copy(parts, same), "xl/worksheets/sheet1.xml"), sheet);

  std::vector<XlsxValueCell> changed = {{1, 1, std::string("x")},
                                        {1, 2, std::string("new")},
                                        {1, 3, 2.0},
                                        {2, 1, cells::Error::kRef},
                                        {2, 2, cells::Value::Boolean(true)},
                                        {3, 1, 9.0}};
  std::string expected = sheet;
  Replace(expected,
          "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:r><x:t>rich</x:t></x:r><x:r><x:t "
          "xml:space=\"preserve\"> text</x:t></x:r><x:rPh sb=\"0\" eb=\"1\"><x:t>ri</x:t>"
          "</x:rPh></x:is></x:c>",
          "<x:c r=\"B1\" t=\"inlineStr\"><x:is><x:t>new</x:t></x:is></x:c>");
  Replace(expected, "<x:c r=\"C1\" t=\"str\" ><x:f ca=\"1\">\"a&gt;b\"</x:f><x:v>a&gt;b</x:v>",
          "<x:c r=\"C1\"><x:f ca=\"1\">\"a&gt;b\"</x:f><x:v>2</x:v>");
  Replace(expected, "</x:row>\r\n</x:sheetData>",
          "</x:row>\r\n<x:row r=\"3\"><x:c r=\"A3\"><x:v>9</x:v></x:c></x:row></x:sheetData>");
  Replace(expected, "ref='A1:C2'", "ref='A1:C3'");
  EXPECT_EQ(Content(Copy(parts, changed), "xl/worksheets/sheet1.xml"), expected);
}

// A zip of the entries in order, each with its own compression: method and level.
struct SourceEntry {
  std::string name, content;
  int method = ZIP_CM_DEFLATE;
  int level = 1;
};
void WriteEntries(const fs::path& file, const std::vector<SourceEntry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(file.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(archive, nullptr);
  for (const SourceEntry& e : entries) {
    zip_source_t* source = zip_source_buffer(archive, e.content.data(), e.content.size(), 0);
    zip_int64_t index = zip_file_add(archive, e.name.c_str(), source, 0);
    ASSERT_GE(index, 0) << e.name;
    zip_set_file_compression(archive, index, e.method, e.level);
  }
  ASSERT_EQ(zip_close(archive), 0);
}

TEST_F(XlsxCopyTest, TheCopyOfAnUnchangedWorkbookDiffersOnlyInItsCalculationChainAndSettings) {
  Parts parts = DataSheet(
      "<row r=\"1\" ht=\"20\" customHeight=\"1\"><c r=\"A1\" s=\"1\" t=\"s\"><v>0</v></c>"
      "<c r=\"B1\" t=\"str\"><f>A1&amp;\"!\"</f><v>x!</v></c><c r=\"C1\"><v>7</v></c></row>"
      "<row r=\"2\" hidden=\"1\"><c r=\"A2\" t=\"b\"><v>0</v></c><c r=\"B2\" t=\"e\">"
      "<f>1/0</f><v>#DIV/0!</v></c><c r=\"C2\"><f>2^0.5</f><v>1.4142135623730951</v></c></row>");
  Replace(parts["xl/workbook.xml"], "</sheets>",
          "</sheets><definedNames><definedName name=\"Rate\">Data!$C$1</definedName>"
          "</definedNames><calcPr calcId=\"191029\"/>");
  const std::string chain_rel =
      "<Relationship Id=\"rId9\" Type=\"" + kRel + "calcChain\" Target=\"calcChain.xml\"/>";
  Replace(parts["xl/_rels/workbook.xml.rels"], "</Relationships>",
          chain_rel +
              "<Relationship Id=\"rId8\" Type=\"http://schemas.microsoft.com/office/2006/"
              "relationships/vbaProject\" Target=\"vbaProject.bin\"/></Relationships>");
  const std::string chain_type =
      "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
      "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
  Replace(parts["[Content_Types].xml"], "/>",
          "><Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>" +
              chain_type + "</Types>");
  // A chart sheet, whose part holds no cells.
  Replace(parts["xl/workbook.xml"], "</sheets>",
          "<sheet name=\"Chart\" sheetId=\"2\" r:id=\"rId5\"/></sheets>");
  Replace(parts["xl/_rels/workbook.xml.rels"], "</Relationships>",
          "<Relationship Id=\"rId5\" Type=\"" + kRel +
              "chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
  parts["xl/chartsheets/sheet1.xml"] = "<?xml version=\"1.0\"?><chartsheet xmlns=\"" + kMain +
                                       "\"><sheetPr/><sheetViews><sheetView workbookViewId=\"0\"/>"
                                       "</sheetViews></chartsheet>";
  parts["xl/calcChain.xml"] = "<?xml version=\"1.0\"?><calcChain xmlns=\"" + kMain +
                              "\"><c r=\"B1\" i=\"1\"/><c r=\"B2\"/><c r=\"C2\"/></calcChain>";
  std::string macros(3000, '\0');
  for (size_t i = 0; i < macros.size(); ++i) macros[i] = static_cast<char>(i * 7 % 256);

  // The macro project stored, the rest deflated at the fastest level, as a copy that deflated
  // them again would not leave them; the order is not the alphabet's.
  std::vector<SourceEntry> entries;
  for (const char* name :
       {"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
        "xl/calcChain.xml", "xl/worksheets/sheet1.xml", "xl/chartsheets/sheet1.xml",
        "xl/styles.xml", "xl/sharedStrings.xml"})
    entries.push_back({name, parts[name]});
  entries.insert(entries.begin() + 3, {"xl/vbaProject.bin", macros, ZIP_CM_STORE, 0});
  fs::path source = folder_ / "book.xlsm";
  WriteEntries(source, entries);
  fs::path copy = folder_ / "copy.xlsm";
  std::vector<XlsxSheetValues> values = SavedValues(source);
  ASSERT_EQ(values.size(), 2);  // the chart sheet's among them, without cells
  WriteXlsxCopy(source, copy, values);

  std::vector<Entry> expected = Entries(source);
  std::erase_if(expected, [](const Entry& e) { return e.name == "xl/calcChain.xml"; });
  std::vector<Entry> written = Entries(copy);
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    std::string content = expected[i].content;
    if (expected[i].name == "xl/workbook.xml") {
      Replace(content, "calcId=\"191029\"", "calcId=\"191029\" fullCalcOnLoad=\"1\"");
    } else if (expected[i].name == "xl/_rels/workbook.xml.rels") {
      Replace(content, chain_rel, "");
    } else if (expected[i].name == "[Content_Types].xml") {
      Replace(content, chain_type, "");
    } else {
      EXPECT_EQ(written[i], expected[i]);  // compressed as it was, not again
      continue;
    }
    EXPECT_EQ(written[i].name, expected[i].name);
    EXPECT_EQ(written[i].content, content);
  }
}

TEST_F(XlsxCopyTest, TheCopyAsksForAFullCalculationOnLoad) {
  struct Case {
    const char* what;
    std::string workbook_tail;  // after </sheets>
    std::string copy_tail;
  };
  const std::vector<Case> cases = {
      {"added to calcPr", "<calcPr calcId=\"191029\" iterate='1'/></workbook>",
       "<calcPr calcId=\"191029\" iterate='1' fullCalcOnLoad=\"1\"/></workbook>"},
      {"calcPr without attributes", "<calcPr></calcPr></workbook>",
       "<calcPr fullCalcOnLoad=\"1\"></calcPr></workbook>"},
      {"set where it was off", "<calcPr fullCalcOnLoad='0' calcId=\"1\"/></workbook>",
       "<calcPr fullCalcOnLoad='1' calcId=\"1\"/></workbook>"},
      {"already on", "<calcPr fullCalcOnLoad=\"1\"/></workbook>",
       "<calcPr fullCalcOnLoad=\"1\"/></workbook>"},
      {"made after the defined names, before what follows calcPr",
       "<definedNames><definedName name=\"a\">Data!A1</definedName></definedNames>"
       "<oleSize ref=\"A1:B2\"/><extLst><ext uri=\"{1}\"><calcPr/></ext></extLst></workbook>",
       "<definedNames><definedName name=\"a\">Data!A1</definedName></definedNames>"
       "<calcPr fullCalcOnLoad=\"1\"/><oleSize ref=\"A1:B2\"/><extLst><ext uri=\"{1}\"><calcPr/>"
       "</ext></extLst></workbook>"},
      {"made at the end", "</workbook>", "<calcPr fullCalcOnLoad=\"1\"/></workbook>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Parts parts = DataSheet("");
    Replace(parts["xl/workbook.xml"], "</workbook>", c.workbook_tail);
    std::string expected = parts["xl/workbook.xml"];
    Replace(expected, c.workbook_tail, c.copy_tail);
    EXPECT_EQ(Content(Copy(parts, {}), "xl/workbook.xml"), expected);
  }
  Parts prefixed = DataSheet("");
  std::string& workbook = prefixed["xl/workbook.xml"];
  workbook = "<?xml version=\"1.0\"?><x:workbook xmlns:x=\"" + kMain + "\" xmlns:r=\"" +
             kRel.substr(0, kRel.size() - 1) +
             "\"><x:sheets><x:sheet name=\"Data\" sheetId=\"1\" r:id=\"rId1\"/></x:sheets>"
             "</x:workbook>";
  std::string expected = workbook;
  Replace(expected, "</x:workbook>", "<x:calcPr fullCalcOnLoad=\"1\"/></x:workbook>");
  EXPECT_EQ(Content(Copy(prefixed, {}), "xl/workbook.xml"), expected);
}

TEST_F(XlsxCopyTest, ARefusalNamesWhatIsAtFaultAndLeavesNothingBehind) {
  struct Case {
    const char* what;
    std::string sheet_data;  // the source's sheet Data; "" for no source at all
    std::vector<XlsxSheetValues> values;
    std::string destination;  // under the case's folder
    std::vector<std::string> message;
  };
  // The byte at which `sheet_data`'s text `at` lies in the sheet part.
  const size_t data_at = MinimalParts("Data", "")["xl/worksheets/sheet1.xml"].find("</sheetData>");
  auto part = [&](const std::string& sheet_data, const std::string& at) {
    return "book.xlsx, part xl/worksheets/sheet1.xml, at byte " +
           std::to_string(data_at + sheet_data.find(at) + 1) + ": ";
  };
  const std::string data = "book.xlsx, sheet \"Data\", cell ";
  const std::string ok = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
  const std::string open_cell = "<row r=\"1\"><c r=\"A1\"><v>1</v></row>";
  const std::string unknown = "<row r=\"1\"><x/></row>";
  const std::string unordered = "<row r=\"3\"/><row r=\"2\"/>";
  const std::string unclosed = "<row r=\"1\"";
  const std::vector<Case> cases = {
      {"a missing source",
       "",
       {},
       "copy.xlsx",
       {"cannot write the copy of book.xlsx ", "copy.xlsx: cannot open ",
        "book.xlsx: the file does not exist"}},
      {"a sheet the workbook lacks",
       ok,
       {{"Nope", {}}},
       "copy.xlsx",
       {"book.xlsx has no sheet \"Nope\" (its sheets: Data)"}},
      {"a folder that does not exist", ok, {}, "no/copy.xlsx", {"does not exist"}},
      {"cells out of order",
       ok,
       {{"Data", {{1, 2, 1.0}, {1, 1, 1.0}}}},
       "copy.xlsx",
       {"sheet \"Data\", cell A1: the cells are not in row and column order, each once (it "
        "comes after B1)"}},
      {"a cell twice",
       ok,
       {{"Data", {{1, 2, 1.0}, {1, 2, 1.0}}}},
       "copy.xlsx",
       {"sheet \"Data\", cell B1: the cells are not in row and column order"}},
      {"a cell outside the sheet",
       ok,
       {{"Data", {{1048577, 1, 1.0}}}},
       "copy.xlsx",
       {"sheet \"Data\": the cell at row 1048577, column 1 lies outside the sheet"}},
      {"a character XML does not allow",
       ok,
       {{"Data", {{2, 3, std::string("a\x01")}}}},
       "copy.xlsx",
       {"sheet \"Data\", cell C2: the text \"a\\x01\" holds the character U+0001, which XML 1.0 "
        "does not allow"}},
      {"a text that is not UTF-8",
       ok,
       {{"Data", {{1, 1, std::string("\xC3(")}}}},
       "copy.xlsx",
       {"sheet \"Data\", cell A1: the text \"\\xC3(\" is not UTF-8 text"}},
      {"a cell left open",
       open_cell,
       {{"Data", {}}},
       "copy.xlsx",
       {part(open_cell, "</row>") + "</row> inside <c>, which the copy does not know"}},
      {"an element the copy does not know",
       unknown,
       {{"Data", {}}},
       "copy.xlsx",
       {part(unknown, "<x/>") + "<x/> inside <row>, which the copy does not know"}},
      {"rows out of order",
       unordered,
       {{"Data", {}}},
       "copy.xlsx",
       {part(unordered, "<row r=\"2\"") + "rows are out of order (row 2 after row 3)"}},
      {"a tag that never ends",
       unclosed,
       {{"Data", {}}},
       "copy.xlsx",
       {part(unclosed, "<row") + "the tag <row is not closed by '>'"}},
      {"a shared string that does not exist",
       "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>",
       {{"Data", {{1, 1, std::string("x")}}}},
       "copy.xlsx",
       {data + "A1: refers to a shared string that does not exist"}},
      {"a constant over a shared formula's text",
       "<row r=\"1\"><c r=\"A1\"><f t=\"shared\" ref=\"A1:A2\" si=\"0\">B1</f><v>0</v></c></row>"
       "<row r=\"2\"><c r=\"A2\"><f t=\"shared\" si=\"0\"/><v>0</v></c></row>",
       {{"Data", {{1, 1, 5.0, true}}}},
       "copy.xlsx",
       {data + "A1: the cell holds the text of a shared formula other cells refer to"}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.what);
    fs::path folder = folder_ / std::to_string(i);
    fs::create_directories(folder);
    if (!c.sheet_data.empty()) WriteZip(folder / "book.xlsx", DataSheet(c.sheet_data));
    std::string message = "(no exception)";
    try {
      WriteXlsxCopy(folder / "book.xlsx", folder / c.destination, c.values);
    } catch (const std::runtime_error& e) {
      message = e.what();
    }
    EXPECT_THAT(message, HasSubstr("cannot write the copy of book.xlsx " +
                                   (folder / c.destination).string() + ": "));
    for (const std::string& expected : c.message) EXPECT_THAT(message, HasSubstr(expected));
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      left.push_back(entry.path().filename().string());
    if (c.sheet_data.empty()) {
      EXPECT_THAT(left, ::testing::IsEmpty());
    } else {
      EXPECT_THAT(left, ElementsAre("book.xlsx"));
    }
  }
}

// The model the example run uses, made by the build with an office.
TEST_F(XlsxCopyTest, TheExampleModelCopiedUnchangedKeepsEveryValue) {
  const fs::path model = CORVATEL_EXAMPLE_MODEL;
  if (!fs::exists(model)) GTEST_SKIP() << model << " has not been made";
  std::vector<XlsxSheetValues> values = SavedValues(model);
  fs::path copy = folder_ / "copy.xlsm";
  WriteXlsxCopy(model, copy, values);

  // Excel's models have a calculation chain, LibreOffice's do not.
  std::vector<Entry> expected = Entries(model);
  bool chain = std::erase_if(expected, [](const Entry& e) { return e.name == "xl/calcChain.xml"; });
  std::vector<Entry> written = Entries(copy);
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    if (expected[i].name == "xl/workbook.xml") {
      std::string content = expected[i].content;
      content.insert(content.find("/>", content.find("<calcPr")), " fullCalcOnLoad=\"1\"");
      EXPECT_EQ(written[i].content, content);
    } else if (!chain || (expected[i].name != "xl/_rels/workbook.xml.rels" &&
                          expected[i].name != "[Content_Types].xml")) {
      EXPECT_EQ(written[i], expected[i]);
    }
  }
  std::vector<XlsxSheetValues> read = SavedValues(copy);
  ASSERT_EQ(read.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(values[i].sheet);
    ASSERT_EQ(read[i].cells.size(), values[i].cells.size());
    for (size_t k = 0; k < values[i].cells.size(); ++k) {
      const XlsxValueCell& a = read[i].cells[k];
      const XlsxValueCell& b = values[i].cells[k];
      ASSERT_TRUE(a.row == b.row && a.column == b.column && a.value == b.value)
          << CellName(b.row, b.column);
    }
  }
}

}  // namespace
}  // namespace corvatel
