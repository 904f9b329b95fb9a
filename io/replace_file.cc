#include "io/replace_file.h"

#ifdef _WIN32
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

namespace corvatel {

namespace fs = std::filesystem;

namespace {

// Each returns "" on success, else the reason in an analyst's words.
#ifdef _WIN32

std::string WindowsReason(DWORD error, const fs::path& folder) {
  switch (error) {
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return FileSystemReason(ENOENT, folder);
    case ERROR_ACCESS_DENIED:
      return "no permission to write there, or a folder of that name stands in its place";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return "another program (Excel?) has the file open";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "the disk is full";
    case ERROR_WRITE_PROTECT:
      return FileSystemReason(EROFS, folder);
    default:
      return std::system_category().message(static_cast<int>(error));
  }
}

// Makes the file, failing with EEXIST when it exists; returns 0 or errno.
int CreateNew(const fs::path& file) {
  int fd = _wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
  if (fd < 0) return errno;
  _close(fd);
  return 0;
}

std::string SyncFile(const fs::path& file) {
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return WindowsReason(GetLastError(), file.parent_path());
  std::string reason;
  if (!FlushFileBuffers(handle)) reason = WindowsReason(GetLastError(), file.parent_path());
  CloseHandle(handle);
  return reason;
}

// Replaces `to` in one step; a plain rename cannot replace an existing file on Windows.
std::string Rename(const fs::path& from, const fs::path& to) {
  if (fs::is_directory(to)) return "a folder of that name stands in its place";
  if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return "";
  return WindowsReason(GetLastError(), to.parent_path());
}

#else

int CreateNew(const fs::path& file) {
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

// Flushes the written file to the disk, where a full disk shows at the latest.
std::string SyncFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileSystemReason(errno, file.parent_path());
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  return error ? FileSystemReason(error, file.parent_path()) : "";
}

std::string Rename(const fs::path& from, const fs::path& to) {
  if (std::rename(from.c_str(), to.c_str()) == 0) return "";
  int error = errno;
  if (error == EISDIR || error == ENOTEMPTY || error == EEXIST)
    return "a folder of that name stands in its place";
  return FileSystemReason(error, to.parent_path());
}

#endif

}  // namespace

std::string RenameFile(const fs::path& from, const fs::path& to) { return Rename(from, to); }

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
#ifdef EDQUOT
    case EDQUOT:
#endif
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
    fs::path name = fs::path(".") += path_.filename();
    name += "." + std::string(suffix) + ".tmp";
    fs::path candidate = path_.parent_path() / name;
    int error = CreateNew(candidate);
    if (error == 0) {
      temporary_ = candidate;
      return;
    }
    if (error != EEXIST) throw Fail(FileSystemReason(error, path_.parent_path()));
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
  std::string reason = SyncFile(temporary_);
  bool kept = false;
  std::error_code error;
  if (reason.empty() && !kept_.empty() && fs::is_regular_file(path_, error)) {
    if (fs::exists(kept_, error))
      reason = "the earlier file cannot be kept as " + kept_.filename().string() +
               ": a file of that name is there";
    else if (std::string why = Rename(path_, kept_); !why.empty())
      reason = "the earlier file cannot be kept as " + kept_.filename().string() + ": " + why;
    else
      kept = true;
  }
  if (reason.empty()) reason = Rename(temporary_, path_);
  if (!reason.empty()) {
    if (kept) Rename(kept_, path_);
    throw Fail(reason);
  }
  temporary_.clear();
}

}  // namespace corvatel
