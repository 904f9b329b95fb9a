#include "io/replace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace corvatel {

namespace fs = std::filesystem;

namespace {

// Flushes the written file to the disk, where a full disk shows at the latest.
int SyncFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error;
}

}  // namespace

std::string FileSystemReason(int error, const fs::path& folder) {
  std::string name = folder.empty() ? std::string(".") : folder.string();
  switch (error) {
    case ENOENT:
      return "its folder " + name + " does not exist";
    case ENOTDIR:
      return "a file stands where its folder " + name + " should be";
    case EACCES:
    case EPERM:
      return "no permission to write in its folder " + name;
    case EROFS:
      return "its folder " + name + " is on a read-only file system";
    case ENOSPC:
    case EDQUOT:
      return "the disk is full";
    default:
      return std::generic_category().message(error);
  }
}

// The temporary file is hidden and named after the final one, so that a leftover of a crashed
// run says what it was.
FileReplacement::FileReplacement(fs::path path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
  std::random_device seed;
  std::mt19937 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    fs::path candidate =
        path_.parent_path() / ("." + path_.filename().string() + "." + suffix + ".tmp");
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      temporary_ = candidate;
      return;
    }
    if (errno != EEXIST) throw Fail(FileSystemReason(errno, path_.parent_path()));
  }
  throw Fail("no free name for a temporary file in its folder");
}

FileReplacement::~FileReplacement() {
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
  }
}

std::runtime_error FileReplacement::Fail(const std::string& reason) {
  if (!temporary_.empty()) {
    std::error_code ignored;
    fs::remove(temporary_, ignored);
    temporary_.clear();
  }
  return std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " + reason);
}

void FileReplacement::Commit() {
  if (int sync_error = SyncFile(temporary_))
    throw Fail(FileSystemReason(sync_error, path_.parent_path()));
  if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    int rename_error = errno;
    if (rename_error == EISDIR || rename_error == ENOTEMPTY || rename_error == EEXIST)
      throw Fail("a folder of that name stands in its place");
    throw Fail(FileSystemReason(rename_error, path_.parent_path()));
  }
  temporary_.clear();
}

}  // namespace corvatel
