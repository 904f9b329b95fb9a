#include "host/watchdog_host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "host/fake_workbook.h"

namespace corvatel::host {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST(WatchdogHostTest, PassesCallsResultsAndErrorsThrough) {
  FakeApplication app;
  FakeWorkbook& model = app.AddWorkbook("/data/Corvatel_Model.xlsm");
  model.AddSheet("Inputs").Set("C5", "L1");
  bool hung = false;
  Watchdog watchdog(50ms, [&](const std::string&, std::chrono::milliseconds) { hung = true; });
  WatchdogApplication watched(app, watchdog);

  Workbook& workbook = watched.GetWorkbook("Corvatel_Model.xlsm");
  Sheet& inputs = workbook.GetSheet("Inputs");
  EXPECT_EQ(&inputs, &workbook.GetSheet("Inputs"));
  EXPECT_EQ(inputs.ReadCell("C5"), cells::Value("L1"));
  inputs.Fill("D1:D2", 3);
  EXPECT_EQ(workbook.FullName(), "/data/Corvatel_Model.xlsm");
  EXPECT_THROW(workbook.GetSheet("Missing"), HostError);
  // Time between calls is the program's own: it never counts against the host.
  std::this_thread::sleep_for(150ms);
  workbook.RefreshAll();
  watched.Quit();

  EXPECT_FALSE(hung);
  EXPECT_THAT(app.calls(), ElementsAre("Workbook Corvatel_Model.xlsm", "Sheet Inputs",
                                       "Read Inputs!C5", "Fill Inputs!D1:D2", "FullName",
                                       "Sheet Missing", "RefreshAll", "Quit"));
}

TEST(WatchdogHostDeathTest, ACallWithoutAnswerRunsTheHandlerAndEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto hang = [] {
    FakeApplication app;
    FakeWorkbook& model = app.AddWorkbook("/data/Corvatel_Model.xlsm");
    model.AddSheet("Inputs");
    model.on_refresh = [](FakeWorkbook&) { std::this_thread::sleep_for(1h); };
    Watchdog watchdog(200ms, [](const std::string& call, std::chrono::milliseconds limit) {
      std::cerr << "no answer to " << call << " within " << limit.count() << " ms" << std::endl;
    });
    WatchdogApplication watched(app, watchdog);
    Workbook& workbook = watched.GetWorkbook("Corvatel_Model.xlsm");
    workbook.RefreshAll();
    std::exit(0);
  };
  EXPECT_EXIT(hang(), ::testing::ExitedWithCode(1),
              "no answer to RefreshAll within 200 ms");
}

TEST(HostCallTest, Describe) {
  std::string sheet = "Inputs", path = "/out/m.xlsm";
  cells::RangeAddress range = cells::RangeAddress::Parse("C5:D6");
  EXPECT_EQ((HostCall{"Read", &sheet, &range}.Describe()), "Read Inputs!C5:D6");
  EXPECT_EQ((HostCall{"SaveAs", nullptr, nullptr, &path}.Describe()), "SaveAs /out/m.xlsm");
  EXPECT_EQ((HostCall{"RefreshAll"}.Describe()), "RefreshAll");
}

}  // namespace
}  // namespace corvatel::host
