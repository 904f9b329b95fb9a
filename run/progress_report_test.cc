#include "run/progress_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace corvatel {
namespace {

// A clock the test moves.
struct Clock {
  double now = 100;
  std::function<double()> Get() {
    return [this] { return now; };
  }
};

TEST(ProgressReportTest, ABatchInALogGetsALinePerRunWeightedByItsRecalculations) {
  Clock clock;
  std::ostringstream log;
  ProgressReport report(log, ProgressStyle::kLines, clock.Get());
  report.AddBatch(3, 100);  // a 20-year run (41), a 5-year run (11), a long one again (48)
  report.RunStarts("case RES_01", "batchInputs row 2 (RunID 1)");
  clock.now += 41;
  report.RunEnds(41, false);
  report.RunStarts("case RES_01", "batchInputs row 3 (RunID 2)");
  clock.now += 11;
  report.RunEnds(11, true);
  report.RunStarts("case SMB_01", "batchInputs row 4 (RunID 3)");
  clock.now += 3668;
  report.RunEnds(48, false);
  EXPECT_EQ(log.str(),
            "Progress: Batch: 1 of 3 runs done, 0 failed; case RES_01, batchInputs row 2 (RunID 1); "
            "0:00:41 elapsed\n"
            "Progress: Batch: 2 of 3 runs done, 1 failed; case RES_01, batchInputs row 3 (RunID 2); "
            "0:00:52 elapsed, about 0:00:48 left\n"
            "Progress: Batch: 3 of 3 runs done, 1 failed; 1:02:00 elapsed\n");
}

TEST(ProgressReportTest, WorkersLinesMakeOneStatusInTheLauncher) {
  Clock clock;
  std::ostringstream first_worker, second_worker, launcher_log;
  ProgressReport first(first_worker, ProgressStyle::kMachine, clock.Get());
  ProgressReport second(second_worker, ProgressStyle::kMachine, clock.Get());
  ProgressReport launcher(launcher_log, ProgressStyle::kLines, clock.Get());
  first.AddBatch(1, 10);
  second.AddBatch(1, 30);
  first.RunStarts("case A", "batchInputs row 2 (RunID 1)");
  second.RunStarts("case B", "batchInputs row 3 (RunID 2)");
  clock.now += 10;
  first.RunEnds(10, false);
  EXPECT_EQ(first_worker.str(),
            "corvatel-progress batch 1 10\n"
            "corvatel-progress start case A\tbatchInputs row 2 (RunID 1)\n"
            "corvatel-progress end 10 0\n");
  // The launcher reads them as they come: both parts' sizes, both starts, the first end.
  auto lines = [](const std::ostringstream& out) {
    std::vector<std::string> all;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) all.push_back(line);
    return all;
  };
  std::vector<std::string> a = lines(first_worker), b = lines(second_worker);
  for (const std::string& line : {a[0], b[0], a[1], b[1], a[2]})
    EXPECT_TRUE(launcher.TakeWorkerLine(line));
  EXPECT_FALSE(launcher.TakeWorkerLine("Error during the Pre pass ..."));
  EXPECT_EQ(launcher_log.str(),
            "Progress: Batch: 1 of 2 runs done, 0 failed; case B, batchInputs row 3 (RunID 2); "
            "0:00:10 elapsed\n");

  // A launcher told of its two parts shows nothing until both have said their size, whatever
  // ends before: the total is the whole batch's from the first line.
  std::ostringstream held_log;
  ProgressReport held(held_log, ProgressStyle::kLines, clock.Get());
  held.ExpectParts(2);
  for (const std::string& line : {a[0], a[1], a[2]}) EXPECT_TRUE(held.TakeWorkerLine(line));
  EXPECT_EQ(held_log.str(), "");
  EXPECT_TRUE(held.TakeWorkerLine(b[0]));
  EXPECT_EQ(held_log.str(),
            "Progress: Batch: 1 of 2 runs done, 0 failed; case A, batchInputs row 2 (RunID 1); "
            "0:00:00 elapsed\n");  // started on the clock as it stands
}

// Runs done side by side: the time left comes from the pace since the first run ended, not
// from the time the start-up took.
TEST(ProgressReportTest, TheTimeLeftComesFromThePaceOfTheRunsFinished) {
  Clock clock;
  std::ostringstream log;
  ProgressReport report(log, ProgressStyle::kLines, clock.Get());
  report.AddBatch(10, 10);
  clock.now += 30;  // a slow start
  report.RunEnds(1, false);
  clock.now += 1;  // then a run a second, as four parts finish them
  report.RunEnds(1, false);
  EXPECT_THAT(log.str(), ::testing::EndsWith("0:00:31 elapsed, about 0:00:08 left\n"));
}

TEST(ProgressReportTest, ALiveLineMakesWayForTheProgramsOwnLines) {
  Clock clock;
  std::ostringstream terminal;
  ProgressReport report(terminal, ProgressStyle::kLive, clock.Get());
  ClearingStreambuf clearing(terminal.rdbuf(), report);
  std::ostream out(&clearing);
  report.Step("Single case \"X\"", "Pre pass, year 1 of 2", 0, 4);
  out << "LoadID & PreRate & Year: L  R  1" << std::endl;
  clock.now += 5;
  report.Step("Single case \"X\"", "Pre pass, year 2 of 2", 1, 4);
  report.Finish();
  out << "Processing time: 5.00 seconds." << std::endl;
  EXPECT_EQ(terminal.str(),
            "\rSingle case \"X\": Pre pass, year 1 of 2; 0:00:00 elapsed\033[K"
            "\r\033[KLoadID & PreRate & Year: L  R  1\n"
            "\rSingle case \"X\": Pre pass, year 1 of 2; 0:00:00 elapsed\033[K"
            "\rSingle case \"X\": Pre pass, year 2 of 2; 0:00:05 elapsed, about 0:00:15 left\033[K"
            "\nProcessing time: 5.00 seconds.\n");
}

TEST(ProgressReportTest, TheSettingIsOnOrOff) {
  EXPECT_TRUE(ProgressSetting(nullptr));
  EXPECT_TRUE(ProgressSetting(""));
  EXPECT_TRUE(ProgressSetting("on"));
  EXPECT_FALSE(ProgressSetting("off"));
  EXPECT_THROW(ProgressSetting("OFF"), std::invalid_argument);
}

}  // namespace
}  // namespace corvatel
