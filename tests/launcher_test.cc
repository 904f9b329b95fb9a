// The program as an analyst runs it: a model workbook built by make_model, opened by
// corvatel-run in a headless LibreOffice of its own, corvatel attached to it.
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/libreoffice/office_installation.h"
#include "io/xlsx_reader.h"
#include "io/zip_archive.h"
#include "tests/e2e_support.h"
#include "tests/support/workbook_diff.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using ::testing::HasSubstr;
using ::testing::Not;

struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs a shell command line, capturing its standard output and error.
Result Shell(const std::string& command, const fs::path& scratch) {
  fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
  int raw = std::system((command + " >" + Quote(out) + " 2>" + Quote(err) + " </dev/null").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
}

// Standard error without its progress lines ("Progress: ..."), which a run that is not on a
// terminal writes one per finished run or pass year; and how many there were.
std::pair<std::string, int> SplitProgress(const std::string& err) {
  std::string rest;
  int progress = 0;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Progress: ", 0) == 0)
      ++progress;
    else
      rest += line + "\n";
  }
  return {rest, progress};
}

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-launcher-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
              "data folder";
    temporary_ = folder_.parent_path() / "tmp";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_);
    fs::create_directories(temporary_);
  }
  void TearDown() override { fs::remove_all(folder_.parent_path()); }

  // The launcher's offices still running: its profiles lie in the test's own temporary folder.
  std::string OfficesLeft() const {
    std::string found;
    for (pid_t pid : corvatel::testing::OfficesUnder(temporary_)) found += std::to_string(pid) + " ";
    return found;
  }

  fs::path MakeModel(const std::string& options) {
    fs::path model = folder_ / "Corvatel_Model.xlsm";
    Result made = Shell(std::string(MAKE_MODEL) + " " + Quote(model) + " " + options,
                        folder_.parent_path());
    EXPECT_EQ(made.status, 0) << made.err;
    Result shapes = Shell(std::string(MAKE_LOAD_SHAPES) + " " + Quote(folder_ / "_InputLoadShapes.xlsx"),
                          folder_.parent_path());
    EXPECT_EQ(shapes.status, 0) << shapes.err;
    Result prices = Shell(std::string(MAKE_AVOIDED_COSTS) + " " + Quote(folder_ / "_Input_AC"),
                          folder_.parent_path());
    EXPECT_EQ(prices.status, 0) << prices.err;
    return model;
  }

  Result Launch(const fs::path& model, const std::string& options = "",
                const std::string& environment = "") {
    return Shell("TMPDIR=" + Quote(temporary_) + " " + environment + " " +
                     std::string(CORVATEL_RUN) + " " + options + " " + Quote(model),
                 folder_.parent_path());
  }

  fs::path folder_;
  fs::path temporary_;  // the launcher's TMPDIR: its offices' profiles, the parts' model copies
};

