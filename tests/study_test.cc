// corvatel-run --study on the example data folder with the example batch's model, on the
// program's own engine (no office): a study of 30 runs in copies of at most 12 finishes, resumes
// after an interruption to the same results, and gives what its copies give run one by one; a
// study the model cannot take is refused before anything is written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using namespace std::chrono_literals;
using ::testing::HasSubstr;

constexpr char kGrid[] =
    "grid\n"
    "Load Shape ID,RES_01,SMB_01,LGC_01\n"
    "NEM Generator Size (kWDC),4,5,6,7,8\n"
    "NEM Generator Useful Life (Yrs),10,20\n";

class StudyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    place_ = fs::temp_directory_path() / ("corvatel-study-" + std::to_string(getpid()));
    fs::remove_all(place_);
    fs::create_directories(place_);
    setenv("CORVATEL_STUDY_PART_RUNS", "12", 1);
  }
  void TearDown() override {
    unsetenv("CORVATEL_STUDY_PART_RUNS");
    fs::remove_all(place_);
  }

  // A copy of the example data folder with `model` in it, and a study file `sizes.csv` beside.
  fs::path DataFolder(const std::string& name,
                      const fs::path& model = EXAMPLE_BATCH_MODEL) {
    fs::path folder = place_ / name;
    fs::copy(EXAMPLE_DATA, folder, fs::copy_options::recursive);
    fs::copy_file(model, folder / "Corvatel_Model.xlsm", fs::copy_options::overwrite_existing);
    std::ofstream(folder / "sizes.csv") << kGrid;
    return folder;
  }
  std::string StudyCommand(const fs::path& folder, const std::string& options = "") {
    return std::string(CORVATEL_RUN) + " --engine native --workers 2 " + options + " --study " +
           Quote((folder / "sizes.csv").string()) + " " +
           Quote((folder / "Corvatel_Model.xlsm").string());
  }
  int Shell(const std::string& command, const std::string& log) {
    int raw = std::system(
        (command + " >" + Quote((place_ / log).string()) + " 2>&1 </dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  static fs::path Study(const fs::path& folder) { return folder / "_Output_Study" / "sizes"; }
  static fs::path StudyCsv(const fs::path& folder) {
    return Study(folder) / ("Study_output_" + LocalStamp() + ".csv");
  }

  fs::path place_;
};

TEST_F(StudyRunTest, AStudyInCopiesResumesAndEqualsItsCopiesRunOneByOne) {
  fs::path whole = DataFolder("whole folder");
  ASSERT_EQ(Shell(StudyCommand(whole), "whole.log"), 0) << Slurp(place_ / "whole.log");
  const std::string results = Slurp(StudyCsv(whole));
  EXPECT_EQ(std::count(results.begin(), results.end(), '\n'), 31);
  EXPECT_TRUE(fs::exists(Study(whole) / ("Study_output_" + LocalStamp() + ".xlsx")));
  std::string record = Slurp(Study(whole) / ("Study_record_" + LocalStamp() + ".json"));
  for (const char* copy : {"part_001", "part_002", "part_003"})
    EXPECT_THAT(record, HasSubstr(std::string("\"copy\": \"") + copy + "\""));
  EXPECT_FALSE(fs::exists(Study(whole) / "part_004"));

  // Each copy as a batch of a data folder of its own: the study's lines are theirs in order.
  std::string one_by_one;
  for (int k = 1; k <= 3; ++k) {
    std::string part = "part_00" + std::to_string(k);
    fs::path folder = DataFolder(part, Study(whole) / part / "Corvatel_Model.xlsm");
    ASSERT_EQ(Shell(std::string(CORVATEL_RUN) + " --engine native " +
                        Quote((folder / "Corvatel_Model.xlsm").string()),
                    part + ".log"),
              0)
        << Slurp(place_ / (part + ".log"));
    std::string csv = Slurp(folder / "_Output_Batch" / ("Batch_output_" + LocalStamp() + ".csv"));
    ASSERT_FALSE(csv.empty());
    one_by_one += k == 1 ? csv : csv.substr(csv.find('\n') + 1);
  }
  EXPECT_EQ(results, one_by_one);

  // Interrupted once its first copy is done, then resumed.
  fs::path broken = DataFolder("broken folder");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl("/bin/sh", "sh", "-c",
          ("exec " + StudyCommand(broken) + " >" + Quote((place_ / "broken.log").string()) +
           " 2>&1 </dev/null")
              .c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  const fs::path first_done = Study(broken) / "part_001" / "Study_part.json";
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (fs::exists(first_done)) {
      kill(pid, SIGINT);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(fs::exists(first_done)) << Slurp(place_ / "broken.log");
  bool interrupted = !WIFEXITED(status) || WEXITSTATUS(status) != 0;
  if (interrupted) {
    EXPECT_FALSE(fs::exists(StudyCsv(broken)));
    EXPECT_THAT(Slurp(place_ / "broken.log"), HasSubstr("continue it with corvatel-run --resume"));
    // Without --resume the study is not started over the one that stopped.
    EXPECT_EQ(Shell(StudyCommand(broken), "again.log"), 2);
    EXPECT_THAT(Slurp(place_ / "again.log"), HasSubstr("already holds the study \"sizes\""));
  }
  ASSERT_EQ(Shell(StudyCommand(broken, "--resume"), "resumed.log"), 0)
      << Slurp(place_ / "resumed.log");
  EXPECT_THAT(Slurp(place_ / "resumed.log"),
              HasSubstr("Study sizes: part_001 (runs 1 to 12) kept, finished earlier"));
  EXPECT_EQ(Slurp(StudyCsv(broken)), results);
}

TEST_F(StudyRunTest, AStudyTheModelCannotTakeIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::string study, message;
  } cases[] = {
      {"Load Shape ID\nRES_01\nRES_77\n",
       "sizes.csv, line 3, column \"Load Shape ID\": the load-shape workbook has no Load ID "
       "\"RES_77\""},
      {"Load Shape ID,Colour\nRES_01,red\n",
       "sizes.csv, line 1: \"Colour\" is no header of the model's batchInputs"},
      {"grid\nNEM Generator Size (kWDC),5,big\n",
       "sizes.csv, the grid's combination 2 (lines 2 to 2), column \"NEM Generator Size (kWDC)\": "
       "\"big\" is not a number"},
      {"Load Shape ID,Sector\nRES_01\n", "sizes.csv, line 2: 1 fields where the header row"},
  };
  fs::path folder = DataFolder("refused");
  for (const Case& c : cases) {
    std::ofstream(folder / "sizes.csv") << c.study;
    EXPECT_EQ(Shell(StudyCommand(folder), "refused.log"), 2);
    EXPECT_THAT(Slurp(place_ / "refused.log"), HasSubstr(c.message));
    EXPECT_FALSE(fs::exists(folder / "_Output_Study"));
  }
}

}  // namespace
