// A batch on a Slurm cluster as an analyst submits it: a single-node cluster of its own
// (scripts/slurm-local, daemons started and stopped by the suite), scripts/slurm-batch, and
// the merged workbook against the batch run serially in one office.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "tests/e2e_support.h"
#include "tests/support/workbook_diff.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

struct Result {
  int status = -1;
  std::string out;
};

// A command line run with the cluster's configuration; standard output and error together.
Result Shell(const std::string& command, const fs::path& scratch) {
  fs::path out = scratch / "output.txt";
  int raw = std::system((command + " >" + Quote(out) + " 2>&1 </dev/null").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out)};
}

class SlurmTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (geteuid() != 0) return;  // each test says why it is skipped
    root_ = fs::temp_directory_path() / ("corvatel-slurm-" + std::to_string(getpid()));
    fs::remove_all(root_);
    folder_ = root_ / "data folder";
    fs::create_directories(folder_);
    fs::create_directories(root_ / "node tmp");
    // The daemons' state lies where the ctest cleanup finds it, should this process die.
    Result up = Shell(std::string(SLURM_LOCAL) + " up " + Quote(SLURM_STATE), root_);
    cluster_up_ = up.status == 0;
    cluster_log_ = up.out;
    setenv("SLURM_CONF", (fs::path(SLURM_STATE) / "slurm.conf").c_str(), 1);
    setenv("CORVATEL_NODE_TMP", (root_ / "node tmp").c_str(), 1);
    setenv("TMPDIR", (root_ / "node tmp").c_str(), 1);  // the check's office on the login node
    setenv("CORVATEL_RUN", CORVATEL_RUN, 1);
    model_ = corvatel::testing::MakeModelFolder(folder_, "--mode Y");
    if (model_.empty()) return;
    // The reference: the batch in one office, as the model's macro runs it.
    Result serial =
        Shell(std::string(CORVATEL_RUN) + " --serial --engine office " + Quote(model_), root_);
    fs::path workbook = folder_ / "_Output_Batch" / Workbook();
    if (serial.status == 0 && fs::exists(workbook)) {
      serial_ = corvatel::testing::Cells(workbook);
      fs::copy_file(workbook, root_ / "serial.xlsx");
      fs::remove_all(folder_ / "_Output_Batch");
    }
  }
  static void TearDownTestSuite() {
    if (root_.empty()) return;
    Shell(std::string(SLURM_LOCAL) + " down " + Quote(SLURM_STATE), root_);
    fs::remove_all(root_);
  }

  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "a Slurm cluster of its own needs root";
    ASSERT_TRUE(cluster_up_) << cluster_log_;
    ASSERT_FALSE(model_.empty()) << "the data folder could not be made";
    ASSERT_FALSE(serial_.empty()) << "the serial batch failed";
    fs::remove_all(folder_ / "_Output_Batch");
    fs::remove_all(folder_ / "_Slurm");
  }
  void TearDown() override {
    // Nothing of a task is left on the node: its office, profile, pipe and model copy.
    EXPECT_THAT(corvatel::testing::OfficesUnder(root_ / "node tmp"), ::testing::IsEmpty());
    EXPECT_TRUE(fs::is_empty(root_ / "node tmp"));
  }

  static std::string Workbook() { return "Batch_output_" + corvatel::testing::LocalStamp() + ".xlsx"; }

  Result SlurmBatch(const std::string& options) {
    return Shell(std::string(SLURM_BATCH) + " " + Quote(model_) + " " + options, root_);
  }

  static fs::path root_, folder_, model_;
  static bool cluster_up_;
  static std::string cluster_log_;
  static corvatel::testing::WorkbookCells serial_;
};

fs::path SlurmTest::root_, SlurmTest::folder_, SlurmTest::model_;
bool SlurmTest::cluster_up_ = false;
std::string SlurmTest::cluster_log_;
corvatel::testing::WorkbookCells SlurmTest::serial_;

