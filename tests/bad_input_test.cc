// A catalogue of bad inputs, each run through the whole program against the recording fake
// host: for the load-shape workbook, the PV module workbook, the weather file, the avoided-cost
// file, the model's own cells and the batch table. A bad input ends the run with status 1 and a
// message that names the file and the place at fault (bytes that are not UTF-8 shown escaped,
// never raw), and leaves nothing behind that a failed run must not leave: no model copy, no
// report, and for a failure during start-up no output folder and no write to the model. A
// byte-order mark and CRLF line ends, which editors add, are accepted. Each run happens in a child
// process under a ceiling on memory and time, so a crash, a runaway allocation or a hang fails its
// own case and the catalogue goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "host/fake_workbook.h"
#include "io/xlsx_reader.h"
#include "reports/report_workbook.h"
#include "batch/batch_results.h"
#include "batch/batch_test_rows.h"
#include "tests/support/catalogue_fixture.h"
#include "tests/support/crafted_zip.h"
#include "tests/support/load_shape_fixture.h"
#include "tests/support/pv_case_inputs.h"
#include "tests/support/xlsx_parts.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using testing::AvoidedCostTable;
using testing::BadInput;
using testing::CatalogueTest;
using ::testing::Contains;
using testing::CountTried;
using testing::CsvTable;
using testing::CsvText;
using testing::EditParts;
using testing::FixtureRows;
using ::testing::HasSubstr;
using testing::kRunDate;
using testing::LoadShapeRows;
using testing::ModuleRows;
using ::testing::Not;
using testing::Outcome;
using testing::Part;
using testing::ReadFile;
using testing::Stage;
using ::testing::StartsWith;
using testing::WeatherTable;
using testing::WriteFile;
using testing::XlsxParts;

const std::string kOverOneMiB(size_t{1} << 20 | 1, 'x');
const std::string kInvalidUtf8 = "\xC3\x28\xFF";  // a broken two-byte sequence and a stray 0xFF
// kInvalidUtf8 as messages show it.
const std::string kShownInvalidUtf8 = "\\xC3(\\xFF";

// The end of the refusal of a text that is not UTF-8, `text` shown as in messages.
std::string NotUtf8(const std::string& text, int byte) {
  return "\"" + text + "\" is not UTF-8 text (at its byte " + std::to_string(byte) + ", \\xC3)";
}

// The refusal of a shared string that is not UTF-8: the orcus build's reader names the cell
// (`cell_refusal`); expat, the Windows build's parser, refuses the bytes as not well-formed XML
// and the reader names the part.
std::vector<std::string> NotUtf8Refusal(const std::string& cell_refusal) {
#ifdef CORVATEL_XML_EXPAT
  (void)cell_refusal;
  return {"part xl/sharedStrings.xml is not well-formed XML"};
#else
  return {cell_refusal};
#endif
}

// Cases every xlsx input shares, for the workbook `file()` a fresh folder holds.
std::vector<BadInput> WorkbookContainerCases(const std::function<fs::path()>& file) {
  return {
      {"missing", [=] { fs::remove(file()); }, {"the file does not exist"}},
      {"empty", [=] { WriteFile(file(), ""); }, {"not a valid zip file"}},
      {"a CSV under the workbook's name",
       [=] { WriteFile(file(), "Index,value\nA0,0.9\n"); },
       {"not a valid zip file"}},
      {"truncated to half",
       [=] {
         std::string bytes = ReadFile(file());
         WriteFile(file(), bytes.substr(0, bytes.size() / 2));
       },
       {"not a valid zip file"}},
      {"a folder in the file's place",
       [=] {
         fs::remove(file());
         fs::create_directory(file());
       },
       {"it is a folder"}},
  };
}

