#include "launch/launch_plan.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace corvatel {
namespace {

using ::testing::HasSubstr;

LaunchOptions Parsed(std::vector<std::string> args) {
  args.push_back("/data/Corvatel_Model.xlsm");
  return ParseLaunchOptions(args);
}

TEST(ParseLaunchOptionsTest, ReadsEachModeAndRefusesWhatExcludesEachOther) {
  struct Case {
    std::vector<std::string> args;
    LaunchMode mode;
    std::string error;  // empty: accepted
  } cases[] = {
      {{}, LaunchMode::kRun, ""},
      {{"--workers", "3", "--resume"}, LaunchMode::kRun, ""},
      {{"--shard", "2/4"}, LaunchMode::kRun, ""},
      {{"--serial"}, LaunchMode::kSerial, ""},
      {{"--merge"}, LaunchMode::kMerge, ""},
      {{"--check", "5"}, LaunchMode::kCheck, ""},
      {{"--check-model"}, LaunchMode::kCheckModel, ""},
      {{"--workers", "2", "--shard", "1/2"}, LaunchMode::kRun, "exclude each other"},
      {{"--merge", "--resume"}, LaunchMode::kRun, "--merge takes the model workbook alone"},
      {{"--serial", "--workers", "2"}, LaunchMode::kRun, "--serial takes"},
      {{"--check", "2", "--serial"}, LaunchMode::kRun, "--check takes"},
      {{"--check-model", "--merge"}, LaunchMode::kRun, "--check-model takes"},
      {{"--workers", "0"}, LaunchMode::kRun, "from 1 to 64, not \"0\""},
      {{"--workers", "2x"}, LaunchMode::kRun, "not \"2x\""},
      {{"--frobnicate"}, LaunchMode::kRun, "unknown option \"--frobnicate\""},
      {{"--engine", "native", "--workers", "2"}, LaunchMode::kRun, ""},
      {{"--engine", "excel"}, LaunchMode::kRun,
       "--engine takes \"auto\", \"office\" or \"native\""},
      {{"--engine", "auto", "--workers", "2"}, LaunchMode::kRun, ""},
      {{"--audit", "5", "--workers", "2"}, LaunchMode::kRun, ""},
      {{"--audit", "1", "--serial"}, LaunchMode::kSerial, ""},
      {{"--audit", "0"}, LaunchMode::kRun, "from 1 to 999999, not \"0\""},
      {{"--audit", "2", "--engine", "office"}, LaunchMode::kRun, "nothing to audit"},
      {{"--merge", "--audit", "2"}, LaunchMode::kRun, "--audit audits the runs"},
      {{"--check-model", "--engine", "native"}, LaunchMode::kCheckModel, ""},
      {{"--engine", "both", "--check-model"}, LaunchMode::kCheckModel, ""},
      {{"--engine", "both", "--workers", "2"}, LaunchMode::kRun, "--engine both applies to"},
      {{"--study", "s.csv", "--workers", "2", "--resume", "--engine", "native"},
       LaunchMode::kStudy, ""},
      {{"--study", "s.csv", "--shard", "1/2"}, LaunchMode::kRun, "--study takes the study file"},
      {{"--study", "s.csv", "--serial"}, LaunchMode::kRun, "--study takes the study file"},
      {{"--check-model", "--study", "s.csv"}, LaunchMode::kRun, "--study takes the study file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    if (c.error.empty()) {
      EXPECT_EQ(Parsed(c.args).mode, c.mode);
    } else {
      try {
        Parsed(c.args);
        ADD_FAILURE() << "accepted";
      } catch (const std::invalid_argument& e) {
        EXPECT_THAT(e.what(), HasSubstr(c.error));
      }
    }
  }
  EXPECT_EQ(Parsed({"--check", "5"}).check_parts, 5);
  EXPECT_EQ(Parsed({"--engine", "native"}).engine, Engine::kNative);
  EXPECT_TRUE(Parsed({}).auto_engine);
  EXPECT_FALSE(Parsed({"--engine", "office"}).auto_engine);
  EXPECT_TRUE(Parsed({"--engine", "native", "--engine", "auto"}).auto_engine);
  EXPECT_TRUE(Parsed({"--check-model", "--engine", "both"}).both_engines);
  EXPECT_FALSE(Parsed({"--engine", "both", "--engine", "native", "--check-model"}).both_engines);
  EXPECT_THROW(ParseLaunchOptions({}), std::invalid_argument);
  EXPECT_THROW(ParseLaunchOptions({"a.xlsm", "b.xlsm"}), std::invalid_argument);
}

// --compare takes its two batch workbooks and nothing else, and plans no run.
TEST(ParseLaunchOptionsTest, CompareTakesTwoBatchWorkbooksAlone) {
  LaunchOptions options = ParseLaunchOptions({"--compare", "/a/Batch_output_1.xlsx", "b.xlsx"});
  EXPECT_EQ(options.mode, LaunchMode::kCompare);
  ASSERT_EQ(options.compare.size(), 2u);
  EXPECT_EQ(options.compare[0], "/a/Batch_output_1.xlsx");
  EXPECT_EQ(options.compare[1], std::filesystem::absolute("b.xlsx"));
  EXPECT_TRUE(options.model.empty());
  EXPECT_EQ(PlanLaunch(options, {}, std::nullopt, std::nullopt, 1).kind, LaunchKind::kCompare);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{"--compare", "a.xlsx"}, "--compare needs two batch workbooks"},
      {{"--compare"}, "--compare needs two batch workbooks"},
      {{"--compare", "a.xlsx", "b.xlsx", "m.xlsm"}, "--compare takes the two batch workbooks alone"},
      {{"--workers", "2", "--compare", "a.xlsx", "b.xlsx"}, "--compare takes the two"},
      {{"--compare", "a.xlsx", "b.xlsx", "--engine", "native"}, "--compare takes the two"},
      {{"--compare", "a.xlsx", "b.xlsx", "--compare", "c.xlsx", "d.xlsx"}, "compares two batches"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    try {
      ParseLaunchOptions(c.args);
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.error));
    }
  }
}