TEST_F(LauncherTest, RunsAFuelCellCaseEndToEndAndLeavesNoOfficeBehind) {
  fs::path model = MakeModel("--mode N --tech 'Fuel Cell'");
  std::string before = Slurp(model);
  Result run = Launch(model, "--engine office");
  EXPECT_EQ(run.status, 0) << run.err;
  std::string lines = "Processing starts\\.\\.\\.\n";
  for (int year = 1; year <= 20; ++year)
    lines += "LoadID & PreRate & Year: RES_01  E-TOU-C  " + std::to_string(year) + "\n";
  for (int year = 1; year <= 20; ++year)
    lines += "LoadID & PostRate & Year & Tech: RES_01  E-TOU-C  " + std::to_string(year) +
             "  Fuel Cell\n";
  lines += "Processing time: [0-9]+\\.[0-9]{1,2} seconds\\.\n";
  EXPECT_THAT(run.out, ::testing::MatchesRegex(lines));
  // Standard error: a progress line per pass year, then the run's summary.
  auto [after_progress, progress_lines] = SplitProgress(run.err);
  EXPECT_EQ(progress_lines, 40);
  EXPECT_THAT(after_progress, ::testing::StartsWith(
                                  "Summary: the single case \"RES_01 Fuel Cell\", 20 years\n"));
  EXPECT_THAT(after_progress, HasSubstr("\nFiles written:\n"));
  EXPECT_THAT(run.err, ::testing::StartsWith(
                           "Progress: Single case \"RES_01 Fuel Cell\": Pre pass, year 1 of 20; "));
  EXPECT_THAT(run.err, ::testing::ContainsRegex(
                           "Progress: Single case \"RES_01 Fuel Cell\": Post pass, year 20 of 20; "
                           "[0-9]+:[0-9]{2}:[0-9]{2} elapsed, about [0-9:]+ left\nSummary: "));
  for (const char* name : {"_Output_Model", "_Output_Brevant", "_Output_COS", "_Output_Batch"})
    EXPECT_TRUE(fs::is_directory(folder_ / name)) << name;
  // The charts workbook: 17 native charts, their data beside them; a 5 kW fuel cell at 0.85
  // makes 4.25 kWh every hour, 37,230 kWh in year 1, 0.5 % less each year after.
  fs::path charts = folder_ / "_Output_Brevant" / ("RES_01 Fuel Cell_Charts_" + LocalStamp() + ".xlsx");
  ASSERT_TRUE(fs::is_regular_file(charts));
  corvatel::ZipArchive archive(charts);
  EXPECT_TRUE(archive.Has("xl/charts/chart17.xml"));
  EXPECT_FALSE(archive.Has("xl/charts/chart18.xml"));
  corvatel::testing::WorkbookCells chart_data = corvatel::testing::Cells(charts);
  EXPECT_THAT(corvatel::XlsxWorkbook(charts).SheetNames(),
              ::testing::ElementsAre("Monthly bills", "Cost of service", "Over the life", "Average day"));
  ASSERT_EQ(chart_data["Over the life"].size(), 21u);
  EXPECT_NEAR(chart_data["Over the life"][1][3].number, 37230, 1e-6);
  EXPECT_NEAR(chart_data["Over the life"][2][3].number, 37230 * 0.995, 1e-6);
  ASSERT_EQ(chart_data["Average day"].size(), 1u + 12 * 24);
  for (size_t r = 1; r < chart_data["Average day"].size(); ++r)
    EXPECT_NEAR(chart_data["Average day"][r][3].number, 4.25, 1e-9) << r;
  // LibreOffice draws them: the workbook printed to PDF has its pages.
  fs::path pdf_folder = folder_.parent_path() / "pdf";
  Result printed = Shell(Quote(corvatel::host::TheOffice().soffice) + " '-env:UserInstallation=file://" +
                             (folder_.parent_path() / "pdf-profile").string() +
                             "' --headless --convert-to pdf --outdir " + Quote(pdf_folder) + " " +
                             Quote(charts),
                         folder_.parent_path());
  EXPECT_EQ(printed.status, 0) << printed.err;
  std::string pdf = Slurp(pdf_folder / ("RES_01 Fuel Cell_Charts_" + LocalStamp() + ".pdf"));
  int pages = 0;
  for (size_t at = pdf.find("/Type/Page"); at != std::string::npos; at = pdf.find("/Type/Page", at + 1))
    if (pdf.compare(at, 11, "/Type/Pages") != 0) ++pages;
  EXPECT_GE(pages, 4) << "pages of the charts workbook printed";
  // The record names the office that ran it.
  std::string record = Slurp(folder_ / "_Output_Brevant" / ("RES_01 Fuel Cell_Record_" + LocalStamp() + ".json"));
  EXPECT_THAT(record, ::testing::ContainsRegex("\"host\": \"LibreOffice [0-9.]+\""));
  EXPECT_THAT(record, HasSubstr("\"outcome\": \"evaluated\""));
  std::string stamp = LocalStamp();
  fs::path copy = folder_ / "_Output_Model" / ("RES_01 Fuel Cell_Model_output_" + stamp + ".xlsm");
  ASSERT_TRUE(fs::is_regular_file(copy));
  // The copy holds the four annual rows: a 5 kW fuel cell at 0.85 gives 4.25 kWh an hour.
  std::map<std::string, double> year1;
  corvatel::XlsxWorkbook(copy).ReadSheet("ProFormaResults", [&](int row, const auto& cells) {
    if ((row == 35 || row == 40 || row == 46 || row == 47) && cells.size() > 3)
      year1["D" + std::to_string(row)] = cells[3].number;
  });
  EXPECT_NEAR(year1["D35"], 4.25 * 8760, 1e-6);
  EXPECT_GT(year1["D40"], 0);
  EXPECT_GT(year1["D46"], year1["D47"]);
  EXPECT_GT(year1["D47"], 0);
  EXPECT_TRUE(fs::is_regular_file(folder_ / "_Output_Brevant" / ("RES_01 Fuel Cell_Brevant_output_" + stamp + ".xlsx")));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "_Output_COS" / ("RES_01 Fuel Cell_CoS_output_" + stamp + ".xlsx")));
  EXPECT_EQ(Slurp(model), before);  // the model file is never saved
  EXPECT_FALSE(fs::exists(folder_ / ".~lock.Corvatel_Model.xlsm#"));
  EXPECT_EQ(OfficesLeft(), "");
}

