// The model workbook in a real LibreOffice: the bills, the cost of service and the results
// respond to the profile, the rate and the year as they should, and the saved file is a
// macro-enabled workbook that opens and computes without error values.
#include "model/model.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "host/libreoffice/office_process.h"
#include "io/zip_archive.h"
#include "model/rates.h"
#include "timebase/calendar.h"

namespace corvatel::model {
namespace {

namespace fs = std::filesystem;
using host::Block;

bool IsError(const cells::Value& value) {
  return value.is_text() && (value.text().rfind("#", 0) == 0 || value.text().rfind("Err:", 0) == 0);
}

class ModelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    pipe_ = "corvatel_model_test_" + std::to_string(getpid());
    office_ = new host::OfficeProcess(host::OfficeProcess::Start(pipe_));
    host_ = host::LibreOfficeHost::Attach(pipe_).release();
    workbook_ = BuildModel(*host_, {}).release();
    calendar_ = new Calendar(BuildCalendar(2020));
    WritePrices();
  }
  static void TearDownTestSuite() {
    workbook_->Close();
    delete workbook_;
    delete host_;
    delete office_;
    delete calendar_;
  }

  // Hourly avoided costs of 2020 to 2050: 5 ct/kWh, 20 ct from 17:00 to 21:00.
  static void WritePrices() {
    Block block(8761, std::vector<cells::Value>(31));
    for (int y = 0; y < 31; ++y) block[0][y] = std::to_string(2020 + y);
    for (int k = 0; k < 8760; ++k)
      for (int y = 0; y < 31; ++y)
        block[k + 1][y] = calendar_->Hour_num[k] >= 17 && calendar_->Hour_num[k] < 21 ? 0.2 : 0.05;
    workbook_->GetSheet("AvoidCosts").Write("B1:AF8761", block);
  }

  // The profile of every hour: load and generation by the hour's local time.
  template <class Load, class Generation>
  void WriteProfile(Load load, Generation generation) {
    Block block(8761, std::vector<cells::Value>(9));
    block[0] = {"LoadID", "Date", "Hour_num", "Month", "Day", "Consumption_kW",
                "Consumption_kWh", "NEM_kWh", "Storage_kWh"};
    for (int k = 0; k < 8760; ++k) {
      double kwh = load(k);
      block[k + 1] = {"L", calendar_->Date[k], calendar_->Hour_num[k], calendar_->Month[k],
                      calendar_->Day[k], kwh, kwh, generation(k), 0};
    }
    workbook_->GetSheet("HourlyProfile").Write("A5:I8765", block);
  }

  double Bill(const std::string& rate, int year = 1) {
    Set("byMonthBills", "E4", rate);
    Set("byMonthBills", "E6", year);
    workbook_->RefreshAll();
    return Number("byMonthBills", "F126");
  }
  void Set(const std::string& sheet, const std::string& a1, const cells::Value& value) {
    workbook_->GetSheet(sheet).Fill(a1, value);
  }
  double Number(const std::string& sheet, const std::string& a1) {
    cells::Value value = workbook_->GetSheet(sheet).ReadCell(a1);
    EXPECT_TRUE(value.is_number()) << sheet << "!" << a1 << " holds " << host::Describe(value);
    return value.is_number() ? value.number() : NAN;
  }

  static std::string pipe_;
  static host::OfficeProcess* office_;
  static host::LibreOfficeHost* host_;
  static host::Workbook* workbook_;
  static Calendar* calendar_;
};

std::string ModelTest::pipe_;
host::OfficeProcess* ModelTest::office_ = nullptr;
host::LibreOfficeHost* ModelTest::host_ = nullptr;
host::Workbook* ModelTest::workbook_ = nullptr;
Calendar* ModelTest::calendar_ = nullptr;

const Rate& RateNamed(const std::string& name) {
  for (const Rate& rate : ExampleRates())
    if (rate.name == name) return rate;
  throw std::logic_error(name);
}

TEST_F(ModelTest, AZeroProfilePaysTheFixedChargesOnly) {
  WriteProfile([](int) { return 0.0; }, [](int) { return 0.0; });
  EXPECT_NEAR(Bill("E-TOU-C"), 12 * 10.0, 1e-9);  // the minimum bill every month
  EXPECT_NEAR(Bill("E-ELEC"), 12 * 15.0, 1e-9);   // the base charge every month
  EXPECT_NEAR(Bill("E-ELEC", 3), 12 * 15.0 * 1.03 * 1.03, 1e-9);
}

TEST_F(ModelTest, TheBillIsTheTouPriceOfEveryHourNettedByPeriodAndMonth) {
  // 1 kWh every hour on E-TOU-C: each hour at its season's price, on-peak 16:00 to 21:00
  // local time; no month falls below the minimum bill.
  WriteProfile([](int) { return 1.0; }, [](int) { return 0.0; });
  const Rate& rate = RateNamed("E-TOU-C");
  double expected = 0;
  for (size_t k = 0; k < calendar_->size(); ++k) {
    int season = calendar_->Month[k] >= 6 && calendar_->Month[k] <= 10 ? 0 : 1;
    char letter = rate.hours[season][0][calendar_->Hour_num[k]];
    expected += rate.price[season][letter == 'P' ? 0 : 2];
  }
  double bill = Bill("E-TOU-C");
  EXPECT_NEAR(bill, expected, 1e-6);
  EXPECT_NEAR(Bill("E-TOU-C", 2), expected * 1.03, 1e-6);

  WriteProfile([](int) { return 2.0; }, [](int) { return 0.0; });
  EXPECT_GT(Bill("E-TOU-C"), bill);
}

