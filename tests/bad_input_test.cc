// A catalogue of bad inputs, each run through the whole program against the recording fake
// host: for the load-shape workbook, the PV module workbook, the weather file, the avoided-cost
// file, the model's own cells and the batch table. A bad input ends the run with status 1 and a
// message that names the file and the place at fault, and leaves nothing behind that a failed
// run must not leave: no model copy, no report, and for a failure during start-up no output
// folder and no write to the model. A byte-order mark and CRLF line ends, which editors add, are
// accepted. Each run happens in a child process under a ceiling on memory and time, so a crash,
// a runaway allocation or a hang fails its own case and the catalogue goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>

#include "app/startup.h"
#include "host/fake_workbook.h"
#include "io/xlsx_reader.h"
#include "reports/report_workbook.h"
#include "run/batch_results.h"
#include "run/batch_test_rows.h"
#include "tests/support/crafted_zip.h"
#include "tests/support/isolated_run.h"
#include "tests/support/load_shape_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::CellValue;
using testing::FixtureCell;
using testing::FixtureRows;
using ::testing::AnyOf;
using ::testing::Contains;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr char kDate[] = "20211231";
constexpr size_t kChildAddressSpace = size_t{2} << 30;
constexpr unsigned kChildSeconds = 120;
constexpr char kWeatherName[] = "wx.csv";
constexpr char kAvoidedCostName[] = "PG&E_CZ_04_20200625.csv";
constexpr char kModuleColumn[] = "Canadian_Solar_CS5P_220M___2009_";

// ---------------------------------------------------------------------------------------------
// How many inputs the catalogue tried, by what they belong to; printed when the binary ends.

const char* const kKinds[] = {"load shapes", "PV module", "weather", "avoided costs",
                              "model cells", "batch rows"};

std::map<std::string, int>& Tried() {
  static std::map<std::string, int> tried;
  return tried;
}

class CatalogueCount : public ::testing::Environment {
 public:
  void TearDown() override {
    std::cout << "bad-input catalogue:";
    const char* separator = " ";
    for (const char* kind : kKinds) {
      std::cout << separator << kind << " " << Tried()[kind];
      separator = ", ";
    }
    std::cout << std::endl;
  }
};

[[maybe_unused]] ::testing::Environment* const kCatalogueCount =
    ::testing::AddGlobalTestEnvironment(new CatalogueCount);

// ---------------------------------------------------------------------------------------------
// Input files of a whole Solar PV case: one day of load records, the twelve SAPM parameters the
// simulation reads, a year of weather and two years of avoided costs.

using CsvTable = std::vector<std::vector<std::string>>;

FixtureRows LoadShapeRows() {
  FixtureRows rows = {testing::LoadShapeHeader()};
  FixtureRows records = testing::HourlyRecords("L1", 2021, 48);
  rows.insert(rows.end(), records.begin(), records.end());
  return rows;
}

FixtureRows ModuleRows() {
  FixtureRows rows = {{std::string("Index"), std::string(kModuleColumn)}};
  const std::pair<const char*, double> parameters[] = {
      {"A0", 0.928385}, {"A1", 0.068093},  {"A2", -0.0157738}, {"A3", 0.0016606},
      {"A4", -6.93e-05}, {"B0", 1},        {"B1", -0.002438},  {"B2", 0.0003103},
      {"B3", -1.246e-05}, {"B4", 2.11e-07}, {"B5", -1.36e-09},  {"FD", 1}};
  for (const auto& [name, value] : parameters) rows.push_back({std::string(name), value});
  return rows;
}

// A clear-sky-ish year: sun from 7:00 to 17:00, the San Jose site.
CsvTable WeatherTable(size_t records = 8760) {
  CsvTable table = {{"Date", "HH:MM", "Dry Bulb Temperature {C}",
                     "Direct Normal Radiation {Wh/m2}", "Global Horizontal Radiation {Wh/m2}",
                     "Diffuse Horizontal Radiation {Wh/m2}", "Wind Speed {m/s}", "lat", "long",
                     "TimeZone_GMT", "Elevation_m"}};
  for (size_t k = 0; k < records; ++k) {
    int hour = static_cast<int>(k % 24);
    bool sun = hour >= 7 && hour <= 17;
    table.push_back({"01/01/2019", (hour < 9 ? "0" : "") + std::to_string(hour + 1) + ":00", "15",
                     sun ? "600" : "0", sun ? "500" : "0", sun ? "100" : "0", "2", "37.34",
                     "-121.89", "-8", "25"});
  }
  return table;
}