TEST_F(LauncherTest, RunsTheExampleBatchAndWritesOneRowPerRunInCaseOrder) {
  fs::path model = MakeModel("--mode Y");
  fs::create_directories(folder_ / "_Input_WX");
  for (const auto& file : fs::directory_iterator(fs::path(EXAMPLE_FOLDER) / "_Input_WX"))
    if (file.path().extension() == ".csv") fs::copy_file(file.path(), folder_ / "_Input_WX" / file.path().filename());
  Result module = Shell(std::string(MAKE_PV_MODULE) + " " + Quote(PV_MODULE_CSV) + " " +
                            Quote(folder_ / "_Input_WX" / "PV_SandiaMod.xlsx"),
                        folder_.parent_path());
  ASSERT_EQ(module.status, 0) << module.err;

  // The example batch as the model holds it: RunID, Load Shape ID, technology, life, mode.
  struct ExampleRun {
    std::string id, load, tech, mode;
    int life;
  };
  std::vector<ExampleRun> runs;
  std::map<std::string, int> columns;
  corvatel::XlsxWorkbook(model).ReadSheet("batchInputs", [&](int row, const auto& cells) {
    if (row == 1) {
      for (size_t c = 0; c < cells.size(); ++c) columns[cells[c].text] = static_cast<int>(c);
      return;
    }
    if (cells.empty()) return;
    auto cell = [&](const char* header) { return cells.at(columns.at(header)); };
    runs.push_back({std::to_string(static_cast<int>(cell("RunID").number)),
                    cell("Load Shape ID").text, cell("Technology Type").text,
                    cell("Storage Operating Mode").text,
                    static_cast<int>(cell("NEM Generator Useful Life (Yrs)").number)});
  });
  // Case order: the load shapes in order of first appearance, each with its runs in table order.
  std::map<std::string, size_t> first;
  std::set<std::string> kinds;
  for (const ExampleRun& run : runs) {
    first.emplace(run.load, first.size());
    kinds.insert(run.tech == "Solar PV + Storage" ? run.tech + " " + run.mode : run.tech);
  }
  std::stable_sort(runs.begin(), runs.end(), [&](const ExampleRun& a, const ExampleRun& b) {
    return first[a.load] < first[b.load];
  });
  EXPECT_GE(runs.size(), 12u);
  EXPECT_GE(first.size(), 3u);
  EXPECT_THAT(
      kinds, ::testing::IsSupersetOf({"Solar PV", "Solar PV + Storage TOU Arbitrage",
                                      "Solar PV + Storage Self Consumption", "Fuel Cell", "Wind"}));

  std::string before = Slurp(model);
  // The batch as the model's macro runs it: one office, the runs in the serial order.
  Result run = Launch(model, "--serial --engine office");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(SplitProgress(run.err).second, 14);
  EXPECT_THAT(SplitProgress(run.err).first,
              ::testing::StartsWith("Summary: 14 runs, 14 evaluated, 0 failed, 0 not evaluated\n"));
  std::string lines = "Processing starts\\.\\.\\.\n";
  for (const ExampleRun& r : runs) {
    lines += r.id + "\\. PreLoad:  Case " + r.load + " & " + std::to_string(r.life) +
             " projected years\n";
    lines += r.id + "\\. PostLoad: Case " + r.load + " & Tech " +
             (r.tech == "Solar PV + Storage" ? "Solar PV \\+ Storage" : r.tech) + " & " +
             std::to_string(r.life) + " projected years\n";
  }
  lines += "Processing time: [0-9]+\\.[0-9]{1,2} seconds\\.\n";
  EXPECT_THAT(run.out, ::testing::MatchesRegex(lines));

  fs::path batch = folder_ / "_Output_Batch" / ("Batch_output_" + LocalStamp() + ".xlsx");
  ASSERT_TRUE(fs::is_regular_file(batch));
  std::vector<std::vector<corvatel::XlsxCell>> rows;
  corvatel::XlsxWorkbook(batch).ReadSheet("Batch_output",
                                          [&](int, const auto& cells) { rows.push_back(cells); });
  ASSERT_EQ(rows.size(), runs.size() + 1);
  ASSERT_EQ(rows[0].size(), 55u);
  EXPECT_EQ(rows[0][0].text, "RunID");
  EXPECT_EQ(rows[0][54].text, "Capacity_Factor");
  for (size_t k = 0; k < runs.size(); ++k) {
    SCOPED_TRACE(runs[k].id);
    ASSERT_EQ(rows[k + 1].size(), 55u);
    EXPECT_EQ(rows[k + 1][0].text, runs[k].id);
    EXPECT_GT(rows[k + 1][13].number, 0);                       // Yr1_TotalBill_Pre
    EXPECT_GT(rows[k + 1][29].number, 0);                       // Yr1_EnergyProduction
    EXPECT_LT(rows[k + 1][14].number, rows[k + 1][13].number);  // the generator lowers the bill
  }
  EXPECT_EQ(Slurp(model), before);  // closed unsaved
  EXPECT_FALSE(fs::exists(folder_ / ".~lock.Corvatel_Model.xlsm#"));
  EXPECT_EQ(OfficesLeft(), "");
  EXPECT_TRUE(corvatel::XlsxWorkbook(batch).SheetNames().size() == 1);

  // Beside it the record, an evaluated entry per run in serial order, and the charts, a sheet
  // per technology.
  fs::path record_file = folder_ / "_Output_Batch" / ("Batch_record_" + LocalStamp() + ".json");
  fs::path charts = folder_ / "_Output_Batch" / ("Batch_charts_" + LocalStamp() + ".xlsx");
  auto record_runs = [&] {
    nlohmann::json runs = nlohmann::json::parse(std::ifstream(record_file)).at("runs");
    for (auto& entry : runs)
      for (const char* key : {"started", "ended", "host_seconds", "program_seconds"}) entry.erase(key);
    return runs;
  };
  nlohmann::json serial_record = record_runs();
  ASSERT_EQ(serial_record.size(), runs.size());
  for (size_t k = 0; k < runs.size(); ++k) {
    EXPECT_EQ(serial_record[k]["RunID"], runs[k].id);
    EXPECT_EQ(serial_record[k]["result"]["outcome"], "evaluated");
    EXPECT_THAT(serial_record[k]["host"].get<std::string>(), ::testing::StartsWith("LibreOffice "));
  }
  EXPECT_THAT(corvatel::XlsxWorkbook(charts).SheetNames(),
              ::testing::UnorderedElementsAre("Solar PV", "Solar PV + Storage", "Fuel Cell", "Wind"));
  corvatel::ZipArchive chart_parts(charts);
  EXPECT_TRUE(chart_parts.Has("xl/charts/chart12.xml"));
  EXPECT_FALSE(chart_parts.Has("xl/charts/chart13.xml"));
  corvatel::testing::WorkbookCells serial_charts = corvatel::testing::Cells(charts);

  // Two workers, each refresh a hard recalculation: the serial workbook, record and charts, cell
  // for cell, every run's two lines once and whole, nothing left behind.
  corvatel::testing::WorkbookCells serial = corvatel::testing::Cells(batch);
  fs::path csv = batch;
  csv.replace_extension(".csv");
  for (const fs::path& file : {batch, record_file, charts, csv}) fs::remove(file);
  Result parallel = Launch(model, "--workers 2 --engine office", "CORVATEL_RECALC=full");
  EXPECT_EQ(parallel.status, 0) << parallel.err;
  // One status for the two workers: a line per finished run, the last with every run done.
  EXPECT_EQ(SplitProgress(parallel.err).second, 14);
  EXPECT_THAT(parallel.err,
              ::testing::ContainsRegex("Progress: Batch: 14 of 14 runs done, 0 failed; [0-9:]+ "
                                       "elapsed\nSummary: 14 runs, 14 evaluated, 0 failed"));
  EXPECT_THAT(parallel.err, ::testing::StartsWith("Progress: Batch: 1 of 14 runs done, 0 failed; case "));
  EXPECT_TRUE(corvatel::testing::Cells(batch) == serial);
  EXPECT_EQ(record_runs(), serial_record);
  EXPECT_TRUE(corvatel::testing::Cells(charts) == serial_charts);
  auto sorted_lines = [](const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
      if (line.find("Processing time") == std::string::npos) lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
  };
  EXPECT_EQ(sorted_lines(parallel.out), sorted_lines(run.out));
  // The parts' files go once merged; the batch workbook, its record, charts and CSV stay.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "_Output_Batch"), fs::directory_iterator()), 4);
  EXPECT_EQ(Slurp(model), before);
  EXPECT_EQ(OfficesLeft(), "");
  std::string left;
  for (const auto& entry : fs::directory_iterator(temporary_)) left += entry.path().string() + " ";
  EXPECT_EQ(left, "");
}