// --engine auto: the engine where its check agrees with Excel, the office where it does not,
// and a refusal naming the cells and the office to install where there is none.
TEST(DecideEngineTest, TheChecksVerdictAndTheOfficeInstalledDecide) {
  EngineVerdict agrees;
  agrees.model_name = "Corvatel_Model.xlsm";
  agrees.depended = 81351;
  EngineVerdict refuses = agrees;
  refuses.cannot_compute = "byMonthBills!F126 (=SUM(Inputs:Lookups!A1)): Excel 0, the engine "
                           "does not compute the reference Inputs:Lookups!A1";
  refuses.refusal = refuses.cannot_compute + "; run it with --engine office";
  EngineVerdict leaves = agrees;
  leaves.elsewhere = 3;

  EngineDecision native = DecideEngine(agrees, true);
  EXPECT_EQ(native.engine, Engine::kNative);
  EXPECT_EQ(native.lines,
            "Computing with the program's own engine: it agrees with the results saved in "
            "Corvatel_Model.xlsm in the 81,351 formula cells the program depends on\n");
  EXPECT_EQ(native.refusal, "");
  EXPECT_EQ(DecideEngine(agrees, false).engine, Engine::kNative);
  EXPECT_THAT(DecideEngine(leaves, true).lines,
              HasSubstr("depends on\n3 formula cells that feed nothing the program reads"));

  EngineDecision office = DecideEngine(refuses, true);
  EXPECT_EQ(office.engine, Engine::kOffice);
  EXPECT_EQ(office.lines, "Computing in LibreOffice: the program's own engine cannot compute " +
                              refuses.cannot_compute + "\n");
  EXPECT_THAT(office.reason, HasSubstr("byMonthBills!F126"));

  EngineVerdict damaged = refuses;
  damaged.damaged = true;
  damaged.cannot_compute = "m.xlsm, sheet \"batchInputs\", cell O2: the cell holds more than one value";
  for (bool office_installed : {true, false}) {
    EngineDecision refused = DecideEngine(damaged, office_installed);
    EXPECT_EQ(refused.refusal, damaged.cannot_compute);
    EXPECT_EQ(refused.lines, "");
  }

  EngineDecision none = DecideEngine(refuses, false);
  EXPECT_EQ(none.lines, "");
  EXPECT_THAT(none.refusal, HasSubstr("cannot compute byMonthBills!F126"));
  EXPECT_THAT(none.refusal, HasSubstr("apt install libreoffice-calc-nogui"));
}

