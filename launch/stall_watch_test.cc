#include "launch/stall_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace corvatel {
namespace {

using Step = StallWatch::Step;

TEST(StallWatchTest, OnlyAFinishedRunOrThePartsSizeShowProgress) {
  struct Case {
    std::string line;
    bool progress_line, shows_progress;
  };
  const std::vector<Case> cases = {
      {"corvatel-progress end 41 0", true, true},
      {"corvatel-progress end 41 1", true, true},  // a failed run is finished too
      {"corvatel-progress batch 7 287", true, true},
      {"corvatel-progress start case A\tbatchInputs row 2 (RunID 1)", true, false},
      {"corvatel-progress endless", true, false},
      {"Error: corvatel-progress end 41 0", false, false},
      {"PreLoad: RES_01", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(IsProgressLine(c.line), c.progress_line);
    EXPECT_EQ(ShowsProgress(c.line), c.shows_progress);
  }
}

// One worker, a limit of 5 s and a grace of 2 s, started at 100 s: at each moment, in order,
// either it shows progress or what is due then is asked.
TEST(StallWatchTest, EndsAWorkerThatFinishesNoRunWithinTheLimitAndKillsItAfterTheGrace) {
  struct Event {
    double at;
    std::optional<Step> due;  // none: it shows progress
  };
  struct Case {
    const char* what;
    std::vector<Event> events;
    double silent;  // Silent at the last event
  };
  const std::vector<Case> cases = {
      {"within the limit", {{104.9, Step::kNone}}, 4.9},
      {"at the limit", {{105, Step::kEnd}}, 5},
      {"each step once", {{105, Step::kEnd}, {105.5, Step::kNone}, {106, Step::kNone}}, 5},
      {"killed after the grace",
       {{106, Step::kEnd}, {107.9, Step::kNone}, {108, Step::kKill}, {200, Step::kNone}},
       6},
      {"the clock restarts at each finished run",
       {{103, {}}, {107, {}}, {111.9, Step::kNone}, {112, Step::kEnd}},
       5},
      {"progress once asked to end does not spare it",
       {{105, Step::kEnd}, {106, {}}, {107, Step::kKill}},
       5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StallWatch watch(1, 5, 2, 100);
    for (const Event& event : c.events)
      if (event.due)
        EXPECT_EQ(watch.Due(0, event.at), *event.due) << "at " << event.at;
      else
        watch.Lived(0, event.at);
    EXPECT_NEAR(watch.Silent(0, c.events.back().at), c.silent, 1e-9);
  }
}

TEST(StallWatchTest, WaitsUntilTheSoonestStepOfAnyWorkerAndNotForEndedOnes) {
  StallWatch watch(3, 5, 2, 100);
  watch.Lived(0, 102);
  watch.Lived(1, 101);
  EXPECT_EQ(watch.WaitMs(103), 2000);  // worker 2 at 105, silent since its start
  EXPECT_EQ(watch.WaitMs(110), 0);     // overdue: at once
  watch.Ended(2);
  EXPECT_EQ(watch.Due(2, 200), Step::kNone);
  EXPECT_EQ(watch.WaitMs(103), 3000);  // worker 1 at 106
  EXPECT_EQ(watch.Due(1, 106), Step::kEnd);
  EXPECT_EQ(watch.WaitMs(106), 1000);  // worker 0 at 107, before worker 1's grace ends at 108
  watch.Ended(0);
  EXPECT_EQ(watch.WaitMs(106), 2000);
  EXPECT_EQ(watch.Due(1, 108), Step::kKill);
  EXPECT_EQ(watch.WaitMs(108), -1);
}

}  // namespace
}  // namespace corvatel