// A single case of each technology, in the office recalculating what changed, in the office
// recalculating everything, and in the program's own engine: the same reports and model copy.
TEST_F(LauncherTest, EveryTechnologyGivesTheSameFiguresWithEitherRecalculationAndEitherEngine) {
  for (const char* tech : {"Solar PV", "Solar PV + Storage", "Fuel Cell", "Wind"}) {
    SCOPED_TRACE(tech);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    fs::path model = MakeModel(std::string("--mode N --tech '") + tech + "'");
    fs::create_directories(folder_ / "_Input_WX");
    for (const auto& file : fs::directory_iterator(fs::path(EXAMPLE_FOLDER) / "_Input_WX"))
      if (file.path().extension() == ".csv")
        fs::copy_file(file.path(), folder_ / "_Input_WX" / file.path().filename());
    ASSERT_EQ(Shell(std::string(MAKE_PV_MODULE) + " " + Quote(PV_MODULE_CSV) + " " +
                        Quote(folder_ / "_Input_WX" / "PV_SandiaMod.xlsx"),
                    folder_.parent_path())
                  .status,
              0);
    // The captured tables (the reports), the pro-forma rows (the model copy) of both settings,
    // the first run's files kept for the engine's to be compared with.
    fs::path office_files = folder_.parent_path() / "office outputs";
    fs::remove_all(office_files);
    fs::create_directories(office_files);
    std::map<std::string, corvatel::testing::WorkbookCells> outputs[2];
    for (int variant = 0; variant < 3; ++variant) {
      Result run = variant == 2 ? Launch(model, "--engine native")
                                : Launch(model, "--engine office",
                                         variant ? "CORVATEL_RECALC=full" : "");
      ASSERT_EQ(run.status, 0) << run.err;
      for (const char* folder : {"_Output_Model", "_Output_Brevant", "_Output_COS"})
        for (const auto& file : fs::directory_iterator(folder_ / folder)) {
          // Not the run's record (its times), nor the model check's folder beside the copy; the
          // results' CSV holds the reports' tables, compared here in the reports.
          if (file.path().extension() == ".json" || file.path().extension() == ".csv" ||
              !file.is_regular_file())
            continue;
          std::string name = file.path().filename().string();
          if (variant == 2) {
            SCOPED_TRACE(name);
            EXPECT_THAT(corvatel::testing::WorkbookDifferences(office_files / name, file.path()),
                        ::testing::IsEmpty());
            if (std::string(folder) == "_Output_Model" && std::string(tech) == "Solar PV + Storage") {
              // LibreOffice recalculates the engine's copy on opening to the figures it holds.
              Result check = Launch(file.path(), "--check-model");
              EXPECT_EQ(check.status, 0) << check.out << check.err;
              EXPECT_THAT(check.out, HasSubstr(" 0 errors in the office only, 0 with other "
                                               "values, 0 errors in Excel only"));
            }
            continue;
          }
          corvatel::testing::WorkbookCells cells = corvatel::testing::Cells(file.path());
          if (std::string(folder) == "_Output_Model")
            cells = {{"ProFormaResults", cells["ProFormaResults"]}};
          outputs[variant][name] = cells;
          if (variant == 0) fs::copy_file(file.path(), office_files / name);
          fs::remove(file.path());
        }
    }
    EXPECT_EQ(outputs[0].size(), 4u);  // the model copy, the two reports, the charts
    EXPECT_TRUE(outputs[0] == outputs[1]);
  }
}

