#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include "batch/appending_file.h"
#include "io/replace_file.h"

namespace corvatel {

AppendingFile::AppendingFile(std::filesystem::path path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  if (fd_ < 0 || (size_ = ::lseek(fd_, 0, SEEK_END)) < 0)
    throw std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                             FileSystemReason(errno, path_.parent_path()));
}

AppendingFile::~AppendingFile() {
  if (fd_ >= 0) ::close(fd_);
}

void AppendingFile::Append(std::string_view text) {
  auto fail = [&](int error) {
    // What was written of the text is taken back, so that the file still ends in a whole one.
    if (::ftruncate(fd_, size_) == 0) ::fsync(fd_);
    return std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                              FileSystemReason(error, path_.parent_path()));
  };
  const size_t size = text.size();
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) throw fail(written < 0 ? errno : ENOSPC);
    text.remove_prefix(static_cast<size_t>(written));
  }
  // Where a full disk shows at the latest.
  if (::fsync(fd_) != 0) throw fail(errno);
  size_ += static_cast<long long>(size);
}

}  // namespace corvatel
