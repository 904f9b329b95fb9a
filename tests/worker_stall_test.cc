// A worker of a batch on the program's own engine that stops (SIGSTOP) from outside, as an
// analyst meets it when a machine suspends a process: corvatel-run must end it once it has
// finished no run for CORVATEL_HOST_TIMEOUT seconds, end the batch as for a failed part (its
// finished runs kept, the way to go on said) and let --resume complete it as a serial run would.
// No office is involved.
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e_support.h"
#include "tests/support/workbook_diff.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using namespace std::chrono_literals;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

// The process whose arguments hold every one of `words`, none when there is none.
std::optional<pid_t> ProcessWith(const std::vector<std::string>& words) {
  std::optional<pid_t> found;
  DIR* proc = opendir("/proc");
  while (dirent* entry = proc ? readdir(proc) : nullptr) {
    pid_t pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    std::ifstream in("/proc/" + std::string(entry->d_name) + "/cmdline");
    std::vector<std::string> args;
    for (std::string arg; std::getline(in, arg, '\0');) args.push_back(arg);
    bool all = !args.empty();
    for (const std::string& word : words)
      all = all && std::find(args.begin(), args.end(), word) != args.end();
    if (all) found = pid;
  }
  if (proc) closedir(proc);
  return found;
}

class WorkerStallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    place_ = fs::temp_directory_path() / ("corvatel-worker-stall-" + std::to_string(getpid()));
    fs::remove_all(place_);
    fs::create_directories(place_);
    folder_ = place_ / "data folder";
    fs::copy(EXAMPLE_DATA, folder_, fs::copy_options::recursive);
    fs::copy_file(EXAMPLE_BATCH_MODEL, folder_ / "Corvatel_Model.xlsm",
                  fs::copy_options::overwrite_existing);
  }
  void TearDown() override { fs::remove_all(place_); }

  int Shell(const std::string& command, const std::string& log) {
    int raw = std::system((command + " >" + Quote((place_ / log).string()) + " 2>&1 </dev/null").c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path place_, folder_;
};

TEST_F(WorkerStallTest, AStoppedNativeWorkerIsEndedAndTheResumedBatchEqualsASerialRun) {
  const fs::path model = folder_ / "Corvatel_Model.xlsm";
  const fs::path output = folder_ / "_Output_Batch";
  const fs::path batch = output / ("Batch_output_" + LocalStamp() + ".xlsx");
  ASSERT_EQ(Shell(std::string(CORVATEL_RUN) + " --serial --engine native " + Quote(model.string()),
                  "serial.txt"),
            0)
      << Slurp(place_ / "serial.txt");
  const fs::path serial = place_ / "serial.xlsx";
  fs::rename(batch, serial);
  fs::remove_all(output);

  fs::path out = place_ / "stdout.txt", err = place_ / "stderr.txt";
  pid_t launcher = fork();
  if (launcher == 0) {
    setenv("CORVATEL_HOST_TIMEOUT", "5", 1);
    setenv("CORVATEL_PROGRESS", "off", 1);
    if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
    execl(CORVATEL_RUN, CORVATEL_RUN, "--engine", "native", "--workers", "2", model.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // The second part's worker, stopped as soon as it is seen.
  std::optional<pid_t> worker;
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (!(worker = ProcessWith({"--worker", "2/2", folder_.string()})) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(worker) << Slurp(out) << Slurp(err);
  kill(*worker, SIGSTOP);
  auto stopped = std::chrono::steady_clock::now();
  int raw = 0;
  while (waitpid(launcher, &raw, WNOHANG) != launcher) {
    if (std::chrono::steady_clock::now() > stopped + 60s) {
      kill(*worker, SIGKILL);
      kill(launcher, SIGKILL);
      waitpid(launcher, &raw, 0);
      FAIL() << "corvatel-run did not end within 60 s of its worker's stop:\n" << Slurp(err);
    }
    std::this_thread::sleep_for(20ms);
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
  std::printf("corvatel-run ended %.1f s after its worker stopped\n", seconds);
  const std::string errors = Slurp(err);
  ASSERT_TRUE(WIFEXITED(raw)) << errors;
  EXPECT_EQ(WEXITSTATUS(raw), 1) << errors;
  // 5 s without a finished run, then SIGTERM, which the stopped worker takes at once.
  EXPECT_LT(seconds, 5 + 10);
  EXPECT_THAT(errors, ContainsRegex("corvatel-run: part 2 of 2 \\(process " +
                                    std::to_string(*worker) +
                                    "\\) has finished no run for [5-9]\\.[0-9] seconds "
                                    "\\(CORVATEL_HOST_TIMEOUT\\); it is ended\n"));
  EXPECT_THAT(errors, HasSubstr("the batch ended early (part 2 of 2 failed)"));
  EXPECT_THAT(errors, HasSubstr("corvatel-run --resume --workers 2 --engine native " +
                                model.string() + " continues it"));
  EXPECT_TRUE(fs::is_regular_file(output / ("Batch_output_" + LocalStamp() + "_incomplete.xlsx")))
      << errors;
  EXPECT_FALSE(ProcessWith({"--worker", "2/2", folder_.string()})) << "the worker outlived its batch";

  ASSERT_EQ(Shell(std::string(CORVATEL_RUN) + " --resume --workers 2 --engine native " +
                      Quote(model.string()),
                  "resumed.txt"),
            0)
      << Slurp(place_ / "resumed.txt");
  EXPECT_THAT(Slurp(place_ / "resumed.txt"), HasSubstr("Resuming part 1 of 2"));
  EXPECT_THAT(corvatel::testing::WorkbookDifferences(serial, batch), ::testing::IsEmpty());
}

}  // namespace