TEST_F(CatalogueTest, LoadShapeWorkbook) {
  auto file = [this] { return LoadShapeFile(); };
  auto write = [this](const FixtureRows& rows, const std::string& sheet = "IntervalData") {
    testing::WriteXlsx(LoadShapeFile(), {{sheet, rows}});
  };
  auto edit = [this](const std::function<void(XlsxParts&)>& change) {
    EditParts(LoadShapeFile(), change);
  };
  const std::string where = "sheet \"IntervalData\"";
  std::vector<BadInput> cases = WorkbookContainerCases(file);
  std::vector<BadInput> content = {
      {"no sheet IntervalData",
       [=] { write(LoadShapeRows(), "Sheet1"); },
       {"has no sheet \"IntervalData\""}},
      {"no column Consumption_kWh",
       [=] {
         FixtureRows rows = LoadShapeRows();
         rows[0][4] = std::string("Consumption kWh");
         write(rows);
       },
       {where, "has no column \"Consumption_kWh\" in its header row (row 1)"}},
      {"a column twice",
       [=] {
         FixtureRows rows = LoadShapeRows();
         rows[0].push_back(std::string("LoadID"));
         write(rows);
       },
       {where, "the column \"LoadID\" appears twice in row 1"}},
      {"no record of the case's Load ID",
       [=] {
         FixtureRows rows = {testing::LoadShapeHeader()};
         FixtureRows other = testing::HourlyRecords("L2", 2021, 48);
         rows.insert(rows.end(), other.begin(), other.end());
         write(rows);
       },
       {where, "no record with a date for the Load ID \"L1\""}},
      {"header row only",
       [=] { write({testing::LoadShapeHeader()}); },
       {where, "no record with a date for the Load ID \"L1\""}},
      {"a consumption that is text",
       [=] {
         FixtureRows rows = LoadShapeRows();
         rows[4][3] = std::string("12 kW");
         write(rows);
       },
       {where, "row 5, column \"Consumption_kW\" holds the text \"12 kW\"; expected a number"}},
      {"a date that is text",
       [=] {
         FixtureRows rows = LoadShapeRows();
         rows[2][0] = std::string("2021-13-01");
         write(rows);
       },
       {where, "row 3, column \"Date\" holds the text \"2021-13-01\"; expected a date value"}},
      {"a start time past midnight",
       [=] {
         FixtureRows rows = LoadShapeRows();
         rows[3][1] = std::string("25:00");
         write(rows);
       },
       {where,
        "row 4, column \"Start Time\" holds the text \"25:00\", which is not a time of day"}},
      {"a cell of more than 1 MiB",
       [=] {
         edit([](auto& parts) {
           testing::AppendCell(
               Part(parts, "xl/worksheets/sheet1.xml"), 6,
               "<c r=\"F6\" t=\"inlineStr\"><is><t>" + kOverOneMiB + "</t></is></c>");
         });
       },
       {where, "cell F6: the cell holds more than 1 MiB of text; refused"}},
      {"a shared string of more than 1 MiB",
       [=] {
         edit([](auto& parts) {
           testing::AppendSharedString(Part(parts, "xl/sharedStrings.xml"), kOverOneMiB);
         });
       },
       {"xl/sharedStrings.xml", "is longer than 1 MiB; refused"}},
      {"a header that is not UTF-8",
       [=] {
         edit([](auto& parts) {
           testing::ReplaceOnce(Part(parts, "xl/sharedStrings.xml"), ">LoadID<",
                                ">Load" + kInvalidUtf8 + "<");
         });
       },
       NotUtf8Refusal(where + ", cell C1: the text " + NotUtf8("Load" + kShownInvalidUtf8, 5))},
  };
  cases.insert(cases.end(), content.begin(), content.end());
  Catalogue("load shapes", file, Stage::kStartUp, cases);
}

// Dates no load year can come from: a day that does not exist, refused by the xlsx reader with
// its cell, and a day past the years the calendar is built for, refused by the load-shape
// reader with its row, before start-up has made anything.
TEST_F(CatalogueTest, LoadShapeDatesOutsideAnyLoadYear) {
  const std::string where = "sheet \"IntervalData\"";
  Catalogue("load shapes", [this] { return LoadShapeFile(); }, Stage::kStartUp,
            {{"an ISO date cell with month 13",
              [this] {
                EditParts(LoadShapeFile(), [](auto& parts) {
                  testing::ReplaceCell(Part(parts, "xl/worksheets/sheet1.xml"), "A3",
                                       "<c r=\"A3\" t=\"d\"><v>2021-13-45T00:00:00</v></c>");
                });
              },
              {where + ", cell A3", "\"2021-13-45T00:00:00\" is not a date"}},
             {"a date serial in the year 10113",
              [this] {
                EditParts(LoadShapeFile(), [](auto& parts) {
                  testing::ReplaceValue(Part(parts, "xl/worksheets/sheet1.xml"), "A3", "3000000");
                });
              },
              {where + ", row 3, column \"Date\" holds the date and time 10113-",
               "expected a date in the years 1 to 9999"}}});
}