TEST_F(ModelTest, ExportsUnderNemReduceTheBillAndTheCostOfService) {
  WriteProfile([](int) { return 1.0; }, [](int) { return 0.0; });
  double bill = Bill("E-TOU-C");
  double cos = Number("byMonthCoS", "E71");
  // Generation of 3 kWh from 10:00 to 14:00: net exports in those hours.
  WriteProfile([](int) { return 1.0; },
               [this](int k) { return calendar_->Hour_num[k] >= 10 && calendar_->Hour_num[k] < 14 ? 3.0 : 0.0; });
  double with_pv = Bill("E-TOU-C");
  EXPECT_LT(with_pv, bill);
  EXPECT_LT(Number("byMonthCoS", "E71"), cos);
  // A period whose month nets to an export: retail netting credits it at the period's
  // price, a fixed export credit at less.
  WriteProfile([](int) { return 1.0; },
               [this](int k) { return calendar_->Hour_num[k] >= 10 && calendar_->Hour_num[k] < 14 ? 10.0 : 0.0; });
  EXPECT_LT(Bill("E-ELEC"), Bill("E-ELEC-NBT"));
  EXPECT_GT(Number("byMonthBills", "I126"), 0);  // exported kWh reported
}

TEST_F(ModelTest, CostOfServiceAddsTheNemProgramCostsOfTheYear) {
  WriteProfile([](int) { return 1.0; }, [](int) { return 0.0; });
  Bill("E-TOU-C", 1);
  // One-time 25 $/kW x 5 kW + 150 $, and 20 $/yr ongoing.
  EXPECT_NEAR(Number("byMonthCoS", "D69"), 25 * 5 + 150 + 20, 1e-9);
  double energy = 0;
  for (size_t k = 0; k < calendar_->size(); ++k)
    energy += calendar_->Hour_num[k] >= 17 && calendar_->Hour_num[k] < 21 ? 0.2 : 0.05;
  double total = Number("byMonthCoS", "E71");
  double distribution = Number("byMonthCoS", "J71"), service = Number("byMonthCoS", "K71");
  EXPECT_NEAR(total, energy + distribution + service + 25 * 5 + 150 + 20, 1e-6);
  Bill("E-TOU-C", 2);
  EXPECT_NEAR(Number("byMonthCoS", "D69"), 20 * 1.02, 1e-9);
}

TEST_F(ModelTest, NoCellTheProgramReadsShowsAnErrorAndTheSavedFileIsMacroEnabled) {
  WriteProfile([](int) { return 1.0; }, [](int k) { return k % 24 == 12 ? 4.0 : 0.0; });
  Block rows(1, std::vector<cells::Value>(31, 0.0));
  for (int y = 0; y < 20; ++y) rows[0][y] = 1000.0;
  for (const char* range : {"D35:AH35", "D40:AH40", "D46:AH46"})
    workbook_->GetSheet("ProFormaResults").Write(range, rows);
  for (int y = 0; y < 20; ++y) rows[0][y] = 600.0;
  workbook_->GetSheet("ProFormaResults").Write("D47:AH47", rows);
  for (const char* rate : {"E-TOU-C", "TOU-DR1", "B-19", "TOU-GS-2"}) {
    SCOPED_TRACE(rate);
    Bill(rate);
    for (const auto& [sheet, range] : std::vector<std::pair<std::string, std::string>>{
             {"byMonthBills", "B104:P126"}, {"byMonthCoS", "A44:P71"},
             {"ProFormaResults", "M21:M32"}, {"ProFormaResults", "BH34:BS40"},
             {"ProFormaResults", "D43"}, {"ProFormaResults", "D48"},
             {"ProFormaResults", "D54"}, {"ProFormaResults", "C153"}})
      for (const auto& row : workbook_->GetSheet(sheet).Read(range))
        for (const cells::Value& value : row)
          EXPECT_FALSE(IsError(value)) << sheet << "!" << range << " shows " << value.text();
  }

  fs::path folder = fs::temp_directory_path() / ("corvatel-model-test-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::path file = folder / "Corvatel_Model.xlsm";
  workbook_->SaveAs(file.string());
  PartContent types = ZipArchive(file).Read("[Content_Types].xml", 1 << 20);
  EXPECT_THAT(std::string(types.view()),
              ::testing::HasSubstr("application/vnd.ms-excel.sheet.macroEnabled.main+xml"));
  host::Workbook& reopened = host_->OpenHidden(file);
  reopened.RefreshAll();
  EXPECT_EQ(reopened.GetSheet("byMonthBills").ReadCell("F126"),
            workbook_->GetSheet("byMonthBills").ReadCell("F126"));
  EXPECT_EQ(reopened.GetSheet("Lookups").ReadCell("Q2"), cells::Value("N"));
  EXPECT_EQ(reopened.GetSheet("batchInputs").ReadCell("DF1"), cells::Value("postRate_31"));
  reopened.Close();
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvatel::model