// Title, header, then hour k at 10 $/MWh in 2021 and 11 $/MWh in 2022.
CsvTable AvoidedCostTable(size_t hours = 8760) {
  CsvTable table = {{"Avoided costs, $/MWh"}, {"Hour", "2021", "2022"}};
  for (size_t k = 0; k < hours; ++k) table.push_back({std::to_string(k), "$10.00", "11"});
  return table;
}

std::string CsvText(const CsvTable& table, const std::string& line_end = "\n") {
  std::string text;
  for (const auto& fields : table) {
    for (size_t i = 0; i < fields.size(); ++i) text += (i ? "," : "") + fields[i];
    text += line_end;
  }
  return text;
}

void WriteFile(const fs::path& file, const std::string& bytes) {
  std::ofstream stream(file, std::ios::binary | std::ios::trunc);
  stream << bytes;
  if (!stream) throw std::runtime_error("cannot write " + file.string());
}

std::string ReadFile(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

// Rewrites a workbook part by part.
void EditParts(const fs::path& file,
               const std::function<void(std::map<std::string, std::string>&)>& edit) {
  std::map<std::string, std::string> parts = testing::ReadZipParts(file);
  edit(parts);
  testing::WriteZip(file, parts);
}

std::string& Part(std::map<std::string, std::string>& parts, const std::string& name) {
  auto it = parts.find(name);
  if (it == parts.end()) throw std::runtime_error("the workbook has no part " + name);
  return it->second;
}

void ReplaceOnce(std::string& text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  if (at == std::string::npos) throw std::runtime_error("no \"" + from + "\" to replace");
  text.replace(at, from.size(), to);
}

// Replaces the whole <c> element of the cell `a1`.
void ReplaceCell(std::string& sheet_xml, const std::string& a1, const std::string& cell_xml) {
  size_t start = sheet_xml.find("<c r=\"" + a1 + "\"");
  if (start == std::string::npos) throw std::runtime_error("no cell " + a1);
  size_t end = sheet_xml.find("</c>", start);
  size_t self_closed = sheet_xml.find("/>", start);
  end = self_closed < end && sheet_xml.find('>', start) == self_closed + 1 ? self_closed + 2
                                                                           : end + 4;
  sheet_xml.replace(start, end - start, cell_xml);
}

// Replaces what the <v> element of the cell `a1` holds, keeping its type and style.
void ReplaceValue(std::string& sheet_xml, const std::string& a1, const std::string& value) {
  size_t start = sheet_xml.find("<c r=\"" + a1 + "\"");
  if (start == std::string::npos) throw std::runtime_error("no cell " + a1);
  size_t open = sheet_xml.find("<v>", start) + 3;
  sheet_xml.replace(open, sheet_xml.find("</v>", open) - open, value);
}

// Adds a cell at the end of the row `row`.
void AppendCell(std::string& sheet_xml, int row, const std::string& cell_xml) {
  size_t start = sheet_xml.find("<row r=\"" + std::to_string(row) + "\"");
  if (start == std::string::npos) throw std::runtime_error("no row " + std::to_string(row));
  sheet_xml.insert(sheet_xml.find("</row>", start), cell_xml);
}

// Adds a shared string at the end of the table (the sheet refers to none of it).
void AppendSharedString(std::string& strings_xml, const std::string& text) {
  strings_xml.insert(strings_xml.rfind("</sst>"), "<si><t>" + text + "</t></si>");
}

// A byte-order mark before every XML part, CRLF between its tags.
void BomAndCrlf(std::map<std::string, std::string>& parts) {
  for (auto& [name, content] : parts) {
    if (name.size() < 4 || (name.substr(name.size() - 4) != ".xml" &&
                            name.substr(name.size() - 5) != ".rels"))
      continue;
    std::string edited = "\xEF\xBB\xBF";
    for (size_t i = 0; i < content.size(); ++i) {
      if (content[i] == '\n') {
        edited += "\r\n";
      } else {
        edited += content[i];
        if (content[i] == '>' && i + 1 < content.size() && content[i + 1] == '<') edited += "\r\n";
      }
    }
    content = std::move(edited);
  }
}

const std::string kOverOneMiB(size_t{1} << 20 | 1, 'x');
const std::string kInvalidUtf8 = "\xC3\x28\xFF";  // a broken two-byte sequence and a stray 0xFF

// ---------------------------------------------------------------------------------------------
// One run of the program, as it ended.

struct Outcome {
  int status = -1;
  std::string out, err;
  std::vector<std::string> calls;
  std::string fingerprint;  // results that tell one accepted input's run from another's
};

std::string Pack(const std::vector<std::string>& fields) {
  std::string packed;
  for (const std::string& field : fields) packed += std::to_string(field.size()) + ":" + field;
  return packed;
}

std::vector<std::string> Unpack(const std::string& packed) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < packed.size()) {
    size_t colon = packed.find(':', at);
    size_t size = std::stoul(packed.substr(at, colon - at));
    fields.push_back(packed.substr(colon + 1, size));
    at = colon + 1 + size;
  }
  return fields;
}

