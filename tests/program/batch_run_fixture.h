// The batch run's test fixture: the fake model with a stand-in for its formulas, the data
// folder with load shapes and avoided costs, and helpers to run the program and read the
// batch workbook back.
#ifndef CORVATEL_TESTS_PROGRAM_BATCH_RUN_FIXTURE_H_
#define CORVATEL_TESTS_PROGRAM_BATCH_RUN_FIXTURE_H_

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <optional>
#include <sstream>
#include <thread>

#include "app/run_program.h"
#include "batch/batch_results.h"
#include "batch/batch_run.h"
#include "batch/batch_test_rows.h"
#include "host/fake_workbook.h"
#include "io/xlsx_reader.h"
#include "run/inputs_tab.h"
#include "tests/support/environment.h"
#include "tests/support/fake_model.h"
#include "tests/support/fake_program_services.h"
#include "tests/support/load_shape_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using host::Block;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using Changes = std::map<std::string, cells::Value>;

constexpr double kFuelCellKWh = 100 * 0.9;  // every hour of the rows' default fuel cell

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string owner = testing::FolderOwner(!GTEST_FLAG_GET(internal_run_death_test).empty());
    folder_ = fs::temp_directory_path() /
              ("corvatel-batch-" + owner + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "_Input_AC");
    testing::FixtureRows shapes = {testing::LoadShapeHeader()};
    for (const char* id : {"X", "Y"}) {
      testing::FixtureRows records = testing::HourlyRecords(id, 2021, 8760);
      shapes.insert(shapes.end(), records.begin(), records.end());
    }
    testing::WriteXlsx(folder_ / "_InputLoadShapes.xlsx", {{"IntervalData", shapes}});
    // Avoided costs of 2021 to 2051: 10 $/MWh plus the year's offset, every hour.
    std::ofstream prices(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv");
    prices << "Avoided costs\nHour";
    for (int y = 2021; y <= 2051; ++y) prices << "," << y;
    prices << "\n";
    for (int k = 0; k < 8760; ++k) {
      prices << k;
      for (int y = 2021; y <= 2051; ++y) prices << "," << 10 + (y - 2021);
      prices << "\n";
    }
    prices.close();

    model_ = &testing::AddFakeModel(app_, (folder_ / "Corvatel_Model.xlsm").string(), "Y");

    // The model's stand-in: the bill is 100 per year number plus 0.125 on the Post rate; the
    // cost of service 5000 (5001 after the Post pass) with NEM costs of 1200; the pro-forma
    // cells the batch harvests hold 1000 + their field number, except the two transferred
    // year-1 cells, and MIRR shows an error. `snapshots_` keeps the profile's column H at
    // each Calc of year 1.
    model_->on_refresh = [this](host::FakeWorkbook& m) {
      host::FakeSheet& bills = m.sheet("byMonthBills");
      bool post = bills.Get("E4") == cells::Value("POST");
      double year = bills.Get("E6").number();
      if (bills.Get("E4") == cells::Value("BROKEN")) throw host::HostError("the office went away");
      if (bills.Get("E4") == cells::Value("HANG")) std::this_thread::sleep_for(std::chrono::hours(1));
      bills.Set("F126", 100 * year + (post ? 0.125 : 0.0));
      m.sheet("byMonthCoS")
          .Set("D69",
               bills.Get("E4") == cells::Value("NO-COS") ? cells::Value("#REF!") : cells::Value(1200));
      m.sheet("byMonthCoS").Set("E71", post ? 5001 : 5000);
      host::FakeSheet& results = m.sheet("ProFormaResults");
      for (size_t field = 0; field < kBatchFieldCount; ++field) {
        const char* cell = kBatchColumns[field].harvest;
        if (cell && std::string(cell) != "D35" && std::string(cell) != "D40")
          results.Set(cell, 1000.0 + field + 1);
      }
      results.Set("M22", "#NUM!");
      for (const auto& [cell, value] : harvest_changes_) results.Set(cell, value);
      const std::vector<std::string>& calls = app_.calls();
      // A Calc's refresh, not the harvest's or the one at the hold.
      bool after_calc = calls.size() >= 2 && calls[calls.size() - 2] != "HoldCalculation" &&
                        calls[calls.size() - 2] != "Write ProFormaResults!D47:AH47";
      if (year == 1 && after_calc) {
        std::vector<double> column(8760);
        for (int k = 0; k < 8760; ++k) {
          cells::Value h = m.sheet("HourlyProfile").Get(6 + k, 8);
          column[k] = h.is_number() ? h.number() : -1;
        }
        snapshots_.push_back({post, column});
      }
    };
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Weather and PV module for PV runs.
  void AddPvInputs() {
    fs::create_directories(folder_ / "_Input_WX");
    fs::copy_file(fs::path(EXAMPLE_FOLDER) / "_Input_WX" / "SYN_SanJose_2019.csv",
                  folder_ / "_Input_WX" / "SYN_SanJose_2019.csv");
    testing::FixtureRows module = {
        {std::string("Index"), std::string("Canadian_Solar_CS5P_220M___2009_")}};
    std::ifstream csv(PV_MODULE_CSV);
    std::string line;
    std::getline(csv, line);  // "Index,value"
    while (std::getline(csv, line)) {
      size_t comma = line.find(',');
      std::string name = line.substr(0, comma), value = line.substr(comma + 1);
      char* end = nullptr;
      double number = std::strtod(value.c_str(), &end);
      module.push_back({name, end == value.c_str() + value.size() && !value.empty()
                                  ? testing::FixtureCell(number)
                                  : testing::FixtureCell(value)});
    }
    testing::WriteXlsx(folder_ / "_Input_WX" / "PV_SandiaMod.xlsx", {{"Modules", module}});
  }

  void SetBatch(const std::vector<std::vector<cells::Value>>& rows) {
    model_->sheet("batchInputs").SetBlock("A1", testing::BatchBlock(rows));
  }
  std::vector<cells::Value> Row(cells::Value run_id, const std::string& load,
                             const Changes& changes = {}) {
    return testing::BatchRow(headers_, std::move(run_id), load, changes);
  }

  // `host_timeout` and `err` as the program would get them from main().
  int Run(std::optional<std::chrono::milliseconds> host_timeout = std::nullopt,
          std::ostream* err = nullptr, Recalc recalc = Recalc::kChanged,
          const BatchSelection& batch = {}, Engine engine = Engine::kOffice) {
    testing::FakeProgramServices services(out_, err ? *err : err_, app_, "20211231");
    return RunProgram(services,
                      {host_timeout, recalc, batch, false, std::nullopt, std::nullopt, engine});
  }

  // The calls after start-up has read the batch block.
  std::vector<std::string> BatchCalls() {
    const std::vector<std::string>& calls = app_.calls();
    auto read = std::find(calls.begin(), calls.end(), "Read batchInputs!A1:DF2000");
    return {read == calls.end() ? calls.end() : read + 1, calls.end()};
  }

  fs::path Workbook(const std::string& name = "Batch_output_20211231.xlsx") {
    return folder_ / "_Output_Batch" / name;
  }

  // The batch sheet's rows as read back; row 1 the header.
  std::vector<std::vector<XlsxCell>> ReadBack(const fs::path& file) {
    XlsxWorkbook book(file);
    EXPECT_THAT(book.SheetNames(), ElementsAre("Batch_output"));
    std::vector<std::vector<XlsxCell>> rows;
    book.ReadSheet("Batch_output",
                   [&](int, const std::vector<XlsxCell>& cells) { rows.push_back(cells); });
    return rows;
  }
  static std::vector<std::string> RunIDs(const std::vector<std::vector<XlsxCell>>& rows) {
    std::vector<std::string> ids;
    for (size_t r = 1; r < rows.size(); ++r) ids.push_back(rows[r].empty() ? "" : rows[r][0].text);
    return ids;
  }

  struct Snapshot {
    bool post;
    std::vector<double> column_h;
  };

  fs::path folder_;
  host::FakeApplication app_;
  host::FakeWorkbook* model_ = nullptr;
  std::ostringstream out_, err_;
  std::vector<std::string> headers_ = testing::BatchHeaders();
  std::map<std::string, cells::Value> harvest_changes_;
  std::vector<Snapshot> snapshots_;
};

}  // namespace
}  // namespace corvatel

#endif  // CORVATEL_TESTS_PROGRAM_BATCH_RUN_FIXTURE_H_