TEST_F(CatalogueTest, LoadShapeRecordsThatMeetOneHourTwice) {
  // The join that finds them runs after start-up has made the output folders.
  Catalogue("load shapes", [this] { return LoadShapeFile(); }, Stage::kBeforeWrites,
            {{"a record repeated",
              [this] {
                FixtureRows rows = LoadShapeRows();
                rows.push_back(rows[1]);
                testing::WriteXlsx(LoadShapeFile(), {{"IntervalData", rows}});
              },
              {"the Load ID \"L1\" has two records for 01/01/2021 00:00", "sheet rows 2 and 50"}}});
}

TEST_F(CatalogueTest, PvModuleWorkbook) {
  // The module is read with the weather, after the Pre pass.
  auto file = [this] { return ModuleFile(); };
  auto write = [this](const FixtureRows& rows) {
    testing::WriteXlsx(ModuleFile(), {{"Modules", rows}});
  };
  auto edit = [this](const std::function<void(XlsxParts&)>& change) {
    EditParts(ModuleFile(), change);
  };
  const std::string where = "sheet \"Modules\"";
  std::vector<BadInput> cases = WorkbookContainerCases(file);
  std::vector<BadInput> content = {
      {"no sheet at all",
       [this] {
         std::map<std::string, std::string> parts = testing::MinimalParts("Modules", "");
         testing::ReplaceOnce(
             Part(parts, "xl/workbook.xml"),
             "<sheets><sheet name=\"Modules\" sheetId=\"1\" r:id=\"rId1\"/></sheets>", "<sheets/>");
         testing::WriteZip(ModuleFile(), parts);
       },
       {"holds no sheet"}},
      {"no column of the module",
       [=] {
         FixtureRows rows = ModuleRows();
         rows[0][1] = std::string("Canadian_Solar_CS5P_220M");
         write(rows);
       },
       {where,
        std::string("no column \"") + testing::kPvModuleColumn + "\" in the header row (row 1)"}},
      {"no column Index",
       [=] {
         FixtureRows rows = ModuleRows();
         rows[0][0] = std::string("Parameter");
         write(rows);
       },
       {where, "no column \"Index\" in the header row (row 1)"}},
      {"a parameter missing",
       [=] {
         FixtureRows rows = ModuleRows();
         rows.pop_back();
         write(rows);
       },
       {where, "no row \"FD\" in column \"Index\""}},
      {"a parameter twice",
       [=] {
         FixtureRows rows = ModuleRows();
         rows.push_back(rows[1]);
         write(rows);
       },
       {where, "the row \"A0\" appears twice in column \"Index\" (rows 2 and 14)"}},
      {"a parameter that is text",
       [=] {
         FixtureRows rows = ModuleRows();
         rows[3][1] = std::string("n/a");
         write(rows);
       },
       {where, "cell B4 (\"A2\" in column", "holds the text \"n/a\"; expected a number"}},
      {"a parameter that is empty",
       [=] {
         FixtureRows rows = ModuleRows();
         rows[12][1] = std::monostate();
         write(rows);
       },
       {where, "cell B13 (\"FD\" in column", "holds empty; expected a number"}},
      {"a cell of more than 1 MiB",
       [=] {
         edit([](auto& parts) {
           testing::AppendCell(
               Part(parts, "xl/worksheets/sheet1.xml"), 3,
               "<c r=\"C3\" t=\"inlineStr\"><is><t>" + kOverOneMiB + "</t></is></c>");
         });
       },
       {where, "cell C3: the cell holds more than 1 MiB of text; refused"}},
      {"a shared string of more than 1 MiB",
       [=] {
         edit([](auto& parts) {
           testing::AppendSharedString(Part(parts, "xl/sharedStrings.xml"), kOverOneMiB);
         });
       },
       {"xl/sharedStrings.xml", "is longer than 1 MiB; refused"}},
      {"a parameter name that is not UTF-8",
       [=] {
         edit([](auto& parts) {
           testing::ReplaceOnce(Part(parts, "xl/sharedStrings.xml"), ">FD<",
                                ">F" + kInvalidUtf8 + "<");
         });
       },
       NotUtf8Refusal(where + ", cell A13: the text " + NotUtf8("F" + kShownInvalidUtf8, 2))},
  };
  cases.insert(cases.end(), content.begin(), content.end());
  Catalogue("PV module", file, Stage::kBeforeWrites, cases);
}