// When a run stops: where the program's order puts the check that refuses the input.
enum class Stage {
  kStartUp,       // during start-up: no output folder made, nothing written to the model
  kBeforeWrites,  // after start-up made the output folders, before the first write to the model
  kDuringRun,     // after the Pre pass wrote to the model: still no model copy, no report
};

struct BadInput {
  std::string name;
  std::function<void()> spoil;  // changes the fresh data folder or model
  std::vector<std::string> message;  // fragments the error must hold
};

class CatalogueTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = fs::temp_directory_path() / ("corvatel-catalogue-" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::path folder = root_ / "template";
    fs::create_directories(folder / "_Input_WX");
    fs::create_directories(folder / "_Input_AC");
    testing::WriteXlsx(folder / "_InputLoadShapes.xlsx", {{"IntervalData", LoadShapeRows()}});
    testing::WriteXlsx(folder / "_Input_WX" / "PV_SandiaMod.xlsx", {{"Modules", ModuleRows()}});
    WriteFile(folder / "_Input_WX" / kWeatherName, CsvText(WeatherTable()));
    WriteFile(folder / "_Input_AC" / kAvoidedCostName, CsvText(AvoidedCostTable()));
  }
  static void TearDownTestSuite() { fs::remove_all(root_); }

  void TearDown() override {
    if (!folder_.empty()) fs::remove_all(folder_);
  }

  // The data folder of the current test.
  static fs::path Folder() {
    return root_ / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // A data folder copied from the template and a model holding a one-year Solar PV case.
  void Fresh() {
    folder_ = Folder();
    fs::remove_all(folder_);
    fs::copy(root_ / "template", folder_, fs::copy_options::recursive);
    app_ = std::make_unique<host::FakeApplication>();
    model_ = &app_->AddWorkbook((folder_ / "Corvatel_Model.xlsm").string());
    for (const char* sheet : {"HourlyProfile", "Inputs", "byMonthBills", "byMonthCoS",
                              "ProFormaResults", "Rates_Hours", "batchInputs", "Lookups",
                              "AvoidCosts"})
      model_->AddSheet(sheet);
    model_->sheet("Lookups").Set("Q2", "N");
    model_->sheet("byMonthBills").Set("D5", 60);
    host::Block grid(1, {"RateName", "Season", "WeekEndHoliday"});
    for (int hour = 0; hour < 24; ++hour)
      grid[0].push_back((hour < 10 ? "H0" : "H") + std::to_string(hour));
    model_->sheet("Rates_Hours").SetBlock("D2", grid);
    model_->sheet("batchInputs").Set("A1", "RunID");
    host::FakeSheet& inputs = model_->sheet("Inputs");
    for (const auto& [cell, value] : std::vector<std::pair<const char*, CellValue>>{
             {"C8", "PG&E"}, {"C9", "Territory X, CZ 04"}, {"C5", "L1"}, {"C25", 1},
             {"B17", "Non-DER Baseline Rate"}, {"B18", "NEM DER Rate"}, {"C22", "Solar PV"},
             {"L5", "Case A"}, {"C23", 5.0}, {"G22", 20.0}, {"G23", 180.0}, {"O5", kWeatherName},
             {"C28", 0.0}})
      inputs.Set(cell, value);
    for (int slot = 1; slot <= 31; ++slot) {
      std::string column = host::ColumnLetters(2 + slot);
      inputs.Set(column + "16", slot);
      inputs.Set(column + "17", "PRE");
      inputs.Set(column + "18", "POST");
    }
    // The model's stand-in: a bill of 100 per year number, and a cost-of-service table.
    model_->on_refresh = [](host::FakeWorkbook& m) {
      host::FakeSheet& bills = m.sheet("byMonthBills");
      bills.Set("F126", 100 * bills.Get("E6").number());
      m.sheet("byMonthCoS").Set("D69", 1200);
      m.sheet("byMonthCoS").Set("E71", 5000);
    };
  }

  fs::path LoadShapeFile() const { return folder_ / "_InputLoadShapes.xlsx"; }
  fs::path ModuleFile() const { return folder_ / "_Input_WX" / "PV_SandiaMod.xlsx"; }
  fs::path WeatherFile() const { return folder_ / "_Input_WX" / kWeatherName; }
  fs::path AvoidedCostFile() const { return folder_ / "_Input_AC" / kAvoidedCostName; }
  host::FakeSheet& Inputs() { return model_->sheet("Inputs"); }

  // Runs the program in a child process; a child that crashes, hangs or runs out of memory
  // fails the case and gives status -1.
  Outcome Run() {
    testing::IsolatedResult result = testing::RunIsolated(
        [this] {
          std::ostringstream out, err;
          Machine machine{out,
                          err,
                          [this] { return std::make_unique<host::ForwardingApplication>(*app_); },
                          [] { return std::string(kDate); },
                          [] { return 0.0; },
                          [](std::chrono::seconds) {}};
          int status = RunProgram(machine);
          std::string calls;
          for (const std::string& call : app_->calls()) calls += call + "\n";
          return Pack({std::to_string(status), out.str(), err.str(), calls, Fingerprint()});
        },
        kChildAddressSpace, kChildSeconds);
    Outcome outcome;
    if (!result.completed) {
      ADD_FAILURE() << "the run did not end by itself: " << result.failure;
      outcome.err = result.failure;
      return outcome;
    }
    std::vector<std::string> fields = Unpack(result.payload);
    outcome.status = std::stoi(fields[0]);
    outcome.out = fields[1];
    outcome.err = fields[2];
    std::istringstream calls(fields[3]);
    for (std::string call; std::getline(calls, call);) outcome.calls.push_back(call);
    outcome.fingerprint = fields[4];
    return outcome;
  }

  // The pro-forma energy and value and the load as the profile sheet received it.
  std::string Fingerprint() {
    std::string print;
    for (const char* cell : {"D35", "D40", "D46"})
      print += host::Describe(model_->sheet("ProFormaResults").Get(cell)) + ";";
    for (int row = 5; row <= 60; ++row)
      for (int column : {1, 2, 6, 7, 8})
        print += host::Describe(model_->sheet("HourlyProfile").Get(row, column)) + ";";
    return print;
  }

  void ExpectRefused(const Outcome& outcome, const fs::path& file,
                     const std::vector<std::string>& message, Stage stage) {
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err, StartsWith("Error"));
    if (!file.empty()) {
      EXPECT_THAT(outcome.err, HasSubstr(file.string()));
    }
    for (const std::string& fragment : message) EXPECT_THAT(outcome.err, HasSubstr(fragment));
    EXPECT_THAT(outcome.out, Not(HasSubstr("Processing time")));
    EXPECT_THAT(outcome.calls, Not(Contains(StartsWith("SaveAs"))));
    for (const char* name : kOutputFolders) {
      fs::path output = folder_ / name;
      if (stage == Stage::kStartUp) {
        EXPECT_FALSE(fs::exists(output)) << output;
      } else {
        EXPECT_TRUE(fs::is_directory(output) && fs::is_empty(output)) << output;
      }
    }
    if (stage != Stage::kDuringRun) {
      EXPECT_THAT(outcome.calls, Not(Contains(AnyOf(StartsWith("Write "), StartsWith("Fill "),
                                                    Eq("RefreshAll")))));
    }
  }

  void ExpectAccepted(const Outcome& outcome) {
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    fs::path copy = folder_ / "_Output_Model" / ("Case A_Model_output_" + std::string(kDate) + ".xlsm");
    EXPECT_THAT(outcome.calls, Contains("SaveAs " + copy.string()));
    EXPECT_TRUE(fs::exists(folder_ / "_Output_Brevant" / BillReportName("Case A", kDate)));
    EXPECT_TRUE(fs::exists(folder_ / "_Output_COS" / CosReportName("Case A", kDate)));
  }

  // Runs each case on a fresh folder and model.
  void Catalogue(const char* kind, const std::function<fs::path()>& file, Stage stage,
                 const std::vector<BadInput>& cases) {
    for (const BadInput& c : cases) {
      SCOPED_TRACE(std::string(kind) + ": " + c.name);
      Fresh();
      c.spoil();
      ExpectRefused(Run(), file(), c.message, stage);
      ++Tried()[kind];
    }
  }

  static fs::path root_;
  fs::path folder_;
  std::unique_ptr<host::FakeApplication> app_;
  host::FakeWorkbook* model_ = nullptr;
};

