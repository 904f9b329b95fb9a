// A spreadsheet host that dies or stops answering in the middle of a run, as an analyst meets
// it: corvatel-run on a model built by make_model, its LibreOffice killed or stopped from
// outside while corvatel works. The program must end within a bounded time, say what it was
// doing, exit with a failure, keep a batch's finished rows, and leave no office behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "io/xlsx_reader.h"
#include "tests/e2e_support.h"

namespace {

namespace fs = std::filesystem;
using corvatel::testing::LocalStamp;
using corvatel::testing::Quote;
using corvatel::testing::Slurp;
using namespace std::chrono_literals;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

int Shell(const std::string& command) {
  int raw = std::system((command + " >/dev/null 2>&1 </dev/null").c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

struct Outcome {
  int status = -1;
  std::string out, err;
  double seconds = 0;  // from the blow to the launcher's end
};

class HostFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* outer = std::getenv("TMPDIR");
    outer_tmpdir_ = outer ? std::optional<std::string>(outer) : std::nullopt;
    folder_ = fs::temp_directory_path() /
              ("corvatel-host-failure-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
              "data folder";
    temporary_ = folder_.parent_path() / "tmp";
    fs::remove_all(folder_.parent_path());
    fs::create_directories(folder_);
    fs::create_directories(temporary_);
    setenv("TMPDIR", temporary_.c_str(), 1);  // for every launcher this test starts
    setenv("CORVATEL_PROGRESS", "off", 1);    // standard error holds the failure alone
  }
  void TearDown() override {
    for (pid_t pid : Offices()) kill(pid, SIGKILL);
    unsetenv("CORVATEL_PROGRESS");
    if (outer_tmpdir_)
      setenv("TMPDIR", outer_tmpdir_->c_str(), 1);
    else
      unsetenv("TMPDIR");
    fs::remove_all(folder_.parent_path());
  }

  fs::path MakeModel(const std::string& options) {
    fs::path model = corvatel::testing::MakeModelFolder(folder_, options);
    EXPECT_FALSE(model.empty()) << "the data folder could not be made";
    return model.empty() ? folder_ / "Corvatel_Model.xlsm" : model;
  }

  // Runs corvatel-run on `model`; once its output holds `count` times `when`, does `blow` to
  // the office.
  // Gives the launcher `limit` from the blow to end; kills it and fails the test otherwise.
  Outcome LaunchAndBreak(const fs::path& model, const std::string& when, int count,
                         const std::function<void(pid_t)>& blow, std::chrono::seconds limit,
                         const char* host_timeout = nullptr, const char* workers = nullptr) {
    fs::path out = folder_.parent_path() / "stdout.txt", err = folder_.parent_path() / "stderr.txt";
    pid_t launcher = fork();
    if (launcher == 0) {
      if (host_timeout) setenv("CORVATEL_HOST_TIMEOUT", host_timeout, 1);
      if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
      if (workers)
        execl(CORVATEL_RUN, CORVATEL_RUN, "--engine", "office", "--workers", workers, model.c_str(),
              static_cast<char*>(nullptr));
      else
        execl(CORVATEL_RUN, CORVATEL_RUN, "--engine", "office", model.c_str(),
              static_cast<char*>(nullptr));
      _exit(127);
    }
    Outcome outcome;
    auto seen = [&] {
      std::string text = Slurp(out);
      int found = 0;
      for (size_t at = text.find(when); at != std::string::npos; at = text.find(when, at + 1))
        ++found;
      return found >= count;
    };
    auto deadline = std::chrono::steady_clock::now() + 240s;
    int raw = 0;
    bool ended = false;
    while (!seen()) {
      if (waitpid(launcher, &raw, WNOHANG) == launcher) {
        ended = true;
        break;
      }
      if (std::chrono::steady_clock::now() > deadline) break;
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(ended) << "the run ended before the blow:\n" << Slurp(out) << Slurp(err);
    std::vector<pid_t> offices = Offices();
    EXPECT_FALSE(offices.empty());
    auto blown = std::chrono::steady_clock::now();
    if (!ended)
      for (pid_t pid : offices) blow(pid);
    while (!ended) {
      if (waitpid(launcher, &raw, WNOHANG) == launcher) break;
      if (std::chrono::steady_clock::now() > blown + limit) {
        ADD_FAILURE() << "corvatel-run did not end within " << limit.count() << " s";
        kill(launcher, SIGKILL);
        waitpid(launcher, &raw, 0);
        break;
      }
      std::this_thread::sleep_for(50ms);
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - blown).count();
    std::printf("corvatel-run ended %.1f s after the blow\n", outcome.seconds);
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = Slurp(out);
    outcome.err = Slurp(err);
    return outcome;
  }

  // The RunIDs of the rows of a batch workbook, header row first.
  static std::vector<std::string> RunIds(const fs::path& workbook) {
    std::vector<std::string> ids;
    corvatel::XlsxWorkbook(workbook).ReadSheet("Batch_output", [&](int, const auto& cells) {
      ids.push_back(cells.empty() ? "" : cells[0].text);
    });
    return ids;
  }

  // The offices of this test's launchers, whose profiles lie in its temporary folder; the
  // offices of tests running beside it are left alone.
  std::vector<pid_t> Offices() const { return corvatel::testing::OfficesUnder(temporary_); }

  fs::path folder_;
  fs::path temporary_;
  std::optional<std::string> outer_tmpdir_;
};

TEST_F(HostFailureTest, AnOfficeKilledDuringASingleCaseEndsTheRunNamingThePassAndYear) {
  fs::path model = MakeModel("--mode N --tech 'Fuel Cell'");
  Outcome run = LaunchAndBreak(model, "PostRate & Year & Tech: RES_01  E-TOU-C  3 ", 1,
                               [](pid_t pid) { kill(pid, SIGKILL); }, 60s);
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(run.err, ContainsRegex("^Error during the Post pass, year [0-9]+ of the single "
                                     "case \"RES_01 Fuel Cell\": "));
  EXPECT_THAT(run.out, Not(HasSubstr("Processing time")));
  EXPECT_TRUE(fs::is_empty(folder_ / "_Output_Model"));  // no model copy, whole or half
  EXPECT_TRUE(fs::is_empty(folder_ / "_Output_Brevant"));
  EXPECT_THAT(Offices(), ::testing::IsEmpty());
}

TEST_F(HostFailureTest, AnOfficeKilledDuringABatchKeepsTheFinishedRunsAndTheBatchResumes) {
  fs::path model = MakeModel("--mode Y");
  // The third run's PreLoad line: two runs are finished.
  Outcome run = LaunchAndBreak(model, "PreLoad:", 3,
                               [](pid_t pid) { kill(pid, SIGKILL); }, 60s, nullptr, "1");
  EXPECT_EQ(run.status, 1) << run.err;
  fs::path output = folder_ / "_Output_Batch";
  fs::path partial = output / ("Batch_output_" + LocalStamp() + "_incomplete.xlsx");
  EXPECT_THAT(run.err, ContainsRegex("^Error during [^\n]* of batchInputs row [0-9]+ \\(RunID "
                                     "[0-9]+\\) of case [A-Z_0-9]+: "));
  EXPECT_THAT(run.err, HasSubstr("finished so far are kept in " +
                                 (output / "Batch_shard_1_of_1.json").string()));
  EXPECT_THAT(run.err, HasSubstr("finished are in " + partial.string()));
  EXPECT_THAT(run.err, HasSubstr("corvatel-run --resume --workers 1 "));
  ASSERT_TRUE(fs::is_regular_file(partial));
  std::vector<std::string> ids = RunIds(partial);
  ASSERT_GE(ids.size(), 3u);  // the header and at least the two finished runs
  EXPECT_EQ(ids[0], "RunID");
  fs::path batch = output / ("Batch_output_" + LocalStamp() + ".xlsx");
  EXPECT_FALSE(fs::exists(batch));
  EXPECT_THAT(Offices(), ::testing::IsEmpty());

  // Resumed, the batch evaluates only the runs it lacks and ends as an uninterrupted one.
  std::string resume = std::string(CORVATEL_RUN) + " --resume --workers 1 " + Quote(model) +
                       " >" + Quote(folder_.parent_path() / "resumed.txt") + " 2>&1";
  ASSERT_EQ(std::system(resume.c_str()), 0) << Slurp(folder_.parent_path() / "resumed.txt");
  std::string resumed = Slurp(folder_.parent_path() / "resumed.txt");
  EXPECT_THAT(resumed, ContainsRegex("Resuming part 1 of 1: [0-9]+ of [0-9]+ runs kept"));
  // Left to choose, the resume keeps the engine its checkpoint was computed by.
  EXPECT_THAT(resumed, HasSubstr("Computing with the office (--engine office), which computed "
                                 "the batch being resumed"));
  corvatel::testing::WorkbookCells resumed_cells = corvatel::testing::Cells(batch);
  EXPECT_EQ(RunIds(batch).size(), 15u);
  fs::remove(batch);
  ASSERT_EQ(Shell(std::string(CORVATEL_RUN) + " --engine office --workers 2 " + Quote(model)), 0);
  EXPECT_TRUE(corvatel::testing::Cells(batch) == resumed_cells);
  EXPECT_THAT(Offices(), ::testing::IsEmpty());
}

TEST_F(HostFailureTest, AnOfficeThatStopsAnsweringEndsABatchWithinTheHostTimeout) {
  fs::path model = MakeModel("--mode Y");
  Outcome run = LaunchAndBreak(model, "PreLoad:", 2,
                               [](pid_t pid) { kill(pid, SIGSTOP); }, 60s, "2", "1");
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_THAT(run.err, ContainsRegex("^Error during [^\n]* of batchInputs row [0-9]+ \\(RunID "
                                     "[0-9]+\\) of case [A-Z_0-9]+: the spreadsheet host has not "
                                     "answered [^\n]* within 2\\.0 seconds; the program ends"));
  fs::path partial = folder_ / "_Output_Batch" / ("Batch_output_" + LocalStamp() + "_incomplete.xlsx");
  EXPECT_THAT(run.err, HasSubstr("finished are in " + partial.string()));
  ASSERT_TRUE(fs::is_regular_file(partial));
  EXPECT_GE(RunIds(partial).size(), 2u);
  // 2 s for the watchdog, then the launcher's bounded end of the stopped office.
  EXPECT_LT(run.seconds, 30);
  EXPECT_THAT(Offices(), ::testing::IsEmpty());
}

}  // namespace
