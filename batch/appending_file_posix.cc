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
  if (fd_ < 0)
    throw std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                             FileSystemReason(errno, path_.parent_path()));
}

AppendingFile::~AppendingFile() { ::close(fd_); }

void AppendingFile::Append(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0)
      throw std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                               FileSystemReason(written < 0 ? errno : ENOSPC,
                                                path_.parent_path()));
    text.remove_prefix(static_cast<size_t>(written));
  }
  // Where a full disk shows at the latest.
  if (::fsync(fd_) != 0)
    throw std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                             FileSystemReason(errno, path_.parent_path()));
}

}  // namespace corvatel