TEST_F(SlurmTest, ThreeTasksAndTheirMergeGiveTheSerialWorkbook) {
  auto start = std::chrono::steady_clock::now();
  Result run = SlurmBatch("--tasks 3 --engine office --wait");
  std::printf("3 tasks and the merge on the cluster: %.1f s\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_THAT(run.out, HasSubstr("Batch: 14 runs in 4 cases, 14 to be evaluated"));
  EXPECT_THAT(run.out, ::testing::ContainsRegex("job array [0-9]+: tasks 1-3 of 3"));
  EXPECT_THAT(run.out, HasSubstr("slurm-batch: the batch is merged"));
  fs::path workbook = folder_ / "_Output_Batch" / Workbook();
  ASSERT_TRUE(fs::exists(workbook)) << run.out;
  EXPECT_TRUE(corvatel::testing::Cells(workbook) == serial_);
  // Every task's log shows its part and the runs it evaluated.
  for (int task = 1; task <= 3; ++task) {
    std::smatch job;
    ASSERT_TRUE(std::regex_search(run.out, job, std::regex("job array ([0-9]+)")));
    std::string log = Slurp(folder_ / "_Slurm" / ("task_" + job[1].str() + "_" + std::to_string(task) + ".log"));
    EXPECT_THAT(log, HasSubstr("Task " + std::to_string(task) + " of 3"));
    EXPECT_THAT(log, HasSubstr("Processing time"));
  }
}

// Left to choose (--engine auto), the submission's check chooses the program's own engine for
// every task, and the resumed task keeps it.
TEST_F(SlurmTest, ACancelledTaskIsNamedByTheMergeAndRunAgainAlone) {
  // The submission waits for the merge in the background while task 2 is cancelled.
  fs::path out = root_ / "submitted.txt";
  pid_t submitter = fork();
  if (submitter == 0) {
    if (!freopen(out.c_str(), "w", stdout) || dup2(STDOUT_FILENO, STDERR_FILENO) < 0) _exit(126);
    execl(SLURM_BATCH, SLURM_BATCH, model_.c_str(), "--tasks", "3", "--wait",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::smatch job;
  std::string text;
  auto deadline = std::chrono::steady_clock::now() + 120s;
  while (!std::regex_search(text = Slurp(out), job, std::regex("job array ([0-9]+):")) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ASSERT_FALSE(job.empty()) << text;
  std::string array = job[1].str();
  EXPECT_EQ(Shell("scancel " + array + "_2", root_).status, 0);
  int raw = 0;
  waitpid(submitter, &raw, 0);
  text = Slurp(out);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << text;
  EXPECT_THAT(text, ::testing::ContainsRegex("cannot be merged:[^\n]*part(s)? 2"));
  EXPECT_THAT(text, HasSubstr("--tasks 3 --resume --only <their numbers>"));
  EXPECT_THAT(text, HasSubstr("the merge failed"));
  EXPECT_THAT(text, HasSubstr("Computing with the program's own engine: it agrees with"));
  fs::path workbook = folder_ / "_Output_Batch" / Workbook();
  EXPECT_FALSE(fs::exists(workbook));

  // Task 2 alone again; the merge then takes the parts of tasks 1 and 3 as they are.
  Result again = SlurmBatch("--tasks 3 --resume --only 2 --wait");
  ASSERT_EQ(again.status, 0) << again.out;
  EXPECT_THAT(again.out, ::testing::ContainsRegex("job array [0-9]+: tasks 2 of 3"));
  EXPECT_THAT(again.out, HasSubstr("the tasks compute with --engine native, as the parts being "
                                   "resumed were"));
  ASSERT_TRUE(fs::exists(workbook)) << again.out;
  EXPECT_THAT(corvatel::testing::WorkbookDifferences(root_ / "serial.xlsx", workbook),
              ::testing::IsEmpty());
}

TEST_F(SlurmTest, ABatchThatCannotServeIsRefusedBeforeSubmission) {
  Result bad = SlurmBatch("--tasks 0");
  EXPECT_EQ(bad.status, 2);
  EXPECT_THAT(bad.out, HasSubstr("--tasks takes a number of tasks from 1 to 9999, not \"0\""));
  // A model whose Inputs hold a single case ("N" in the batch cell).
  fs::path single_model = root_ / "single case" / "Corvatel_Model.xlsm";
  fs::create_directories(single_model.parent_path());
  ASSERT_EQ(Shell(std::string(MAKE_MODEL) + " " + Quote(single_model) + " --mode N", root_).status, 0);
  Result single = Shell(std::string(SLURM_BATCH) + " " + Quote(single_model) + " --tasks 2", root_);
  EXPECT_EQ(single.status, 2);
  EXPECT_THAT(single.out, HasSubstr("holds \"N\", not a batch run"));
  EXPECT_THAT(single.out, HasSubstr("the batch was not submitted"));
  EXPECT_EQ(Shell("squeue -h", root_).out, "");  // nothing was submitted
}

}  // namespace
