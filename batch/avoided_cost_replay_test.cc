// The avoided-cost replay: AvoidCosts as the serial batch leaves it before a run, each column
// from the last earlier run that reached it, found without a trace in the run context.
#include "batch/avoided_cost_replay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "host/fake_workbook.h"

namespace corvatel {
namespace {

using ::testing::ElementsAre;

// `years` years from 2021 of two hours each, every price `base` plus its column.
ACdata Table(int years, double base) {
  ACdata table;
  for (int y = 0; y < years; ++y) {
    table.years.push_back(std::to_string(2021 + y));
    table.prices.push_back({base + y, base + y});
  }
  return table;
}

class AvoidedCostReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_.cases.resize(2);
    plan_.cases[0].LoadShapeID = "X";
    plan_.cases[1].LoadShapeID = "Y";
    context_.wksAC = &sheet_;
    context_.nYear = 9;
    context_.technology.Tech = "Fuel Cell";
    context_.technology.FuelCellCF = 0.9;
  }

  // A run of case `c` that wrote `table` into AvoidCosts (none: it failed before); a `problem`
  // keeps it from being evaluated.
  void AddRun(size_t c, const std::string& id, int years, std::optional<ACdata> table,
              const std::string& problem = "") {
    BatchRun run;
    run.RunID = id;
    run.nYear = years;
    run.problem = problem;
    run.technology.Tech = "Wind";
    run.technology.UpperHubHeight = 30;
    plan_.cases[c].runs.push_back(plan_.runs.size());
    plan_.runs.push_back(run);
    if (table) tables_[id] = std::make_shared<const ACdata>(*table);
    order_.push_back(order_.size());
  }

  // Replays the runs before `position`, each found again as preparing it would: its life and
  // technology set in the context. Returns the runs asked about, as "case:RunID".
  std::vector<std::string> Replay(size_t position) {
    std::vector<std::string> asked;
    ReplayAvoidCosts(context_, plan_, order_, position,
                     [&](const BatchCase& c, const BatchRun& run) -> std::shared_ptr<const ACdata> {
                       asked.push_back(c.LoadShapeID + ":" + *run.RunID);
                       context_.nYear = run.nYear;
                       context_.technology = run.technology;
                       auto table = tables_.find(*run.RunID);
                       return table == tables_.end() ? nullptr : table->second;
                     });
    return asked;
  }

  void ExpectContextAsBefore() {
    EXPECT_EQ(context_.nYear, 9);
    EXPECT_EQ(context_.technology.Tech, "Fuel Cell");
    EXPECT_EQ(context_.technology.FuelCellCF, 0.9);
    EXPECT_FALSE(context_.technology.UpperHubHeight);
  }

  BatchPlan plan_;
  std::vector<size_t> order_;
  std::map<std::string, std::shared_ptr<const ACdata>> tables_;
  host::CallLog log_;
  host::FakeSheet sheet_{"AvoidCosts", &log_};
  RunContext context_;
};

TEST_F(AvoidedCostReplayTest, EachColumnComesFromTheLastEarlierRunThatReachedIt) {
  AddRun(0, "a", 3, Table(3, 100));
  AddRun(0, "b", 2, Table(2, 200));  // c and d write over both its years
  AddRun(0, "c", 2, Table(2, 300));
  AddRun(1, "d", 1, Table(1, 400));
  AddRun(1, "e", 2, std::nullopt, "batchInputs!AW6 (preRate_1) holds empty");
  AddRun(1, "f", 2, std::nullopt);   // failed before it wrote AvoidCosts
  AddRun(1, "g", 1, Table(1, 500));  // the run to come

  EXPECT_THAT(Replay(6), ElementsAre("Y:f", "Y:d", "X:c", "X:a"));
  EXPECT_THAT(log_, ElementsAre("Write AvoidCosts!B1:D3"));
  ACdata serial;
  serial.years = {"2021", "2022", "2023"};
  serial.prices = {{400, 400}, {301, 301}, {102, 102}};
  EXPECT_EQ(sheet_.Read("B1:D3"), AvoidCostsBlock(serial));
  ExpectContextAsBefore();
}

TEST_F(AvoidedCostReplayTest, WithoutATableBeforeTheRunAvoidCostsKeepsWhatItHeld) {
  AddRun(0, "a", 2, std::nullopt, "batchInputs!Q2 (NEM Generator Useful Life (Yrs)) holds 0.5");
  AddRun(0, "b", 2, std::nullopt);
  AddRun(0, "c", 1, Table(1, 100));
  sheet_.Set("B1", "2030");
  sheet_.Set("B2", 7);

  EXPECT_THAT(Replay(0), ElementsAre());
  EXPECT_THAT(Replay(2), ElementsAre("X:b"));
  EXPECT_THAT(log_, ElementsAre());
  EXPECT_EQ(sheet_.Get("B1"), cells::Value("2030"));
  EXPECT_EQ(sheet_.Get("B2"), cells::Value(7));
  ExpectContextAsBefore();
}

}  // namespace
}  // namespace corvatel