TEST_F(CatalogueTest, WeatherFile) {
  // The weather is read with every other input file, before the first write to the model.
  auto file = [this] { return WeatherFile(); };
  auto write = [this](const CsvTable& table) { WriteFile(WeatherFile(), CsvText(table)); };
  auto spoil = [=](size_t line, size_t column, const std::string& text) {
    return [=] {
      CsvTable table = WeatherTable();
      table[line - 1][column] = text;
      write(table);
    };
  };
  Catalogue(
      "weather", file, Stage::kBeforeWrites,
      {
          {"missing", [=] { fs::remove(file()); }, {"cannot open", "No such file or directory"}},
          {"empty", [=] { WriteFile(file(), ""); }, {"is empty: no header line, no records"}},
          {"header only",
           [=] { write(WeatherTable(0)); },
           {"holds 0 weather records; a weather file must hold exactly 8760"}},
          {"an hour short", [=] { write(WeatherTable(8759)); }, {"holds 8759 weather records"}},
          {"an hour too many", [=] { write(WeatherTable(8761)); }, {"holds 8761 weather records"}},
          {"a leap year's hours",
           [=] { write(WeatherTable(8784)); },
           {"holds 8784 weather records"}},
          {"no column lat", spoil(1, 7, "latitude"), {": no column \"lat\""}},
          {"a column twice",
           spoil(1, 9, "HH:MM"),
           {"the column \"HH:MM\" appears twice (columns 2 and 10)"}},
          {"a value that is text",
           spoil(101, 3, "abc"),
           {"line 101, column \"Direct Normal Radiation {Wh/m2}\": \"abc\" is not a number"}},
          {"a value that is not finite",
           spoil(102, 2, "inf"),
           {"line 102, column \"Dry Bulb Temperature {C}\": \"inf\" is not a number"}},
          {"a field of more than 1 MiB",
           spoil(50, 0, kOverOneMiB),
           {"line 50: a field longer than 1 MiB"}},
          {"a value that is not UTF-8",
           spoil(7, 2, "2" + kInvalidUtf8),
           {"line 7, column 3: the field " + NotUtf8("2" + kShownInvalidUtf8, 2)}},
          {"a header that is not UTF-8",
           spoil(1, 6, "Wind Speed {m/s}" + kInvalidUtf8),
           {"line 1, column 7: the field " + NotUtf8("Wind Speed {m/s}" + kShownInvalidUtf8, 17)}},
          {"an unterminated quote", spoil(300, 4, "\"500"), {"line 300"}},
      });
}

