#include "loads/load_frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/fake_workbook.h"
#include "loads/profile_sheet.h"

namespace corvatel {
namespace {

using ::testing::ElementsAre;

// A load shape of every hour of 2020 but one: standard-time record k has k kWh.
LoadShapes ShapeMissingOneHour(size_t missing) {
  LoadShapes shapes;
  std::vector<PacificTime> hours = HourlyInstants(2020);
  for (size_t k = 0; k < hours.size(); ++k) {
    if (k == missing) continue;
    shapes.LoadID.push_back("L");
    shapes.Datetime.push_back(hours[k]);
    shapes.Consumption_kW.push_back(k * 2.0);
    shapes.Consumption_kWh.push_back(static_cast<double>(k));
    shapes.sheet_row.push_back(static_cast<int>(k + 2));
  }
  return shapes;
}

TEST(LoadFrameTest, PreFrameCoversEveryHourWithEmptyCellsWhereLoadIsMissing) {
  LoadFrame frame = JoinLoadShape(BuildCalendar(2020), ShapeMissingOneHour(100), "L", "f");
  host::Block block = OutPreData(frame);
  ASSERT_EQ(block.size(), 8761u);
  EXPECT_THAT(block[0], ElementsAre("LoadID", "Date", "Hour_num", "Month", "Day",
                                    "Consumption_kW", "Consumption_kWh", "NEM_kWh",
                                    "Storage_kWh"));
  EXPECT_THAT(block[1], ElementsAre("L", "01/01/2020", 0, 1, 1, 0.0, 0.0, 0, 0));
  EXPECT_THAT(block[101], ElementsAre(cells::Value(), "01/05/2020", 4, 1, 5, cells::Value(),
                                      cells::Value(), 0, 0));
  // The daylight-saving dates as the profile sheet shows them.
  int spring = 0, fall = 0;
  for (size_t r = 1; r < block.size(); ++r) {
    spring += block[r][1] == cells::Value("03/08/2020");
    fall += block[r][1] == cells::Value("11/01/2020");
  }
  EXPECT_EQ(spring, 23);
  EXPECT_EQ(fall, 25);
}

TEST(ProfileSheetTest, WritersSendOneBlockEachInTheFramesSize) {
  host::FakeApplication app;
  host::FakeWorkbook& model = app.AddWorkbook("/d/Corvatel_Model.xlsm");
  model.AddSheet("HourlyProfile").Set("J6", "kept");
  host::Sheet& wksLoad = model.GetSheet("HourlyProfile");
  app.ClearCalls();

  host::Block pre = OutPreData(JoinLoadShape(BuildCalendar(2021), ShapeMissingOneHour(9999), "L", "f"));
  int nRow = 0, nHeader = 0;
  SetProfileSize(nRow, nHeader, pre);
  EXPECT_EQ(nRow, 8760);
  EXPECT_EQ(nHeader, 9);
  InputLoad(wksLoad, nRow, nHeader, pre);

  host::Block storage(8761, std::vector<cells::Value>(1, 0.5));
  storage[0][0] = "Storage_kWh";
  InputStorage(wksLoad, nRow, storage);
  EXPECT_THAT(app.calls(), ElementsAre("Write HourlyProfile!A5:I8765", "Write HourlyProfile!I5:I8765"));

  host::FakeSheet& sheet = model.sheet("HourlyProfile");
  EXPECT_EQ(sheet.Get("I5"), cells::Value("Storage_kWh"));
  EXPECT_EQ(sheet.Get("I8765"), cells::Value(0.5));
  EXPECT_EQ(sheet.Get("H8765"), cells::Value(0));
  EXPECT_EQ(sheet.Get("A5"), cells::Value("LoadID"));
  EXPECT_EQ(sheet.Get("J6"), cells::Value("kept"));

  host::Block short_block(pre.begin(), pre.end() - 1);
  EXPECT_THROW(InputLoad(wksLoad, nRow, nHeader, short_block), std::invalid_argument);
  EXPECT_THROW(InputStorage(wksLoad, nRow, pre), std::invalid_argument);
}

}  // namespace
}  // namespace corvatel
