#include "batch/batch_lock.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/test_mount.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

class BatchLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("corvatel-lock-" + std::to_string(getpid())) / "_Output_Batch";
    fs::remove_all(folder_.parent_path());
  }
  void TearDown() override { fs::remove_all(folder_.parent_path()); }

  fs::path file() const { return folder_ / kBatchLockFile; }

  // A lock as another process wrote it.
  void WriteLock(long pid, const std::string& host, const std::string& token, bool submission) {
    fs::create_directories(folder_);
    std::ofstream(file()) << "{\"what\": \"corvatel-run --workers 2\", \"pid\": " << pid
                          << ", \"host\": \"" << host << "\", \"started\": \"2026-12-17T09:00:00\""
                          << ", \"token\": \"" << token
                          << "\", \"submission\": " << (submission ? "true" : "false") << "}";
  }

  static std::string ThisHost() {
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    return name;
  }

  // The number of a process that has ended.
  static long EndedProcess() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
  }

  fs::path folder_;
};

TEST_F(BatchLockTest, TheFirstBatchHoldsTheLockUntilItEndsAndASecondIsRefusedByName) {
  std::ostringstream out;
  {
    BatchLock first =
        BatchLock::Take(folder_, "corvatel-run --workers 2", std::nullopt, false, out);
    ASSERT_TRUE(fs::exists(file()));
    std::optional<BatchLockHolder> holder = BatchLock::Holder(folder_);
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->pid, getpid());
    EXPECT_EQ(holder->host, ThisHost());
    EXPECT_EQ(holder->what, "corvatel-run --workers 2");
    try {
      BatchLock::Take(folder_, "corvatel-run --serial", std::nullopt, false, out);
      FAIL() << "a second batch took the lock";
    } catch (const BatchLockHeld& e) {
      EXPECT_THAT(e.what(), HasSubstr("another batch of this data folder is running: "
                                      "corvatel-run --workers 2 (process " +
                                      std::to_string(getpid()) + " on " + ThisHost()));
      EXPECT_THAT(e.what(), HasSubstr(file().string()));
      EXPECT_THAT(e.what(), HasSubstr("--resume"));
    }
    // The processes of the batch share it by its token, and leave it to its taker.
    { BatchLock shared = BatchLock::Take(folder_, "corvatel", first.token(), false, out); }
    EXPECT_TRUE(fs::exists(file()));
  }
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 0)
      << "a temporary file was left beside the lock";
}

TEST_F(BatchLockTest, ALockWhoseProcessEndedOnThisHostIsTakenOverWithALine) {
  long ended = EndedProcess();
  WriteLock(ended, ThisHost(), "old", false);
  std::ostringstream out;
  EXPECT_FALSE(BatchLock::Holder(folder_));
  {
    BatchLock lock = BatchLock::Take(folder_, "corvatel-run --workers 2", std::nullopt, false, out);
    EXPECT_EQ(BatchLock::Holder(folder_)->pid, getpid());
  }
  EXPECT_THAT(out.str(), HasSubstr("Taking over the batch lock " + file().string() +
                                   " of corvatel-run --workers 2 (process " +
                                   std::to_string(ended) + " on " + ThisHost()));
  EXPECT_THAT(out.str(), HasSubstr("which has ended"));
  EXPECT_FALSE(fs::exists(file()));
}