TEST_F(CatalogueTest, AvoidedCostFile) {
  // The prices are read after start-up, before the run's first write to the model.
  auto file = [this] { return AvoidedCostFile(); };
  auto write = [this](const CsvTable& table) { WriteFile(AvoidedCostFile(), CsvText(table)); };
  auto spoil = [=](size_t line, size_t column, const std::string& text) {
    return [=] {
      CsvTable table = AvoidedCostTable();
      table[line - 1][column] = text;
      write(table);
    };
  };
  Catalogue(
      "avoided costs", file, Stage::kBeforeWrites,
      {
          {"missing", [=] { fs::remove(file()); }, {"cannot open", "No such file or directory"}},
          {"empty", [=] { WriteFile(file(), ""); }, {"no header line"}},
          {"title only", [=] { WriteFile(file(), "Avoided costs, $/MWh\n"); }, {"no header line"}},
          {"no column of the load year",
           spoil(2, 1, "2023"),
           {"no column for the year 2021 on line 2", "the file has 2022 to 2023"}},
          {"years named by dates",
           [=] {
             CsvTable table = AvoidedCostTable();
             table[1] = {"Hour", "2021-01-01", "2022-01-01"};
             write(table);
           },
           {"no column for the year 2021 on line 2", "the file has no year columns"}},
          {"a year twice",
           spoil(2, 2, "2021"),
           {"line 2: the column \"2021\" appears twice (columns 2 and 3)"}},
          {"a price that is text",
           spoil(10, 1, "n/a"),
           {"line 10, column 2 (year 2021): the price \"n/a\" is not a number"}},
          {"a price that is not UTF-8",
           spoil(11, 1, "$1" + kInvalidUtf8),
           {"line 11, column 2: the field " + NotUtf8("$1" + kShownInvalidUtf8, 3)}},
          {"a field of more than 1 MiB",
           spoil(8, 0, kOverOneMiB),
           {"line 8: a field longer than 1 MiB"}},
          {"an unterminated quote", spoil(20, 1, "\"$10"), {"line 20"}},
          {"an hour short",
           [=] {
             CsvTable table = AvoidedCostTable();
             table.pop_back();
             write(table);
           },
           {"holds 8759 hourly data lines after its header; a year needs 8760"}},
      });
}

// The cells a check at start-up refuses, and the cells the single case checks once the output
// folders exist.
TEST_F(CatalogueTest, ModelCells) {
  auto set = [this](const char* sheet, const char* cell, cells::Value value) {
    return [=, this] { model_->sheet(sheet).Set(cell, value); };
  };
  auto none = [] { return fs::path(); };
  Catalogue(
      "model cells", none, Stage::kStartUp,
      {
          {"mode in lower case",
           set("Lookups", "Q2", "n"),
           {"Lookups!Q2 (run mode) holds the text \"n\"; expected \"Y\" (batch run) or \"N\""}},
          {"mode empty", set("Lookups", "Q2", cells::Value()), {"Lookups!Q2 (run mode) holds empty"}},
          {"mode a number", set("Lookups", "Q2", 1), {"Lookups!Q2 (run mode) holds the number 1"}},
          {"life 0",
           set("Inputs", "C25", 0),
           {"Inputs!C25 (useful life, years) holds 0; its whole part must lie between 1 and 31"}},
          {"life 32",
           set("Inputs", "C25", 32),
           {"Inputs!C25 (useful life, years) holds 32; its whole part must lie between 1 and 31"}},
          {"life as text",
           set("Inputs", "C25", "20 years"),
           {"Inputs!C25 (useful life, years) must hold a number; it holds the text \"20 years\""}},
          {"unknown technology",
           set("Inputs", "C22", "Solar"),
           {"Inputs!C22 (technology) holds the text \"Solar\"; expected exactly one of"}},
          {"Rates_Hours without RateName",
           set("Rates_Hours", "D2", "Rate Name"),
           {"the Rates_Hours grid (row 2, D2:AD2) has no column headed \"RateName\""}},
          {"Rates_Hours hour 24",
           set("Rates_Hours", "AD2", "H24"),
           {"Rates_Hours!AD2 holds the text \"H24\"; an hour header is a text whose second and "
            "third characters are the hour 00 to 23"}},
      });
  Catalogue("model cells", none, Stage::kBeforeWrites,
            {
                {"rate label with another case",
                 set("Inputs", "B18", "NEM DER rate"),
                 {"Inputs!B17 and Inputs!B18 must be exactly \"Non-DER Baseline Rate\" and \"NEM "
                  "DER Rate\""}},
                {"rate label empty",
                 set("Inputs", "B17", cells::Value()),
                 {"Inputs!B17 and Inputs!B18 must be exactly", "they hold empty and"}},
                {"a year without a rate name",
                 set("Inputs", "C18", cells::Value()),
                 {"Inputs!C18 (NEM DER Rate, year 1) holds empty; expected a rate name"}},
            });
}