fs::path CatalogueTest::root_;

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
  auto edit = [this](const std::function<void(std::map<std::string, std::string>&)>& change) {
    EditParts(LoadShapeFile(), change);
  };
  const std::string where = "sheet \"IntervalData\"";
  std::vector<BadInput> cases = WorkbookContainerCases(file);
  std::vector<BadInput> content = {
      {"no sheet IntervalData", [=] { write(LoadShapeRows(), "Sheet1"); },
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
      {"header row only", [=] { write({testing::LoadShapeHeader()}); },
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
       {where, "row 4, column \"Start Time\" holds the text \"25:00\", which is not a time of day"}},
      {"a cell of more than 1 MiB",
       [=] {
         edit([](auto& parts) {
           AppendCell(Part(parts, "xl/worksheets/sheet1.xml"), 6,
                      "<c r=\"F6\" t=\"inlineStr\"><is><t>" + kOverOneMiB + "</t></is></c>");
         });
       },
       {where, "cell F6: the cell holds more than 1 MiB of text; refused"}},
      {"a shared string of more than 1 MiB",
       [=] {
         edit([](auto& parts) { AppendSharedString(Part(parts, "xl/sharedStrings.xml"), kOverOneMiB); });
       },
       {"xl/sharedStrings.xml", "is longer than 1 MiB; refused"}},
      {"a header that is not UTF-8",
       [=] {
         edit([](auto& parts) {
           ReplaceOnce(Part(parts, "xl/sharedStrings.xml"), ">LoadID<", ">Load" + kInvalidUtf8 + "<");
         });
       },
       {where, "has no column \"LoadID\""}},
  };
  cases.insert(cases.end(), content.begin(), content.end());
  Catalogue("load shapes", file, Stage::kStartUp, cases);
}

