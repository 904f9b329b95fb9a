#include "loads/load_shapes.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "io/xlsx_reader.h"
#include "loads/load_frame.h"
#include "tests/support/load_shape_fixture.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using namespace corvatel::testing;
using ::testing::HasSubstr;

class LoadShapesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-loads-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = folder_ / kLoadShapeFile;
  }
  void TearDown() override { fs::remove_all(folder_); }

  void Write(const FixtureRows& records) {
    FixtureRows rows = {LoadShapeHeader()};
    rows.insert(rows.end(), records.begin(), records.end());
    WriteXlsx(file_, {{"IntervalData", rows}});
  }
  std::string Error(const std::string& load_id) {
    try {
      ReadLoadShapes(file_, load_id);
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  }

  fs::path folder_, file_;
};

TEST_F(LoadShapesTest, ALeapYearShapeFillsEveryHourAndDropsFebruary29) {
  Write(HourlyRecords("RES_01", 2020, 366 * 24));
  LoadShapeFile read = ReadLoadShapes(file_, "RES_01");
  EXPECT_EQ(read.year, 2020);
  EXPECT_EQ(read.InputData.size(), 366u * 24);
  LoadFrame frame = JoinLoadShape(BuildCalendar(2020), read.InputData, "RES_01", "f");
  ASSERT_EQ(frame.size(), 8760u);
  for (size_t k = 0; k < 8760; ++k) ASSERT_EQ(frame.LoadID[k], "RES_01") << k;
  // Record k carries k as its kWh; 03/01 00:00 is record 60 * 24 in a leap year.
  EXPECT_EQ(frame.Consumption_kWh[1416], 60.0 * 24);
  EXPECT_EQ(frame.Date[1416], "03/01/2020");
}

TEST_F(LoadShapesTest, TheLoadYearIsTheLatestYearOfTheKeptRecords) {
  FixtureRows records = HourlyRecords("RES_01", 2020, 8784);
  records.push_back({Date{2021, 1, 1}, Time{0, 0, 0}, std::string("RES_01"), 1.0, 1.0});
  FixtureRows other = HourlyRecords("OLD", 2019, 8760);
  records.insert(records.end(), other.begin(), other.end());
  Write(records);

  LoadShapeFile single = ReadLoadShapes(file_, "RES_01");
  EXPECT_EQ(single.year, 2021);
  LoadFrame frame = JoinLoadShape(BuildCalendar(2021), single.InputData, "RES_01", "f");
  EXPECT_EQ(frame.LoadID[0], "RES_01");  // 01/01/2021 00:00
  EXPECT_EQ(frame.LoadID[1], "");        // the 2020 records meet no hour of 2021

  LoadShapeFile all = ReadLoadShapes(file_, "All");
  EXPECT_EQ(all.year, 2021);
  EXPECT_EQ(all.InputData.size(), 8784u + 1 + 8760);
  LoadFrame old = JoinLoadShape(BuildCalendar(2021), all.InputData, "OLD", "f");
  EXPECT_EQ(std::count(old.LoadID.begin(), old.LoadID.end(), ""), 8760);

  LoadShapeFile old_only = ReadLoadShapes(file_, "OLD");
  EXPECT_EQ(old_only.year, 2019);
}

TEST_F(LoadShapesTest, StartTimesFollowTheStartTimeRule) {
  struct Case {
    FixtureCell start;
    const char* stamp;  // the local time of the instant, or "" for no instant
  };
  std::vector<Case> cases = {
      {Time{1, 0, 0}, "2020-01-15 01:00:00-08:00"},
      {std::string("1:00"), "2020-01-15 01:00:00-08:00"},
      {std::string("13:00:00"), "2020-01-15 13:00:00-08:00"},
      {std::string("1:00 PM"), "2020-01-15 13:00:00-08:00"},
      {FixtureCell{}, "2020-01-15 00:00:00-08:00"},
      {DateTime{2020, 1, 15, 5, 0, 0}, "2020-01-15 00:00:00-08:00"},  // a full date and time
      {0.5, "2020-01-15 00:00:00-08:00"},                              // a plain number
      {std::string("100"), "2020-01-15 00:00:00-08:00"},               // no ":" up front
      {std::string("13:00:00.5"), ""},                                 // off the whole second
  };
  FixtureRows records;
  for (const Case& c : cases)
    records.push_back({Date{2020, 1, 15}, c.start, std::string("L"), 1.0, 1.0});
  Write(records);
  LoadShapes shapes = ReadLoadShapes(file_, "L").InputData;
  ASSERT_EQ(shapes.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(shapes.Datetime[i] ? ToText(*shapes.Datetime[i]) : "", cases[i].stamp);
  }
}

TEST_F(LoadShapesTest, DaylightTimeShowsStandardStampsOneHourLater) {
  FixtureRows records = {
      {Date{2020, 7, 1}, Time{13, 0, 0}, std::string("L"), 2.0, 2.0},
      {Date{2020, 6, 30}, Time{23, 0, 0}, std::string("L"), 3.0, 3.0},
      {Date{2020, 7, 2}, Time{13, 15, 0}, std::string("L"), 9.0, 9.0},  // quarter-hour: ignored
  };
  Write(records);
  LoadFrame frame = JoinLoadShape(BuildCalendar(2020), ReadLoadShapes(file_, "L").InputData, "L", "f");
  auto row_of = [&](const std::string& date, int hour) {
    for (size_t k = 0; k < frame.size(); ++k)
      if (frame.Date[k] == date && frame.Hour_num[k] == hour) return k;
    return frame.size();
  };
  EXPECT_EQ(frame.Consumption_kWh[row_of("07/01/2020", 14)], 2.0);
  EXPECT_EQ(frame.Consumption_kWh[row_of("07/01/2020", 0)], 3.0);
  EXPECT_EQ(std::count(frame.LoadID.begin(), frame.LoadID.end(), "L"), 2);
}