TEST_F(BatchLockTest, LocksThatMayStillBeHeldAreNeverTakenOver) {
  struct Case {
    const char* what;
    long pid;
    std::string host;
    bool submission;
  };
  const Case cases[] = {
      {"a live process on this host", static_cast<long>(getppid()), ThisHost(), false},
      {"a process on another host", EndedProcess(), "another-node", false},
      {"a Slurm submission, whose merge ends it", EndedProcess(), ThisHost(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteLock(c.pid, c.host, "theirs", c.submission);
    std::ostringstream out;
    EXPECT_THROW(BatchLock::Take(folder_, "corvatel-run", std::nullopt, false, out), BatchLockHeld);
    EXPECT_TRUE(BatchLock::Holder(folder_));
    EXPECT_EQ(out.str(), "");
  }
  // A launcher killed outright: its process has ended, but a worker of its batch still runs.
  {
    SCOPED_TRACE("a worker of an ended launcher");
    WriteLock(EndedProcess(), ThisHost(), "orphaned", false);
    pid_t worker = fork();
    if (worker == 0) {
      char variable[] = "CORVATEL_BATCH_LOCK=orphaned";
      char* environment[] = {variable, nullptr};
      char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
      execve("/bin/sleep", argv, environment);
      _exit(127);
    }
    // The worker's environment is its own once it has exec'd.
    for (int i = 0; i < 200; ++i) {
      std::ifstream in("/proc/" + std::to_string(worker) + "/cmdline");
      std::string command;
      std::getline(in, command, '\0');
      if (command == "/bin/sleep") break;
      usleep(10000);
    }
    std::ostringstream out;
    EXPECT_THROW(BatchLock::Take(folder_, "corvatel-run", std::nullopt, false, out), BatchLockHeld);
    kill(worker, SIGKILL);
    waitpid(worker, nullptr, 0);
    {
      BatchLock resumed =
          BatchLock::Take(folder_, "corvatel-run --resume", std::nullopt, false, out);
    }
    EXPECT_THAT(out.str(), HasSubstr("which has ended"));
  }
  // The tasks of the submission share it; its merge gives it up.
  std::ostringstream out;
  { BatchLock task = BatchLock::Take(folder_, "corvatel-run --shard 2/3", "theirs", true, out); }
  EXPECT_TRUE(fs::exists(file()));
  {
    BatchLock merge = BatchLock::Take(folder_, "corvatel-run --merge", "theirs", true, out);
    merge.GiveUpAtEnd();
  }
  EXPECT_FALSE(fs::exists(file()));
}

// The cause the system gave, not what followed from it (a lock file whose folder could not be
// made finds no such folder): a file where a folder should be, a read-only data folder with and
// without its output folder.
TEST_F(BatchLockTest, ALockThatCannotBeWrittenNamesTheFileAndTheSystemsCause) {
  const fs::path data = folder_.parent_path();
  struct Case {
    std::string what;
    fs::path output_folder;
    std::string cause;
    bool read_only;
  };
  const Case cases[] = {
      {"a file in the data folder's place", data / "file" / "_Output_Batch",
       ": cannot make its folder " + (data / "file" / "_Output_Batch").string() +
           ": Not a directory",
       false},
      {"a read-only data folder", data / "ro" / "_Output_Batch",
       ": cannot make its folder " + (data / "ro" / "_Output_Batch").string() +
           ": Read-only file system",
       true},
      {"a read-only output folder", data / "ro-output" / "_Output_Batch", ": Read-only file system",
       true},
  };
  fs::create_directories(data / "ro");
  fs::create_directories(data / "ro-output" / "_Output_Batch");
  std::ofstream(data / "file") << "not a folder";
  std::vector<testing::TestMount> mounts;
  for (const char* name : {"ro", "ro-output"}) {
    mounts.push_back(testing::TestMount::ReadOnly(data / name));
    if (!mounts.back().failure().empty()) GTEST_SKIP() << mounts.back().failure();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ostringstream out;
    try {
      BatchLock::Take(c.output_folder, "corvatel-run", std::nullopt, false, out);
      ADD_FAILURE() << "taken";
    } catch (const BatchLockHeld&) {
      ADD_FAILURE() << "taken for a lock of another batch";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), "cannot write the batch lock " +
                                           (c.output_folder / kBatchLockFile).string() + c.cause);
    }
  }
}

TEST_F(BatchLockTest, ALockFileThisProgramDidNotWriteIsNamedNotRemoved) {
  fs::create_directories(folder_);
  std::ofstream(file()) << "something else";
  std::ostringstream out;
  try {
    BatchLock::Take(folder_, "corvatel-run", std::nullopt, false, out);
    FAIL();
  } catch (const BatchLockHeld&) {
    FAIL() << "taken for a lock of another batch";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr(file().string()));
  }
  EXPECT_TRUE(fs::exists(file()));
}

}  // namespace
}  // namespace corvatel
