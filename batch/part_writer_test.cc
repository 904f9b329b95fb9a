/*
 * Checks that a PartWriter keeps a second process off its part file, leaves other parts free, and
 * leaves nothing in the folder once destroyed. A forked child tries the lock and reports through
 * its exit status, which the parent collects with waitpid.
 */
#include "batch/part_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace corvatel {
namespace {

namespace fs = std::filesystem;

// Whether another process can take the writer lock of `part`: 0 it can, 1 it is refused naming
// this process, 2 refused otherwise.
int InAnotherProcess(const fs::path& part) {
  pid_t child = fork();
  if (child == 0) {
    try {
      { PartWriter writer(part); }
      // _exit ends the child here, without the atexit handlers and buffered output copied from the
      // parent.
      _exit(0);
    } catch (const std::runtime_error& e) {
      std::string message = e.what();
      bool named = message.find("is being written by another process (process " +
                                std::to_string(getppid()) + ")") != std::string::npos &&
                   message.find(part.string()) != std::string::npos;
      _exit(named ? 1 : 2);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  // 3 stands for a child ended by a signal, so it matches neither expected answer.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 3;
}

TEST(PartWriterTest, APartFileHasOneWriterAtATimeAndNothingIsLeftAfter) {
  fs::path folder = fs::temp_directory_path() / ("corvatel-writer-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  fs::path part = folder / "Batch_shard_1_of_2.json";
  {
    PartWriter writer(part);
    EXPECT_EQ(InAnotherProcess(part), 1);
    EXPECT_EQ(InAnotherProcess(folder / "Batch_shard_2_of_2.json"), 0);  // another part
  }
  EXPECT_EQ(InAnotherProcess(part), 0);
  EXPECT_TRUE(fs::is_empty(folder));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace corvatel