// Names that become part of a file name, all checked at start-up with their cells: the weather
// file, the case description, and the utility and climate zone, which name the avoided-cost
// file.
const std::vector<std::pair<std::string, std::string>> kNamesOutOfTheFolder = {
    {"../x", "it holds a path separator"},
    {"a/b", "it holds a path separator"},
    {"a\\b", "it holds a path separator"},
    {"..", "it names a folder, not a file"},
    {std::string("x\0y", 3), "it holds a NUL character"},
    {"C:x", "it holds a colon"}};

// "\0" shown as the messages show it.
std::string Shown(const std::string& name) {
  std::string shown;
  for (char c : name) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
  return shown;
}

TEST_F(CatalogueTest, NamesThatWouldLeaveTheirFolder) {
  auto none = [] { return fs::path(); };
  struct Cell {
    const char* a1;
    const char* label;  // the message's start
    Stage stage;
  };
  for (const Cell& cell :
       {Cell{"L5", "Inputs!L5 (case description): case description", Stage::kStartUp},
        Cell{"O5", "Inputs!O5 (weather file name): weather file name", Stage::kStartUp},
        Cell{"C8", "Inputs!C8 (utility): utility", Stage::kStartUp}}) {
    std::vector<BadInput> cases;
    for (const auto& [name, fault] : kNamesOutOfTheFolder)
      cases.push_back({std::string(cell.a1) + " " + Shown(name),
                       [this, a1 = cell.a1, name = name] { Inputs().Set(a1, name); },
                       {std::string(cell.label) + " \"" + Shown(name) +
                        "\" cannot be part of a file name: " + fault}});
    Catalogue("model cells", none, cell.stage, cases);
  }
  // The climate zone is the last two characters of C9.
  std::vector<BadInput> zones;
  for (const auto& [area, zone, fault] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"CZ ../x", "/x", "it holds a path separator"},
           {"CZ a/b", "/b", "it holds a path separator"},
           {"CZ a\\b", "\\b", "it holds a path separator"},
           {"CZ ..", "..", "it names a folder, not a file"},
           {std::string("CZ 0\0", 5), std::string("0\0", 2), "it holds a NUL character"},
           {"CZ :4", ":4", "it holds a colon"}})
    zones.push_back(
        {"C9 " + Shown(area),
         [this, area = area] { Inputs().Set("C9", area); },
         {"Inputs!C9 (baseline territory / climate zone): the climate zone (its last two "
          "characters) \"" +
          Shown(zone) + "\" cannot be part of a file name: " + fault}});
  Catalogue("model cells", none, Stage::kStartUp, zones);
}

// The utility and the climate zone name the avoided-cost file; start-up refuses them, naming
// their cells.
TEST_F(CatalogueTest, UtilityAndZoneNamesNameTheirCells) {
  Catalogue("model cells", [] { return fs::path(); }, Stage::kStartUp,
            {{"C8 ../x", [this] { Inputs().Set("C8", "../x"); }, {"Inputs!C8 (utility)"}},
             {"C9 CZ ..",
              [this] { Inputs().Set("C9", "CZ .."); },
              {"Inputs!C9 (baseline territory / climate zone)"}}});
}

// A workbook part of zero bytes that inflates to `mebibytes` MiB; when it `lies`, its headers
// declare 4 KiB.
struct Bomb {
  const char* name;
  const char* part;
  std::uint32_t mebibytes;
  bool lies;
  const char* limit;  // the size ceiling the refusal names
};

// A workbook of one sheet `sheet` whose part `bomb.part` is the bomb, as the refused inputs of
// `kind` at `stage`.
struct BombTarget {
  const char* kind;
  std::function<fs::path()> file;
  const char* sheet;
  Stage stage;
};

std::vector<BadInput> BombCases(const BombTarget& target, const std::vector<Bomb>& bombs) {
  std::vector<BadInput> cases;
  for (const Bomb& bomb : bombs)
    cases.push_back(
        {bomb.name,
         [target, bomb] {
           std::vector<testing::RawZipEntry> entries;
           for (const auto& [name, content] : testing::MinimalParts(
                    target.sheet, "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"))
             if (name != bomb.part) entries.push_back(testing::StoredEntry(name, content));
           testing::RawZipEntry huge = testing::ZerosEntry(bomb.part, bomb.mebibytes);
           if (bomb.lies) huge.declared_size = 4096;
           entries.push_back(std::move(huge));
           testing::WriteRawZip(target.file(), entries);
         },
         {std::string("the part ") + bomb.part + " inflates to more than " + bomb.limit +
          ", far more than any workbook this program reads; refused"}});
  return cases;
}