TEST(PlanLaunchTest, DecidesFromTheOptionsTheFileAndTheLock) {
  BatchLockHolder other;
  other.token = "other-token";
  other.what = "corvatel-run --workers 2";
  other.pid = 4321;
  other.host = "node1";
  other.started = "2026-12-18T09:00:00";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> mode;  // Lookups!Q2 as the file shows it
    std::optional<BatchLockHolder> holder;
    std::optional<std::string> token;
    LaunchKind kind;
    std::string text;  // the refusal, or what the lock names
  } cases[] = {
      {{}, "N", {}, {}, LaunchKind::kOneOffice, ""},
      {{}, std::nullopt, {}, {}, LaunchKind::kOneOffice, ""},
      {{}, "Y", {}, {}, LaunchKind::kParts, "corvatel-run --workers 3"},
      {{"--workers", "2"}, "Y", {}, {}, LaunchKind::kParts, "corvatel-run --workers 2"},
      {{"--workers", "2"}, std::nullopt, {}, {}, LaunchKind::kParts, "corvatel-run --workers 2"},
      {{"--resume"}, "Y", {}, {}, LaunchKind::kParts, "corvatel-run --resume"},
      {{"--shard", "2/4"}, "Y", {}, {}, LaunchKind::kParts, "corvatel-run --shard 2/4"},
      {{"--workers", "2"},
       "N",
       {},
       {},
       LaunchKind::kRefuse,
       "Lookups!Q2 of /data/Corvatel_Model.xlsm holds \"N\", not a batch run (\"Y\"); "
       "--workers, --shard and --resume apply to batches only"},
      {{"--serial"}, "N", {}, {}, LaunchKind::kOneOffice, "corvatel-run --serial"},
      {{"--merge"}, "Y", {}, {}, LaunchKind::kMerge, "corvatel-run --merge"},
      {{"--check", "4"}, "N", {}, {}, LaunchKind::kRefuse, "--check checks batches only"},
      {{"--check", "4"}, "Y", other, {}, LaunchKind::kRefuse, "another batch"},
      {{"--check", "4"}, "Y", other, "other-token", LaunchKind::kCheckInOffice, ""},
      {{"--check", "4"}, "Y", {}, {}, LaunchKind::kCheckInOffice, ""},
      {{"--check-model"}, "Y", other, {}, LaunchKind::kCheckModel, ""},
      // The program's own engine runs a batch in parts and a single case in one corvatel.
      {{"--engine", "native"}, "Y", {}, {}, LaunchKind::kParts,
       "corvatel-run --workers 3 --engine native"},
      // The holder is shown as the whole command: engine, parts, resume and audit as given.
      {{"--workers", "2", "--engine", "native", "--resume"}, "Y", {}, {}, LaunchKind::kParts,
       "corvatel-run --workers 2 --resume --engine native"},
      {{"--shard", "2/4", "--resume", "--engine", "native", "--audit", "5"}, "Y", {}, {},
       LaunchKind::kParts, "corvatel-run --shard 2/4 --resume --engine native --audit 5"},
      {{"--resume", "--engine", "native"}, "Y", {}, {}, LaunchKind::kParts,
       "corvatel-run --resume --engine native"},
      {{"--serial", "--engine", "native"}, "Y", {}, {}, LaunchKind::kOneOffice,
       "corvatel-run --serial --engine native"},
      {{"--engine", "native"}, "N", {}, {}, LaunchKind::kOneOffice, ""},
      {{"--engine", "native"}, std::nullopt, {}, {}, LaunchKind::kOneOffice, ""},
      {{"--engine", "native", "--check", "2"}, "Y", {}, {}, LaunchKind::kCheckInOffice, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.mode.value_or("(unknown)"));
    ModelPeek peek;
    peek.mode = c.mode;
    peek.filled_rows = 14;
    LaunchPlan plan = PlanLaunch(Parsed(c.args), peek, c.holder, c.token, 3);
    EXPECT_EQ(plan.kind, c.kind);
    if (c.kind == LaunchKind::kRefuse)
      EXPECT_THAT(plan.refusal, HasSubstr(c.text));
    else
      EXPECT_EQ(plan.lock_what, c.text);
  }
}

