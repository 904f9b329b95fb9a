#include "io/earlier_outputs.h"

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "io/replace_file.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

std::tm At(int hour, int minute, int second) {
  std::tm when{};
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  return when;
}

TEST(TimedNameTest, TheTimeAndFrom2TheNumberGoBeforeTheExtension) {
  struct Case {
    const char* path;
    std::tm when;
    int number;
    const char* expected;
  } cases[] = {
      {"out/Batch_output_20270104.xlsx", At(9, 30, 15), 1, "out/Batch_output_20270104_093015.xlsx"},
      {"out/Batch_output_20270104.xlsx", At(9, 30, 15), 2,
       "out/Batch_output_20270104_093015_2.xlsx"},
      {"Case A_Record_20270104.json", At(0, 0, 0), 1, "Case A_Record_20270104_000000.json"},
      {"m/Case A_Model_output_20270104.xlsm", At(23, 59, 59), 12,
       "m/Case A_Model_output_20270104_235959_12.xlsm"},
      {"no_extension", At(14, 5, 7), 1, "no_extension_140507"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TimedName(c.path, c.when, c.number), fs::path(c.expected)) << c.path;
}

class EarlierOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("corvatel-earlier-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Write(const std::string& name, const std::string& text) {
    std::ofstream(folder_ / name, std::ios::binary) << text;
    return folder_ / name;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Sets the time `path` was last written to today at `when`, and returns it.
  static std::tm WrittenAt(const fs::path& path, int hour, int minute, int second) {
    std::tm when = LocalTime(std::chrono::system_clock::now());
    when.tm_hour = hour, when.tm_min = minute, when.tm_sec = second, when.tm_isdst = -1;
    auto time = std::chrono::system_clock::from_time_t(std::mktime(&when));
    fs::last_write_time(path, fs::file_time_type::clock::from_sys(time));
    return LocalTime(time);
  }

  fs::path folder_;
};

TEST_F(EarlierOutputsTest, FilesWrittenTogetherAreKeptUnderOneTimeAndOneFreeNumber) {
  fs::path workbook = Write("Batch_output_20270104.xlsx", "workbook");
  fs::path record = Write("Batch_record_20270104.json", "record");
  fs::path charts = folder_ / "Batch_charts_20270104.xlsx";  // none earlier
  std::tm when = WrittenAt(workbook, 9, 30, 15);
  WrittenAt(record, 9, 31, 0);
  // A kept record of the same time already there moves the whole batch to number 2.
  Write(TimedName(record, when).filename().string(), "older");
  EarlierOutputs earlier({workbook, record, charts});
  EXPECT_EQ(earlier.KeptName(workbook), folder_ / "Batch_output_20270104_093015_2.xlsx");
  EXPECT_EQ(earlier.KeptName(record), folder_ / "Batch_record_20270104_093015_2.json");
  EXPECT_EQ(earlier.KeptName(charts), fs::path());
  EXPECT_EQ(earlier.Line(workbook), "");  // nothing is kept until the new file is written
}

TEST_F(EarlierOutputsTest, AReplacementKeepsTheEarlierFileOnlyOnceTheNewOneIsComplete) {
  fs::path report = Write("Case A_Brevant_output_20270104.xlsx", "morning");
  EarlierOutputs earlier({report});
  fs::path kept = earlier.KeptName(report);
  {
    FileReplacement replacement(report, "the report");
    replacement.KeepEarlierAs(kept);
    std::ofstream(replacement.temporary(), std::ios::binary) << "afternoon";
    EXPECT_EQ(Read(report), "morning");
    EXPECT_FALSE(fs::exists(kept));
    replacement.Commit();
  }
  EXPECT_EQ(Read(report), "afternoon");
  EXPECT_EQ(Read(kept), "morning");
  EXPECT_EQ(earlier.Line(report),
            "The earlier " + report.string() + " is kept as " + kept.filename().string());
}

TEST_F(EarlierOutputsTest, AKeptNameTakenMeanwhileFailsTheWriteAndLeavesBothFilesAsTheyWere) {
  fs::path report = Write("Case A_CoS_output_20270104.xlsx", "morning");
  fs::path kept = EarlierOutputs({report}).KeptName(report);
  Write(kept.filename().string(), "someone else's");
  FileReplacement replacement(report, "the report");
  replacement.KeepEarlierAs(kept);
  std::ofstream(replacement.temporary(), std::ios::binary) << "afternoon";
  try {
    replacement.Commit();
    FAIL() << "committed over a taken kept name";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("cannot write the report " + report.string() +
                                    ": the earlier file cannot be kept as " +
                                    kept.filename().string() + ": a file of that name is there"));
  }
  EXPECT_EQ(Read(report), "morning");
  EXPECT_EQ(Read(kept), "someone else's");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 2);
}

TEST_F(EarlierOutputsTest, AWriterOfItsOwnGetsTheEarlierFileBackWhereItFails) {
  fs::path copy = Write("Case A_Model_output_20270104.xlsm", "morning");
  fs::path kept = EarlierOutputs({copy}).KeptName(copy);
  EXPECT_THROW(WriteKeepingEarlier(copy, kept,
                                   [&] {
                                     EXPECT_FALSE(fs::exists(copy));
                                     std::ofstream(copy) << "half";
                                     throw std::runtime_error("the office failed");
                                   }),
               std::runtime_error);
  EXPECT_EQ(Read(copy), "morning");
  EXPECT_FALSE(fs::exists(kept));

  WriteKeepingEarlier(copy, kept, [&] { std::ofstream(copy) << "afternoon"; });
  EXPECT_EQ(Read(copy), "afternoon");
  EXPECT_EQ(Read(kept), "morning");
}

}  // namespace
}  // namespace corvatel