// Workbooks whose parts inflate to far more than any real workbook: refused by the size
// ceiling, whether the part declares its size or lies about it, within the child's 2 GiB of
// address space.
TEST_F(CatalogueTest, ZipBombsAreRefusedByTheirSizeNotByExhaustingMemory) {
#ifdef _WIN32
  GTEST_SKIP() << "the address-space ceiling that shows the refusal comes before the memory runs "
                  "out needs a child process with setrlimit (POSIX)";
#endif
  const std::vector<Bomb> bombs = {
      {"a sheet declaring 2049 MiB", "xl/worksheets/sheet1.xml", 2049, false, "2048 MiB"},
      {"shared strings declaring 513 MiB", "xl/sharedStrings.xml", 513, false, "512 MiB"},
      {"shared strings declaring 4 KiB, inflating to 600 MiB", "xl/sharedStrings.xml", 600, true,
       "512 MiB"},
  };
  for (const BombTarget& target :
       {BombTarget{"load shapes", [this] { return LoadShapeFile(); }, "IntervalData",
                   Stage::kStartUp},
        BombTarget{"PV module", [this] { return ModuleFile(); }, "Modules", Stage::kBeforeWrites}})
    Catalogue(target.kind, target.file, target.stage, BombCases(target, bombs));
}

// A sheet part that lies about its size grows its buffer without copies: within 2 GiB of
// address space it still ends in the size ceiling's refusal, naming the file and the part.
TEST_F(CatalogueTest, ALyingSheetPartIsRefusedByItsSizeWithin2GiB) {
#ifdef _WIN32
  GTEST_SKIP() << "the address-space ceiling that shows the refusal comes before the memory runs "
                  "out needs a child process with setrlimit (POSIX)";
#endif
  Catalogue(
      "load shapes", [this] { return LoadShapeFile(); }, Stage::kStartUp,
      BombCases(
          {"load shapes", [this] { return LoadShapeFile(); }, "IntervalData", Stage::kStartUp},
          {{"a sheet declaring 4 KiB, inflating to 2100 MiB", "xl/worksheets/sheet1.xml", 2100,
            true, "2048 MiB"}}));
}

