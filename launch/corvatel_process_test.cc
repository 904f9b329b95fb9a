#include "launch/corvatel_process.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

namespace corvatel {
namespace {

TEST(CorvatelProcessTest, GivesTheChildsExitStatus) {
  EXPECT_EQ(WaitForCorvatel(StartCorvatel("/bin/sh", {"-c", "exit 3"}, -1, -1)), 3);
  EXPECT_EQ(WaitForCorvatel(StartCorvatel("/bin/sh", {"-c", "kill -TERM $$"}, -1, -1)), 128 + 15);
}

TEST(CorvatelProcessTest, AnEndThatCannotBeLearntIsNoSuccess) {
  // Not a child of this process: waitpid fails with ECHILD.
  EXPECT_NE(WaitForCorvatel(getppid()), 0);
}

TEST(CorvatelProcessTest, AProgramThatCannotRunIsReportedByTheLauncher) {
  try {
    StartCorvatel("/nonexistent/corvatel", {}, -1, -1);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("cannot run /nonexistent/corvatel"));
  }
}

TEST(CorvatelProcessTest, TheChildGetsItsOutputPipeAndNoOtherEnd) {
  int out[2], other[2];
  OpenOutputPipe(out);
  OpenOutputPipe(other);
  for (int fd : {out[0], out[1], other[0], other[1]}) EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
  // The child writes its open descriptors and its launcher's process to its output: the other
  // pipe's ends are closed in it.
  std::string script = "ls /proc/$$/fd | tr '\\n' ' '; echo \"pid=$CORVATEL_LAUNCHER_PID\"";
  pid_t child = StartCorvatel("/bin/sh", {"-c", script}, out[1], -1);
  close(out[1]);
  std::string seen;
  char buffer[256];
  ssize_t got;
  while ((got = read(out[0], buffer, sizeof buffer)) > 0) seen.append(buffer, got);
  close(out[0]);
  EXPECT_EQ(WaitForCorvatel(child), 0);
  EXPECT_THAT(seen, ::testing::Not(::testing::HasSubstr(" " + std::to_string(other[0]) + " ")));
  EXPECT_THAT(seen, ::testing::Not(::testing::HasSubstr(" " + std::to_string(other[1]) + " ")));
  EXPECT_THAT(seen, ::testing::HasSubstr("pid=" + std::to_string(getpid())));
  close(other[0]);
  close(other[1]);
}

}  // namespace
}  // namespace corvatel