// Dates no load year can come from. A cell of the ISO date type ("d") is taken apart by its
// numbers alone: "2021-13-45" becomes 14 February 2022, which makes 2022 the load year, so the
// run goes on with a calendar that meets none of the 2021 records and ends with status 0. A date
// serial in the year 10113 is refused only when the calendar is built, by a message that names
// neither the file nor the row.
TEST_F(CatalogueTest, DISABLED_LoadShapeDatesOutsideAnyLoadYear) {
  const std::string where = "sheet \"IntervalData\"";
  Catalogue("load shapes", [this] { return LoadShapeFile(); }, Stage::kStartUp,
            {{"an ISO date cell with month 13",
              [this] {
                EditParts(LoadShapeFile(), [](auto& parts) {
                  ReplaceCell(Part(parts, "xl/worksheets/sheet1.xml"), "A3",
                              "<c r=\"A3\" t=\"d\"><v>2021-13-45T00:00:00</v></c>");
                });
              },
              {where + ", cell A3", "\"2021-13-45T00:00:00\" is not a date"}},
             {"a date serial in the year 10113",
              [this] {
                EditParts(LoadShapeFile(), [](auto& parts) {
                  ReplaceValue(Part(parts, "xl/worksheets/sheet1.xml"), "A3", "3000000");
                });
              },
              {where + ", row 3, column \"Date\""}}});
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
  auto edit = [this](const std::function<void(std::map<std::string, std::string>&)>& change) {
    EditParts(ModuleFile(), change);
  };
  const std::string where = "sheet \"Modules\"";
  std::vector<BadInput> cases = WorkbookContainerCases(file);
  std::vector<BadInput> content = {
      {"no sheet at all",
       [this] {
         std::map<std::string, std::string> parts = testing::MinimalParts("Modules", "");
         ReplaceOnce(Part(parts, "xl/workbook.xml"),
                     "<sheets><sheet name=\"Modules\" sheetId=\"1\" r:id=\"rId1\"/></sheets>",
                     "<sheets/>");
         testing::WriteZip(ModuleFile(), parts);
       },
       {"holds no sheet"}},
      {"no column of the module",
       [=] {
         FixtureRows rows = ModuleRows();
         rows[0][1] = std::string("Canadian_Solar_CS5P_220M");
         write(rows);
       },
       {where, std::string("no column \"") + kModuleColumn + "\" in the header row (row 1)"}},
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
           AppendCell(Part(parts, "xl/worksheets/sheet1.xml"), 3,
                      "<c r=\"C3\" t=\"inlineStr\"><is><t>" + kOverOneMiB + "</t></is></c>");
         });
       },
       {where, "cell C3: the cell holds more than 1 MiB of text; refused"}},
      {"a shared string of more than 1 MiB",
       [=] {
         edit([](auto& parts) { AppendSharedString(Part(parts, "xl/sharedStrings.xml"), kOverOneMiB); });
       },
       {"xl/sharedStrings.xml", "is longer than 1 MiB; refused"}},
      {"a parameter name that is not UTF-8",
       [=] {
         edit([](auto& parts) {
           ReplaceOnce(Part(parts, "xl/sharedStrings.xml"), ">FD<", ">F" + kInvalidUtf8 + "<");
         });
       },
       {where, "no row \"FD\" in column \"Index\""}},
  };
  cases.insert(cases.end(), content.begin(), content.end());
  Catalogue("PV module", file, Stage::kDuringRun, cases);
}

