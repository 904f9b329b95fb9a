#include "launch/batch_in_parts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Offices and corvatel processes as the launcher sees them, without either: records what was
// asked; each part's corvatel ends with the status the test gives it.
class FakeLaunchServices final : public LaunchServices {
 public:
  std::string NewPipeName(const std::string& role) override { return "pipe_" + role; }
  void StartOffices(std::vector<Worker>& workers, const fs::path&) override {
    if (!office_failure.empty()) throw std::runtime_error(office_failure);
    for (const Worker& worker : workers) started.push_back(worker.pipe);
  }
  void ApplySettings(Worker& worker, const fs::path&) override { settings.push_back(worker.pipe); }
  void WarnOfCellsTheOfficeCannotCompute(Worker& worker, const fs::path&) override {
    warned.push_back(worker.pipe);
  }
  std::optional<std::string> CheckEngine(const fs::path&) override {
    ++engine_checks;
    return engine_refusal;
  }
  pid_t StartCorvatel(const fs::path&, const std::vector<std::string>& args, int, int,
                      const Worker& worker) override {
    std::string line;
    for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
    corvatel.push_back(line);
    pid_t pid = 1000 + worker.shard.index;
    statuses_by_pid[pid] = statuses.at(worker.shard.index - 1);
    return pid;
  }
  int WaitForCorvatel(pid_t pid) override { return statuses_by_pid.at(pid); }
  void EndCorvatel(pid_t pid) override { ended.push_back(pid); }
  void KillCorvatel(pid_t pid) override { killed.push_back(pid); }
  void EndWorkers(std::vector<Worker>& workers) override {
    for (const Worker& worker : workers) stopped.push_back(worker.pipe);
  }

  std::vector<int> statuses;  // by part
  std::string office_failure;
  int engine_checks = 0;
  std::optional<std::string> engine_refusal;
  std::vector<std::string> started, settings, warned, corvatel, stopped;
  std::vector<pid_t> ended, killed;
  std::map<pid_t, int> statuses_by_pid;
};

class BatchInPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("corvatel-parts-" + std::to_string(getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "Corvatel_Model.xlsm") << "a model";
    setenv("CORVATEL_PROGRESS", "off", 1);
    unsetenv("CORVATEL_BATCH_LOCK");
  }
  void TearDown() override { fs::remove_all(folder_); }

  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = args;
    all.push_back((folder_ / "Corvatel_Model.xlsm").string());
    LaunchOptions options = ParseLaunchOptions(all);
    std::streambuf* out = std::cout.rdbuf(out_.rdbuf());
    std::streambuf* err = std::cerr.rdbuf(err_.rdbuf());
    int status =
        RunBatchInParts(options, "/usr/bin/corvatel", "corvatel-run --workers 3", 4, services_);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
    unsetenv("CORVATEL_BATCH_LOCK");
    return status;
  }

  fs::path folder_;
  FakeLaunchServices services_;
  std::ostringstream out_, err_;
};

TEST_F(BatchInPartsTest, EveryPartsOfficeComputesUnderTheFilesSettings) {
  services_.statuses = {0, 1, 0};
  EXPECT_EQ(Run({"--workers", "3"}), 1);
  EXPECT_THAT(services_.started, ElementsAre("pipe_1", "pipe_2", "pipe_3"));
  EXPECT_THAT(services_.settings, ElementsAre("pipe_1", "pipe_2", "pipe_3"));
  EXPECT_THAT(services_.warned, ElementsAre("pipe_1"));  // one warning for the batch
  EXPECT_THAT(
      services_.corvatel,
      ElementsAre("--pipe pipe_1 --data-folder " + folder_.string() + " --shard 1/3 --worker",
                  "--pipe pipe_2 --data-folder " + folder_.string() + " --shard 2/3 --worker",
                  "--pipe pipe_3 --data-folder " + folder_.string() + " --shard 3/3 --worker"));
  EXPECT_THAT(services_.stopped, ElementsAre("pipe_1", "pipe_2", "pipe_3"));
  EXPECT_THAT(err_.str(), HasSubstr("the batch ended early (part 2 of 3 failed)"));
  EXPECT_THAT(err_.str(), HasSubstr("corvatel-run --resume --workers 3 " +
                                    (folder_ / "Corvatel_Model.xlsm").string() + " continues it"));
  // The lock is given up with the batch.
  EXPECT_FALSE(fs::exists(folder_ / "_Output_Batch" / "Batch.lock"));
}