TEST_F(LoadShapesTest, ErrorsNameTheFileRowColumnAndValue) {
  struct Case {
    FixtureRows records;
    std::string load_id;
    std::string message;
  };
  std::vector<Case> cases = {
      {{{std::string("07/01/2020"), Time{1, 0, 0}, std::string("L"), 1.0, 1.0}}, "L",
       "sheet \"IntervalData\", row 2, column \"Date\" holds the text \"07/01/2020\"; expected a date value"},
      {{{Date{2020, 7, 1}, std::string("25:00"), std::string("L"), 1.0, 1.0}}, "L",
       "row 2, column \"Start Time\" holds the text \"25:00\", which is not a time of day"},
      {{{Date{2020, 7, 1}, Time{1, 0, 0}, std::string("L"), std::string("1.5 kW"), 1.0}}, "L",
       "row 2, column \"Consumption_kW\" holds the text \"1.5 kW\"; expected a number"},
      {{{Date{2020, 7, 1}, Time{1, 0, 0}, std::string("L"), 1.0, 1.0}}, "M",
       "holds no record with a date for the Load ID \"M\", so there is no load year"},
      {{{FixtureCell{}, Time{1, 0, 0}, std::string("L"), 1.0, 1.0}}, "L",
       "no load year"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Write(c.records);
    std::string error = Error(c.load_id);
    EXPECT_THAT(error, HasSubstr(c.message));
    EXPECT_THAT(error, HasSubstr(file_.string()));
  }

  WriteXlsx(file_, {{"Loads", {LoadShapeHeader()}}});
  EXPECT_THAT(Error("L"), HasSubstr("has no sheet \"IntervalData\""));
  std::vector<FixtureCell> header = LoadShapeHeader();
  header[4] = std::string("Consumption kWh");
  WriteXlsx(file_, {{"IntervalData", {header}}});
  EXPECT_THAT(Error("L"), HasSubstr("has no column \"Consumption_kWh\""));
}

// The calendar is built for the years 1 to 9999; a record dated outside them is refused here,
// where its row is known. Style 1 of the minimal workbook shows a date.
TEST_F(LoadShapesTest, DatesOutsideTheCalendarYearsAreRefusedNamingTheRow) {
  struct Case {
    const char* date_cell;  // A2
    const char* refusal;    // "" when read
  };
  const Case cases[] = {
      {"<c r=\"A2\" s=\"1\"><v>-693593</v></c>", ""},  // 0001-01-01
      {"<c r=\"A2\" s=\"1\"><v>2958465</v></c>", ""},  // 9999-12-31
      {"<c r=\"A2\" t=\"d\"><v>9999-12-31T00:00:00</v></c>", ""},
      {"<c r=\"A2\" s=\"1\"><v>-693594</v></c>",
       "holds the date and time 0000-12-31 00:00:00; expected a date in the years 1 to 9999"},
      {"<c r=\"A2\" s=\"1\"><v>2958466</v></c>",
       "holds the date and time 10000-01-01 00:00:00; expected a date in the years 1 to 9999"},
      {"<c r=\"A2\" s=\"1\"><v>3000000</v></c>", "holds the date and time 10113-"},
      {"<c r=\"A2\" t=\"d\"><v>0000-06-01</v></c>", "holds the date and time 0000-06-01"},
  };
  std::string header;
  for (const char* name : {"Date", "Start Time", "LoadID", "Consumption_kW", "Consumption_kWh"})
    header += std::string("<c t=\"inlineStr\"><is><t>") + name + "</t></is></c>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date_cell);
    WriteZip(file_, MinimalParts("IntervalData",
                                 "<row r=\"1\">" + header + "</row><row r=\"2\">" + c.date_cell +
                                     "<c r=\"C2\" t=\"inlineStr\"><is><t>L</t></is></c>"
                                     "<c r=\"D2\"><v>1</v></c><c r=\"E2\"><v>1</v></c></row>"));
    if (*c.refusal) {
      EXPECT_THAT(Error("L"),
                  HasSubstr(file_.string() + ", sheet \"IntervalData\", row 2, column \"Date\" " +
                            c.refusal));
    } else {
      EXPECT_EQ(ReadLoadShapes(file_, "L").InputData.size(), 1u);
    }
  }
}

TEST_F(LoadShapesTest, ARepeatedStampIsRefusedNamingBothRows) {
  Write({{Date{2020, 7, 1}, Time{13, 0, 0}, std::string("L"), 1.0, 1.0},
         {Date{2020, 7, 1}, std::string("13:00"), std::string("L"), 2.0, 2.0},
         {Date{2020, 7, 1}, Time{13, 0, 0}, std::string("K"), 2.0, 2.0}});
  LoadShapes shapes = ReadLoadShapes(file_, "All").InputData;
  EXPECT_NO_THROW(JoinLoadShape(BuildCalendar(2020), shapes, "K", "f"));
  try {
    JoinLoadShape(BuildCalendar(2020), shapes, "L", "shapes.xlsx");
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("shapes.xlsx: the Load ID \"L\" has two records for "
                                    "07/01/2020 13:00 standard time (sheet rows 2 and 3)"));
  }
}

TEST_F(LoadShapesTest, NumericLoadIdsMatchTheirDecimalText) {
  Write({{Date{2020, 7, 1}, Time{13, 0, 0}, 101.0, 1.0, 1.0}});
  EXPECT_EQ(ReadLoadShapes(file_, "101").InputData.size(), 1u);
}

}  // namespace
}  // namespace corvatel