// Where two workbooks' cells differ beyond 1e-9 relative (numbers) or at all (the rest), named.
TEST_F(LauncherTest, TheProgramsOwnEngineGivesTheOfficesBatchWorkbook) {
  // The example batch (every technology, storage in both modes), then its first five runs (a
  // run of each technology, storage in both modes) each 20 years.
  for (const char* options : {"--mode Y", "--mode Y --runs 5 --life 20"}) {
    SCOPED_TRACE(options);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "_Input_WX");
    fs::path model = MakeModel(options);
    for (const auto& file : fs::directory_iterator(fs::path(EXAMPLE_FOLDER) / "_Input_WX"))
      if (file.path().extension() == ".csv")
        fs::copy_file(file.path(), folder_ / "_Input_WX" / file.path().filename());
    ASSERT_EQ(Shell(std::string(MAKE_PV_MODULE) + " " + Quote(PV_MODULE_CSV) + " " +
                        Quote(folder_ / "_Input_WX" / "PV_SandiaMod.xlsx"),
                    folder_.parent_path())
                  .status,
              0);
    fs::path output = folder_ / "_Output_Batch";
    fs::path batch = output / ("Batch_output_" + LocalStamp() + ".xlsx");
    fs::path record = output / ("Batch_record_" + LocalStamp() + ".json");
    fs::path office_batch = folder_.parent_path() / "office_batch.xlsx";
    for (int native = 0; native < 2; ++native) {
      Result run =
          Launch(model, native ? "--workers 2 --engine native" : "--workers 2 --engine office");
      ASSERT_EQ(run.status, 0) << run.err;
      if (!native) {
        EXPECT_GE(corvatel::testing::Cells(batch)["Batch_output"].size(), 6u);
        fs::copy_file(batch, office_batch, fs::copy_options::overwrite_existing);
      } else {
        EXPECT_THAT(corvatel::testing::WorkbookDifferences(office_batch, batch),
                    ::testing::IsEmpty());
      }
      nlohmann::json runs = nlohmann::json::parse(std::ifstream(record)).at("runs");
      EXPECT_EQ(runs[0]["host"].get<std::string>().rfind("LibreOffice ", 0) != 0, native == 1);
      if (native)
        EXPECT_THAT(run.err, ::testing::HasSubstr("The program's own engine agrees with the "
                                                  "results saved in Corvatel_Model.xlsm"));
      fs::remove_all(output);
    }
  }
  EXPECT_EQ(OfficesLeft(), "");
}