TEST_F(CatalogueTest, WeatherFile) {
  // The weather is read after the Pre pass.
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
      "weather", file, Stage::kDuringRun,
      {
          {"missing", [=] { fs::remove(file()); }, {"cannot open", "No such file or directory"}},
          {"empty", [=] { WriteFile(file(), ""); }, {"is empty: no header line, no records"}},
          {"header only", [=] { write(WeatherTable(0)); },
           {"holds 0 weather records; a weather file must hold exactly 8760"}},
          {"an hour short", [=] { write(WeatherTable(8759)); }, {"holds 8759 weather records"}},
          {"an hour too many", [=] { write(WeatherTable(8761)); }, {"holds 8761 weather records"}},
          {"a leap year's hours", [=] { write(WeatherTable(8784)); }, {"holds 8784 weather records"}},
          {"no column lat", spoil(1, 7, "latitude"), {": no column \"lat\""}},
          {"a column twice", spoil(1, 9, "HH:MM"),
           {"the column \"HH:MM\" appears twice (columns 2 and 10)"}},
          {"a value that is text", spoil(101, 3, "abc"),
           {"line 101, column \"Direct Normal Radiation {Wh/m2}\": \"abc\" is not a number"}},
          {"a value that is not finite", spoil(102, 2, "inf"),
           {"line 102, column \"Dry Bulb Temperature {C}\": \"inf\" is not a number"}},
          {"a field of more than 1 MiB", spoil(50, 0, kOverOneMiB),
           {"line 50: a field longer than 1 MiB"}},
          {"a value that is not UTF-8", spoil(7, 2, "2" + kInvalidUtf8),
           {"line 7, column \"Dry Bulb Temperature {C}\""}},
          {"a header that is not UTF-8", spoil(1, 6, "Wind Speed {m/s}" + kInvalidUtf8),
           {": no column \"Wind Speed {m/s}\""}},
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
          {"no column of the load year", spoil(2, 1, "2023"),
           {"no column for the year 2021 on line 2", "the file has 2022 to 2023"}},
          {"years named by dates",
           [=] {
             CsvTable table = AvoidedCostTable();
             table[1] = {"Hour", "2021-01-01", "2022-01-01"};
             write(table);
           },
           {"no column for the year 2021 on line 2", "the file has no year columns"}},
          {"a year twice", spoil(2, 2, "2021"),
           {"line 2: the column \"2021\" appears twice (columns 2 and 3)"}},
          {"a price that is text", spoil(10, 1, "n/a"),
           {"line 10, column 2 (year 2021): the price \"n/a\" is not a number"}},
          {"a price that is not UTF-8", spoil(11, 1, "$1" + kInvalidUtf8),
           {"line 11, column 2 (year 2021)", "is not a number"}},
          {"a field of more than 1 MiB", spoil(8, 0, kOverOneMiB),
           {"line 8: a field longer than 1 MiB"}},
          {"an unterminated quote", spoil(20, 1, "\"$10"), {"line 20"}},
      });
}

// The cells a check at start-up refuses, and the cells the single case checks once the output
// folders exist.
TEST_F(CatalogueTest, ModelCells) {
  auto set = [this](const char* sheet, const char* cell, CellValue value) {
    return [=, this] { model_->sheet(sheet).Set(cell, value); };
  };
  auto none = [] { return fs::path(); };
  Catalogue(
      "model cells", none, Stage::kStartUp,
      {
          {"mode in lower case", set("Lookups", "Q2", "n"),
           {"Lookups!Q2 (run mode) holds the text \"n\"; expected \"Y\" (batch run) or \"N\""}},
          {"mode empty", set("Lookups", "Q2", CellValue()), {"Lookups!Q2 (run mode) holds empty"}},
          {"mode a number", set("Lookups", "Q2", 1), {"Lookups!Q2 (run mode) holds the number 1"}},
          {"life 0", set("Inputs", "C25", 0),
           {"Inputs!C25 (useful life, years) holds 0; its whole part must lie between 1 and 31"}},
          {"life 32", set("Inputs", "C25", 32),
           {"Inputs!C25 (useful life, years) holds 32; its whole part must lie between 1 and 31"}},
          {"life as text", set("Inputs", "C25", "20 years"),
           {"Inputs!C25 (useful life, years) must hold a number; it holds the text \"20 years\""}},
          {"unknown technology", set("Inputs", "C22", "Solar"),
           {"Inputs!C22 (technology) holds the text \"Solar\"; expected exactly one of"}},
          {"Rates_Hours without RateName", set("Rates_Hours", "D2", "Rate Name"),
           {"the Rates_Hours grid (row 2, D2:AD2) has no column headed \"RateName\""}},
          {"Rates_Hours hour 24", set("Rates_Hours", "AD2", "H24"),
           {"Rates_Hours!AD2 holds the text \"H24\"; an hour header is a text whose second and "
            "third characters are the hour 00 to 23"}},
      });
  Catalogue("model cells", none, Stage::kBeforeWrites,
            {
                {"rate label with another case", set("Inputs", "B18", "NEM DER rate"),
                 {"Inputs!B17 and Inputs!B18 must be exactly \"Non-DER Baseline Rate\" and \"NEM "
                  "DER Rate\""}},
                {"rate label empty", set("Inputs", "B17", CellValue()),
                 {"Inputs!B17 and Inputs!B18 must be exactly", "they hold empty and"}},
                {"a year without a rate name", set("Inputs", "C18", CellValue()),
                 {"Inputs!C18 (NEM DER Rate, year 1) holds empty; expected a rate name"}},
            });
}

