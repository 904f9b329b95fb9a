// Runs beside each other on one machine, as analysts start them: no run reaches another run's
// office, model or files. Single cases started together in data folders of their own each get
// what they get alone; a second batch of a data folder is refused while the first runs and
// ends as a serial run does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::Cells;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using ::testing::HasSubstr;

struct Outcome {
  int status = -1;
  std::string out, err;
};

class RunIsolationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    place_ = fs::temp_directory_path() /
             ("corvatel-isolation-" + std::to_string(getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(place_);
    fs::create_directories(place_ / "tmp");
  }
  void TearDown() override { fs::remove_all(place_); }

  // Starts every command line at once, each in the background of one shell, and waits for all.
  std::vector<Outcome> Together(const std::vector<std::string>& commands) {
    std::string script;
    for (size_t i = 0; i < commands.size(); ++i) {
      std::string stem = Quote((place_ / ("run" + std::to_string(i))).string());
      script += "( TMPDIR=" + Quote((place_ / "tmp").string()) + " " + commands[i] + " >" + stem +
                ".out 2>" + stem + ".err </dev/null; echo $? >" + stem + ".status ) & ";
    }
    std::system((script + "wait").c_str());
    std::vector<Outcome> outcomes;
    for (size_t i = 0; i < commands.size(); ++i) {
      fs::path stem = place_ / ("run" + std::to_string(i));
      Outcome outcome;
      std::string status = Slurp(stem.string() + ".status");
      outcome.status = status.empty() ? -1 : std::stoi(status);
      outcome.out = Slurp(stem.string() + ".out");
      outcome.err = Slurp(stem.string() + ".err");
      outcomes.push_back(outcome);
    }
    return outcomes;
  }

  static std::string Run(const fs::path& model, const std::string& options = "") {
    // The office computes unless a test says otherwise: the isolation of its offices is tried.
    std::string engine = options.find("--engine") == std::string::npos ? "--engine office " : "";
    return std::string(CORVATEL_RUN) + " " + engine + options + " " + Quote(model.string());
  }

  // The offices still running of the runs' TMPDIR.
  size_t OfficesLeft() const { return corvatel::testing::OfficesUnder(place_ / "tmp").size(); }

  fs::path place_;
};

// The single case's two reports, cell by cell.
std::vector<corvatel::testing::WorkbookCells> Reports(const fs::path& folder) {
  std::string stamp = LocalStamp();
  return {
      Cells(folder / "_Output_Brevant" / ("RES_01 Fuel Cell_Brevant_output_" + stamp + ".xlsx")),
      Cells(folder / "_Output_COS" / ("RES_01 Fuel Cell_CoS_output_" + stamp + ".xlsx"))};
}

TEST_F(RunIsolationTest, SingleCasesStartedTogetherEachGetWhatTheyGetAlone) {
  // Four data folders of one model, the customer's load of another kind in each.
  const char* kinds[] = {"residential", "small-commercial", "large-commercial", "residential-gaps"};
  fs::path first = corvatel::testing::MakeModelFolder(place_ / "folder 0", "");
  ASSERT_FALSE(first.empty());
  std::vector<fs::path> models;
  for (int i = 0; i < 4; ++i) {
    fs::path folder = place_ / ("folder " + std::to_string(i));
    if (i > 0) fs::copy(place_ / "folder 0", folder, fs::copy_options::recursive);
    ASSERT_EQ(std::system((std::string(MAKE_LOAD_SHAPES) + " " +
                           Quote((folder / "_InputLoadShapes.xlsx").string()) +
                           " RES_01:" + kinds[i] + " >/dev/null 2>&1")
                              .c_str()),
              0);
    models.push_back(folder / "Corvatel_Model.xlsm");
  }
  // Alone, one after the other.
  std::vector<std::vector<corvatel::testing::WorkbookCells>> alone;
  for (const fs::path& model : models) {
    Outcome outcome = Together({Run(model)})[0];
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    alone.push_back(Reports(model.parent_path()));
    fs::remove_all(model.parent_path() / "_Output_Brevant");
    fs::remove_all(model.parent_path() / "_Output_COS");
  }
  ASSERT_NE(alone[0], alone[1]) << "the loads do not tell the runs apart";

  for (size_t together : {2u, 4u}) {
    SCOPED_TRACE(std::to_string(together) + " single cases together");
    std::vector<std::string> commands;
    for (size_t i = 0; i < together; ++i) commands.push_back(Run(models[i]));
    std::vector<Outcome> outcomes = Together(commands);
    for (size_t i = 0; i < together; ++i) {
      EXPECT_EQ(outcomes[i].status, 0) << outcomes[i].err;
      EXPECT_EQ(Reports(models[i].parent_path()), alone[i]) << "folder " << i;
    }
    EXPECT_EQ(OfficesLeft(), 0u);
  }
}

TEST_F(RunIsolationTest, ASecondBatchOfAFolderIsRefusedWhileTheFirstEndsAsASerialRunDoes) {
  fs::path model = corvatel::testing::MakeModelFolder(place_ / "data folder", "--mode Y --runs 4");
  ASSERT_FALSE(model.empty());
  fs::path output = model.parent_path() / "_Output_Batch";
  fs::path workbook = output / ("Batch_output_" + LocalStamp() + ".xlsx");

  Outcome serial = Together({Run(model, "--serial")})[0];
  ASSERT_EQ(serial.status, 0) << serial.err;
  auto serial_cells = Cells(workbook);
  fs::remove_all(output);

  // The first batch, and every other way of starting a batch of the folder while it holds the
  // lock: each is refused, names the running one, and leaves its parts alone.
  std::string first_command =
      "TMPDIR=" + Quote((place_ / "tmp").string()) + " " + Run(model, "--workers 2") + " >" +
      Quote((place_ / "first.out").string()) + " 2>" + Quote((place_ / "first.err").string()) +
      " </dev/null; echo $? >" + Quote((place_ / "first.status").string());
  std::thread first([&] { std::system(first_command.c_str()); });
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  while (!fs::exists(output / "Batch.lock") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(fs::exists(output / "Batch.lock"));
  std::vector<Outcome> second = Together({Run(model, "--workers 2"), Run(model, "--serial"),
                                          Run(model, "--merge"), Run(model, "--check 2")});
  for (const Outcome& refused : second) {
    EXPECT_EQ(refused.status, 2) << refused.out << refused.err;
    EXPECT_THAT(refused.err, HasSubstr("another batch of this data folder is running: "
                                       "corvatel-run --workers 2 (process "));
    EXPECT_THAT(refused.err, HasSubstr((output / "Batch.lock").string()));
  }
  first.join();
  ASSERT_EQ(Slurp(place_ / "first.status"), "0\n") << Slurp(place_ / "first.err");
  EXPECT_EQ(Cells(workbook), serial_cells);
  EXPECT_FALSE(fs::exists(output / "Batch.lock")) << "the lock outlived its batch";
  EXPECT_EQ(OfficesLeft(), 0u);
}

}  // namespace
