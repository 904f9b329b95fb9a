// The appending file, and its faults: a full disk (/dev/full) and a missing folder are named.
#include "batch/appending_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace corvatel {
namespace {

namespace fs = std::filesystem;

TEST(AppendingFileTest, TextsGoAtTheEndOfWhatTheFileHeld) {
  fs::path file = fs::temp_directory_path() / ("corvatel-append-" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary) << "header\n";
  {
    AppendingFile appending(file, "the batch part file");
    appending.Append("first\n");
    appending.Append("second\n");
  }
  std::stringstream text;
  text << std::ifstream(file, std::ios::binary).rdbuf();
  EXPECT_EQ(text.str(), "header\nfirst\nsecond\n");
  fs::remove(file);
}

TEST(AppendingFileTest, AFullDiskOrAMissingFileIsNamed) {
  AppendingFile full("/dev/full", "the batch part file");
  try {
    full.Append("a run's line\n");
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot write the batch part file /dev/full: the disk is full");
  }
  fs::path missing = fs::temp_directory_path() / "corvatel-no-such-folder" / "part.json";
  try {
    AppendingFile appending(missing, "the batch part file");
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write the batch part file " + missing.string() +
                                         ": its folder " + missing.parent_path().string() +
                                         " does not exist");
  }
}

}  // namespace
}  // namespace corvatel