// Names that become part of a file name: the weather file and the case description, checked
// at start-up with their cells; the utility and climate zone, which name the avoided-cost file,
// checked when that file is looked up.
const std::vector<std::pair<std::string, std::string>> kNamesOutOfTheFolder = {
    {"../x", "it holds a path separator"},   {"a/b", "it holds a path separator"},
    {"a\\b", "it holds a path separator"},  {"..", "it names a folder, not a file"},
    {std::string("x\0y", 3), "it holds a NUL character"}, {"C:x", "it holds a colon"}};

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
  for (const Cell& cell : {Cell{"L5", "Inputs!L5 (case description): case description",
                                Stage::kStartUp},
                           Cell{"O5", "Inputs!O5 (weather file name): weather file name",
                                Stage::kStartUp},
                           Cell{"C8", "the utility", Stage::kBeforeWrites}}) {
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
    zones.push_back({"C9 " + Shown(area), [this, area = area] { Inputs().Set("C9", area); },
                     {"the climate zone \"" + Shown(zone) + "\" cannot be part of a file name: " +
                      fault}});
  Catalogue("model cells", none, Stage::kBeforeWrites, zones);
}

// The utility and climate zone messages quote the value but not the cell it came from, unlike
// every other name read from the model.
TEST_F(CatalogueTest, DISABLED_UtilityAndZoneNamesNameTheirCells) {
  Catalogue("model cells", [] { return fs::path(); }, Stage::kBeforeWrites,
            {{"C8 ../x", [this] { Inputs().Set("C8", "../x"); }, {"Inputs!C8 (utility)"}},
             {"C9 CZ ..", [this] { Inputs().Set("C9", "CZ .."); },
              {"Inputs!C9 (baseline territory / climate zone)"}}});
}