// Line ends and byte-order marks editors add change nothing in the results.
TEST_F(CatalogueTest, CrlfAndAByteOrderMarkAreAccepted) {
  Fresh();
  Outcome plain = Run();
  ExpectAccepted(plain);
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char* kind;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"load shapes", [this] { EditParts(LoadShapeFile(), testing::AddBomAndCrlf); }},
      {"PV module", [this] { EditParts(ModuleFile(), testing::AddBomAndCrlf); }},
      {"weather", [&] { WriteFile(WeatherFile(), bom + CsvText(WeatherTable(), "\r\n")); }},
      {"avoided costs",
       [&] { WriteFile(AvoidedCostFile(), bom + CsvText(AvoidedCostTable(), "\r\n")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Fresh();
    c.edit();
    Outcome outcome = Run();
    ExpectAccepted(outcome);
    EXPECT_EQ(outcome.fingerprint, plain.fingerprint);
    CountTried(c.kind);
  }
}

// A batch row that cannot be evaluated, or whose files fail it, is reported with its sheet row
// and leaves only its RunID in the batch workbook; the row beside it is evaluated and the batch
// ends with status 0, the model closed unsaved.
TEST_F(CatalogueTest, BatchRows) {
  const std::vector<std::string> headers = testing::BatchHeaders();
  auto label = [&](const std::string& header) {
    size_t column = std::find(headers.begin(), headers.end(), header) - headers.begin();
    return "batchInputs!" + cells::ColumnLetters(static_cast<int>(column) + 1) + "3 (" + header +
           ")";
  };
  const size_t energy = std::find_if(kBatchColumns.begin(), kBatchColumns.end(),
                                     [](const BatchField& f) {
                                       return f.name == std::string("Yr1_EnergyProduction");
                                     }) -
                        kBatchColumns.begin();
  const std::string life = "NEM Generator Useful Life (Yrs)";
  const std::string weather = "Weather File Name";
  struct Row {
    const char* name;
    std::map<std::string, cells::Value> changes;
    std::string message;  // after "batchInputs row 3 (RunID 2) "
  };
  const Row rows[] = {
      {"life 0",
       {{life, 0}},
       "not evaluated: " + label(life) + " holds 0; its whole part must lie between 1 and 31"},
      {"life 32", {{life, 32}}, "not evaluated: " + label(life) + " holds 32"},
      {"life as text",
       {{life, "twenty"}},
       "not evaluated: " + label(life) + " must hold a number; it holds the text \"twenty\""},
      {"unknown technology",
       {{"Technology Type", "Solar"}},
       "not evaluated: " + label("Technology Type") +
           " holds the text \"Solar\"; expected exactly one of"},
      {"a rate name missing",
       {{"postRate_2", cells::Value()}},
       "not evaluated: " + label("postRate_2") + " holds empty; expected the rate name of year 2"},
      {"a weather file name with a separator",
       {{"Technology Type", "Solar PV"}, {weather, "../wx.csv"}},
       "not evaluated: " + label(weather) +
           ": the weather file name \"../wx.csv\" cannot be part of a file name"},
      {"a utility with a separator",
       {{"Load Shape ID", "L9"}, {"Utility", "a/b"}},
       "not evaluated: " + label("Utility") +
           ": the utility \"a/b\" cannot be part of a file name"},
      {"a zone that names a folder",
       {{"Load Shape ID", "L9"}, {"IOU Baseline Territory / Climate Zone", "CZ .."}},
       "not evaluated: " + label("IOU Baseline Territory / Climate Zone") +
           ": the climate zone \"..\" cannot be part of a file name"},
      {"a weather file that is missing",
       {{"Technology Type", "Wind"}, {weather, "none.csv"}},
       "failed: cannot open " + (Folder() / "_Input_WX" / "none.csv").string()},
      {"a weather file an hour short",
       {{"Technology Type", "Wind"}, {weather, "short.csv"}},
       "failed: " + (Folder() / "_Input_WX" / "short.csv").string() +
           " holds 8759 weather records"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("batch rows: ") + row.name);
    Fresh();
    WriteFile(folder_ / "_Input_WX" / "short.csv", CsvText(WeatherTable(8759)));
    model_->sheet("Lookups").Set("Q2", "Y");
    model_->sheet("batchInputs")
        .SetBlock("A1", testing::BatchBlock({testing::BatchRow(headers, 1, "L1"),
                                             testing::BatchRow(headers, 2, "L1", row.changes)}));
    Outcome outcome = Run();
    CountTried("batch rows");

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_THAT(outcome.out, HasSubstr("batchInputs row 3 (RunID 2) " + row.message));
    EXPECT_THAT(outcome.out, HasSubstr("Runs without results: 1 of 2 (batchInputs rows 3)"));
    EXPECT_THAT(outcome.calls, Not(Contains(StartsWith("SaveAs"))));
    EXPECT_THAT(outcome.calls, Contains("Close"));
    fs::path workbook = folder_ / "_Output_Batch" / BatchReportName(kRunDate);
    ASSERT_TRUE(fs::exists(workbook));
    std::vector<std::vector<XlsxCell>> results;
    XlsxWorkbook(workbook).ReadSheet(
        "Batch_output", [&](int, const std::vector<XlsxCell>& cells) { results.push_back(cells); });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].at(kRunIdField).text, "1");
    EXPECT_FALSE(results[1].at(energy).empty());
    EXPECT_EQ(results[2].at(kRunIdField).text, "2");
    for (size_t field = 1; field < results[2].size(); ++field)
      EXPECT_TRUE(results[2][field].empty()) << kBatchColumns[field].name;
    for (const char* folder : {"_Output_Model", "_Output_Brevant", "_Output_COS"})
      EXPECT_TRUE(fs::is_empty(folder_ / folder)) << folder;
  }
}

}  // namespace
}  // namespace corvatel
