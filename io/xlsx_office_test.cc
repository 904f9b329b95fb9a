// The reader against workbooks that LibreOffice wrote: a CSV converted by soffice itself, and
// a workbook whose formulas were computed and saved by the office.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/office_process.h"
#include "host/libreoffice/uno_host.h"
#include "io/xlsx_reader.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

class XlsxOfficeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-xlsx-office-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::vector<std::vector<XlsxCell>> Read(const fs::path& file, const std::string& sheet) {
    std::vector<std::vector<XlsxCell>> rows;
    XlsxWorkbook(file).ReadSheet(sheet, [&](int, const std::vector<XlsxCell>& cells) {
      rows.push_back(cells);
    });
    return rows;
  }
  fs::path folder_;
};

TEST_F(XlsxOfficeTest, ReadsACsvConvertedBySoffice) {
  std::ofstream(folder_ / "shapes.csv") << "Date,Start Time,LoadID,Consumption_kW\n"
                                           "07/01/2020,13:00:00,RES_01,1.5\n"
                                           "12/31/2020,1:00,102,2\n";
  std::string command = host::TheOffice().soffice.string() + " -env:UserInstallation=file://" +
                        (folder_ / "profile").string() +
                        " --headless --norestore --infilter=CSV:44,34,76,1,,1033,false,true --convert-to xlsx --outdir '" + folder_.string() +
                        "' '" + (folder_ / "shapes.csv").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  auto rows = Read(folder_ / "shapes.xlsx", "shapes");
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][1].text, "Start Time");
  ASSERT_EQ(rows[1][0].kind, XlsxCell::Kind::kDateTime);
  EXPECT_EQ(date::format("%F %T", rows[1][0].when), "2020-07-01 00:00:00");
  ASSERT_EQ(rows[1][1].kind, XlsxCell::Kind::kDateTime);
  EXPECT_TRUE(rows[1][1].time_only);
  EXPECT_EQ(date::format("%T", rows[1][1].when), "13:00:00");
  EXPECT_EQ(rows[1][2].text, "RES_01");
  EXPECT_EQ(rows[1][3].number, 1.5);
  EXPECT_EQ(date::format("%F", rows[2][0].when), "2020-12-31");
  EXPECT_EQ(date::format("%T", rows[2][1].when), "01:00:00");
  EXPECT_EQ(rows[2][2].kind, XlsxCell::Kind::kNumber);
}

TEST_F(XlsxOfficeTest, ReadsTheResultsLibreOfficeStoredWithItsFormulas) {
  std::string pipe = "corvatel_xlsx_office_test_" + std::to_string(getpid());
  auto office = host::OfficeProcess::Start(pipe);
  auto host = host::LibreOfficeHost::Attach(pipe);
  auto workbook = host->NewWorkbook({"IntervalData"});
  workbook->GetSheet("IntervalData").Write("A1:A2", {{21.0}, {"x"}});
  host::LibreOfficeHost::SetFormula(*workbook, "IntervalData", "B1", "=A1*2");
  host::LibreOfficeHost::SetFormula(*workbook, "IntervalData", "B2", "=A2&\"y\"");
  host::LibreOfficeHost::SetFormula(*workbook, "IntervalData", "C1", "=1/0");
  workbook->RefreshAll();
  fs::path file = folder_ / "formulas.xlsm";
  workbook->SaveAs(file.string());
  workbook->Close();
  host->Quit();
  office.Stop();

  auto rows = Read(file, "IntervalData");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1].number, 42);
  EXPECT_EQ(rows[1][1].text, "xy");
  EXPECT_EQ(rows[0][2].text, "#DIV/0!");
}

}  // namespace
}  // namespace corvatel