TEST(PlanPartsTest, AResumeTakesTheCheckpointsCountUnlessToldOtherwise) {
  struct Case {
    std::vector<std::string> args;
    std::vector<CheckpointPart> checkpoint;
    int count;
    std::string refusal;
  } cases[] = {
      {{}, {}, 4, ""},
      {{"--workers", "3"}, {}, 3, ""},
      // Without --resume the checkpoint is replaced, whatever its count.
      {{"--workers", "3"}, {{"Part_1_of_2.json", 2}}, 3, ""},
      // The default (4 here) may differ from the count the batch began with.
      {{"--resume"}, {{"Part_1_of_2.json", 2}, {"Part_2_of_2.json", 2}}, 2, ""},
      {{"--resume"}, {}, 4, ""},
      {{"--resume", "--workers", "2"}, {{"Part_1_of_2.json", 2}}, 2, ""},
      {{"--resume", "--workers", "3"},
       {{"Part_1_of_2.json", 2}},
       3,
       "splits the batch into 2 parts (Part_1_of_2.json); resume it with --workers 2"},
      {{"--resume"},
       {{"Part_1_of_2.json", 2}, {"Part_1_of_3.json", 3}},
       2,
       "splits the batch into 3 parts (Part_1_of_3.json) and into 2 parts (Part_1_of_2.json)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    PartsPlan plan = PlanParts(Parsed(c.args), 4, c.checkpoint, "/data/_Output_Batch");
    EXPECT_EQ(plan.count, c.count);
    if (c.refusal.empty())
      EXPECT_EQ(plan.refusal, "");
    else
      EXPECT_THAT(plan.refusal, HasSubstr(c.refusal));
  }
}

TEST(ResumeCommandTest, NamesThePartsEvenWhenTheDefaultChoseThem) {
  // A resume recomputes the default from the memory free then; the command must not depend
  // on it.
  EXPECT_EQ(ResumeCommand(Parsed({}), 2),
            "corvatel-run --resume --workers 2 /data/Corvatel_Model.xlsm");
  EXPECT_EQ(ResumeCommand(Parsed({"--engine", "native"}), 2),
            "corvatel-run --resume --workers 2 --engine native /data/Corvatel_Model.xlsm");
}

TEST(ResumeCommandTest, CarriesTheEngineAndTheAuditOfTheBatch) {
  struct Case {
    std::vector<std::string> args;
    std::string command;
  } cases[] = {
      {{"--workers", "3", "--engine", "native"},
       "corvatel-run --resume --workers 3 --engine native /data/Corvatel_Model.xlsm"},
      {{"--resume", "--engine", "native"},
       "corvatel-run --resume --workers 3 --engine native /data/Corvatel_Model.xlsm"},
      {{"--workers", "3", "--engine", "office"},
       "corvatel-run --resume --workers 3 --engine office /data/Corvatel_Model.xlsm"},
      {{"--workers", "3", "--engine", "native", "--audit", "4"},
       "corvatel-run --resume --workers 3 --engine native --audit 4 /data/Corvatel_Model.xlsm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    EXPECT_EQ(ResumeCommand(Parsed(c.args), 3), c.command);
  }
  // Left to choose, the engine the check chose is named.
  LaunchOptions chosen = Parsed({"--workers", "3"});
  chosen.engine = Engine::kNative;
  EXPECT_EQ(ResumeCommand(chosen, 3),
            "corvatel-run --resume --workers 3 --engine native /data/Corvatel_Model.xlsm");
}

}  // namespace
}  // namespace corvatel