TEST_F(BatchInPartsTest, TheProgramsOwnEngineStartsNoOfficeAndRefusesAModelItCannotCompute) {
  services_.statuses = {0, 1};
  const std::string model = (folder_ / "Corvatel_Model.xlsm").string();
  EXPECT_EQ(Run({"--workers", "2", "--engine", "native"}), 1);
  EXPECT_EQ(services_.engine_checks, 1);
  EXPECT_TRUE(services_.started.empty());
  EXPECT_TRUE(services_.settings.empty());
  EXPECT_TRUE(services_.warned.empty());
  EXPECT_THAT(services_.corvatel,
              ElementsAre("--engine native --model " + model + " --data-folder " +
                              folder_.string() + " --shard 1/2 --worker",
                          "--engine native --model " + model + " --data-folder " +
                              folder_.string() + " --shard 2/2 --worker"));
  EXPECT_THAT(err_.str(), HasSubstr("corvatel-run --resume --workers 2 --engine native " + model));

  // Refused before the lock or any part file is touched.
  FakeLaunchServices refusing;
  refusing.engine_refusal = "Sheet1!B2 (=SUM(A1:A3)) holds 6 in the file and 7 here";
  services_ = refusing;
  fs::create_directories(folder_ / "_Output_Batch");
  std::ofstream(folder_ / "_Output_Batch" / "Batch_shard_1_of_2.json") << "{}";
  EXPECT_EQ(Run({"--engine", "native"}), 2);
  EXPECT_TRUE(services_.corvatel.empty());
  EXPECT_THAT(err_.str(), HasSubstr("corvatel-run: Sheet1!B2 (=SUM(A1:A3))"));
  EXPECT_TRUE(fs::exists(folder_ / "_Output_Batch" / "Batch_shard_1_of_2.json"));
  EXPECT_FALSE(fs::exists(folder_ / "_Output_Batch" / "Batch.lock"));
}

TEST_F(BatchInPartsTest, ABatchOfTheDefaultsPartsIsResumedWithTheirCount) {
  services_.statuses = {0, 0, 0, 130};
  EXPECT_EQ(Run({}), 1);
  EXPECT_EQ(services_.corvatel.size(), 4u);
  EXPECT_THAT(err_.str(), HasSubstr("part 4 of 4 failed"));
  EXPECT_THAT(err_.str(), HasSubstr("corvatel-run --resume --workers 4 "));
}

TEST_F(BatchInPartsTest, AnOfficeThatDoesNotStartEndsTheOthersAndRunsNothing) {
  services_.office_failure = "LibreOffice did not accept connections on the pipe \"pipe_2\"";
  EXPECT_EQ(Run({"--workers", "3"}), 2);
  EXPECT_TRUE(services_.corvatel.empty());
  EXPECT_EQ(services_.stopped.size(), 3u);
  EXPECT_THAT(err_.str(), HasSubstr("corvatel-run: LibreOffice did not accept connections"));
}

TEST_F(BatchInPartsTest, ALockLeftByABatchThatDiedIsTakenOverWithALine) {
  // A batch killed outright leaves its lock; its process has gone.
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  fs::path output = folder_ / "_Output_Batch";
  fs::create_directories(output);
  std::ofstream(output / "Batch.lock")
      << "{\"what\": \"corvatel-run --workers 2\", \"pid\": " << gone << ", \"host\": \"" << host
      << "\", \"started\": \"2026-12-17T09:00:00\", \"token\": \"t\", \"submission\": false}";
  services_.statuses = {1};
  Run({"--workers", "1"});
  EXPECT_EQ(services_.corvatel.size(), 1u);
  EXPECT_THAT(out_.str(),
              HasSubstr("Taking over the batch lock " + (output / "Batch.lock").string() +
                        " of corvatel-run --workers 2 (process " + std::to_string(gone)));
  EXPECT_FALSE(fs::exists(output / "Batch.lock"));
}

}  // namespace
}  // namespace corvatel
