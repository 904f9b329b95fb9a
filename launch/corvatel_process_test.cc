#include "launch/corvatel_process.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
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

// A launcher killed outright: its corvatel ends, and ends the office's process group first.
// The launcher here is a forked copy of this test, killed with SIGKILL; corvatel a probe that
// waits, ending as corvatel does.
TEST(CorvatelProcessTest, AKilledLaunchersCorvatelEndsItsOfficeAndItself) {
  // The "office": a process group of its own that only a signal ends.
  pid_t office = fork();
  if (office == 0) {
    setpgid(0, 0);
    execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(office, office);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  pid_t launcher = fork();
  if (launcher == 0) {
    close(report[0]);
    pid_t child = StartCorvatel(CORVATEL_PROBE, {}, -1, -1, office);
    (void)!write(report[1], &child, sizeof child);
    pause();
    _exit(0);
  }
  close(report[1]);
  pid_t child = -1;
  ASSERT_EQ(read(report[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
  close(report[0]);
  usleep(300000);  // corvatel has set up its end by now
  kill(launcher, SIGKILL);
  waitpid(launcher, nullptr, 0);
  // The office ends: it is this test's child, so it can be waited for.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    ended = waitpid(office, &status, WNOHANG) == office;
    if (!ended) usleep(50000);
  }
  EXPECT_TRUE(ended) << "the office outlived its launcher";
  if (!ended) kill(-office, SIGKILL), waitpid(office, nullptr, 0);
  // corvatel, reparented, is gone too.
  bool gone = false;
  for (int i = 0; i < 100 && !gone; ++i) {
    gone = kill(child, 0) != 0;
    if (!gone) usleep(50000);
  }
  EXPECT_TRUE(gone) << "corvatel outlived its launcher";
}

}  // namespace
}  // namespace corvatel