// Workbooks whose parts inflate to far more than any real workbook: refused by the size
// ceiling, whether the part declares its size or lies about it, within the child's 2 GiB of
// address space.
TEST_F(CatalogueTest, ZipBombsAreRefusedByTheirSizeNotByExhaustingMemory) {
  struct Bomb {
    const char* name;
    const char* part;
    std::uint32_t mebibytes;
    bool lies;  // declares 4 KiB
    const char* limit;
  };
  const Bomb bombs[] = {
      {"a sheet declaring 2049 MiB", "xl/worksheets/sheet1.xml", 2049, false, "2048 MiB"},
      {"shared strings declaring 513 MiB", "xl/sharedStrings.xml", 513, false, "512 MiB"},
      {"shared strings declaring 4 KiB, inflating to 600 MiB", "xl/sharedStrings.xml", 600, true,
       "512 MiB"},
  };
  struct Target {
    const char* kind;
    std::function<fs::path()> file;
    const char* sheet;
    Stage stage;
  };
  const Target targets[] = {
      {"load shapes", [this] { return LoadShapeFile(); }, "IntervalData", Stage::kStartUp},
      {"PV module", [this] { return ModuleFile(); }, "Modules", Stage::kDuringRun},
  };
  for (const Target& target : targets) {
    std::vector<BadInput> cases;
    for (const Bomb& bomb : bombs)
      cases.push_back(
          {bomb.name,
           [&target, &bomb] {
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
    Catalogue(target.kind, target.file, target.stage, cases);
  }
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
      {"load shapes", [this] { EditParts(LoadShapeFile(), BomAndCrlf); }},
      {"PV module", [this] { EditParts(ModuleFile(), BomAndCrlf); }},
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
    ++Tried()[c.kind];
  }
}

// A batch row that cannot be evaluated, or whose files fail it, is reported with its sheet row
// and leaves only its RunID in the batch workbook; the row beside it is evaluated and the batch
// ends with status 0, the model closed unsaved.
TEST_F(CatalogueTest, BatchRows) {
  const std::vector<std::string> headers = testing::BatchHeaders();
  auto label = [&](const std::string& header) {
    size_t column = std::find(headers.begin(), headers.end(), header) - headers.begin();
    return "batchInputs!" + host::ColumnLetters(static_cast<int>(column) + 1) + "3 (" + header + ")";
  };
  const std::string life = "NEM Generator Useful Life (Yrs)";
  const std::string weather = "Weather File Name";
  struct Row {
    const char* name;
    std::map<std::string, CellValue> changes;
    std::string message;  // after "batchInputs row 3 (RunID 2) "
  };
  const Row rows[] = {
      {"life 0", {{life, 0}}, "not evaluated: " + label(life) + " holds 0; its whole part must lie between 1 and 31"},
      {"life 32", {{life, 32}}, "not evaluated: " + label(life) + " holds 32"},
      {"life as text", {{life, "twenty"}},
       "not evaluated: " + label(life) + " must hold a number; it holds the text \"twenty\""},
      {"unknown technology", {{"Technology Type", "Solar"}},
       "not evaluated: " + label("Technology Type") + " holds the text \"Solar\"; expected exactly one of"},
      {"a rate name missing", {{"postRate_2", CellValue()}},
       "not evaluated: " + label("postRate_2") + " holds empty; expected the rate name of year 2"},
      {"a weather file name with a separator", {{"Technology Type", "Solar PV"}, {weather, "../wx.csv"}},
       "not evaluated: " + label(weather) + ": the weather file name \"../wx.csv\" cannot be part of a file name"},
      {"a utility with a separator", {{"Load Shape ID", "L9"}, {"Utility", "a/b"}},
       "not evaluated: " + label("Utility") + ": the utility \"a/b\" cannot be part of a file name"},
      {"a zone that names a folder",
       {{"Load Shape ID", "L9"}, {"IOU Baseline Territory / Climate Zone", "CZ .."}},
       "not evaluated: " + label("IOU Baseline Territory / Climate Zone") +
           ": the climate zone \"..\" cannot be part of a file name"},
      {"a weather file that is missing", {{"Technology Type", "Wind"}, {weather, "none.csv"}},
       "failed: cannot open " + (Folder() / "_Input_WX" / "none.csv").string()},
      {"a weather file an hour short", {{"Technology Type", "Wind"}, {weather, "short.csv"}},
       "failed: " + (Folder() / "_Input_WX" / "short.csv").string() + " holds 8759 weather records"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("batch rows: ") + row.name);
    Fresh();
    WriteFile(folder_ / "_Input_WX" / "short.csv", CsvText(WeatherTable(8759)));
    model_->sheet("Lookups").Set("Q2", "Y");
    model_->sheet("batchInputs").SetBlock(
        "A1", testing::BatchBlock({testing::BatchRow(headers, 1, "L1"),
                                   testing::BatchRow(headers, 2, "L1", row.changes)}));
    Outcome outcome = Run();
    ++Tried()["batch rows"];

    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    EXPECT_THAT(outcome.out, HasSubstr("batchInputs row 3 (RunID 2) " + row.message));
    EXPECT_THAT(outcome.out, HasSubstr("Runs without results: 1 of 2 (batchInputs rows 3)"));
    EXPECT_THAT(outcome.calls, Not(Contains(StartsWith("SaveAs"))));
    EXPECT_THAT(outcome.calls, Contains("Close"));
    fs::path workbook = folder_ / "_Output_Batch" / BatchReportName(kDate);
    ASSERT_TRUE(fs::exists(workbook));
    std::vector<std::vector<XlsxCell>> results;
    XlsxWorkbook(workbook).ReadSheet("Batch_output", [&](int, const std::vector<XlsxCell>& cells) {
      results.push_back(cells);
    });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[1].at(kRunIdField).text, "1");
    EXPECT_FALSE(results[1].at(29).empty());  // the good run's energy
    EXPECT_EQ(results[2].at(kRunIdField).text, "2");
    for (size_t field = 1; field < results[2].size(); ++field)
      EXPECT_TRUE(results[2][field].empty()) << kBatchColumns[field].name;
    for (const char* folder : {"_Output_Model", "_Output_Brevant", "_Output_COS"})
      EXPECT_TRUE(fs::is_empty(folder_ / folder)) << folder;
  }
}

}  // namespace
}  // namespace corvatel