TEST_F(LauncherTest, AFailingRunReportsItsErrorAndStillEndsTheOffice) {
  fs::path model = MakeModel("--mode y");
  Result run = Launch(model, "--engine office");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "Processing starts...\n");
  EXPECT_THAT(run.err, HasSubstr("Lookups!Q2 (run mode) holds the text \"y\""));
  EXPECT_FALSE(fs::exists(folder_ / "_Output_Model"));
  EXPECT_FALSE(fs::exists(folder_ / ".~lock.Corvatel_Model.xlsm#"));
  EXPECT_EQ(OfficesLeft(), "");
}

// An installation elsewhere, as one unpacked under /opt or in a home folder: a program folder
// of its own (links to the installed office's files) and its share folder. The launcher, the
// office it starts and the UNO bootstrap all follow CORVATEL_OFFICE to it.
TEST_F(LauncherTest, RunsWithTheOfficeCorvatelOfficeNames) {
  fs::path installed = corvatel::host::TheOffice().program;
  fs::path other = folder_.parent_path() / "other office";
  fs::create_directories(other / "program");
  for (const auto& entry : fs::directory_iterator(installed))
    fs::create_symlink(entry.path(), other / "program" / entry.path().filename());
  fs::create_directory_symlink(installed.parent_path() / "share", other / "share");
  std::string variable = "CORVATEL_OFFICE=" + Quote(other / "program");

  Result version = Shell(variable + " " + CORVATEL_RUN + " --version", folder_.parent_path());
  EXPECT_EQ(version.status, 0) << version.err;
  EXPECT_THAT(version.out, ::testing::MatchesRegex(
                               "corvatel-run [^\n]+\nengines: auto [^\n]+, office [^\n]+, native [^\n]+\n"
                               "office: LibreOffice [0-9.]+ at " +
                               (other / "program" / "soffice").string() + " \\(CORVATEL_OFFICE\\)\n"));

  fs::path model = MakeModel("--mode N --tech 'Fuel Cell'");
  Result run = Launch(model, "--engine office", variable);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Processing time"));
  EXPECT_EQ(OfficesLeft(), "");

  Result wrong =
      Launch(model, "--engine office", "CORVATEL_OFFICE=" + Quote(folder_ / "no office"));
  EXPECT_EQ(wrong.status, 2);
  EXPECT_THAT(wrong.err, HasSubstr("CORVATEL_OFFICE is \"" + (folder_ / "no office").string() +
                                   "\", which is neither an soffice program nor a folder holding one"));
  EXPECT_EQ(OfficesLeft(), "");
}

TEST_F(LauncherTest, RefusesAMissingModel) {
  Result run = Launch(folder_ / "Corvatel_Model.xlsm");
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("does not exist"));
}

TEST_F(LauncherTest, CorvatelWithoutAnOfficeSaysHowToStartIt) {
  Result run = Shell(CORVATEL, folder_.parent_path());
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, HasSubstr("no LibreOffice accepts connections on the pipe"));
  EXPECT_THAT(run.out, Not(HasSubstr("Processing time")));
}

}  // namespace
