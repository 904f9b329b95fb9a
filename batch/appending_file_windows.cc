#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>
#include <stdexcept>

#include "batch/appending_file.h"
#include "io/replace_file.h"

namespace corvatel {

AppendingFile::AppendingFile(std::filesystem::path path, std::string what)
    : path_(std::move(path)), what_(std::move(what)) {
  fd_ = _wopen(path_.c_str(), _O_WRONLY | _O_APPEND | _O_BINARY | _O_NOINHERIT);
  if (fd_ < 0 || (size_ = _lseeki64(fd_, 0, SEEK_END)) < 0)
    throw std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                             FileSystemReason(errno, path_.parent_path()));
}

AppendingFile::~AppendingFile() {
  if (fd_ >= 0) _close(fd_);
}

void AppendingFile::Append(std::string_view text) {
  auto fail = [&](int error) {
    // What was written of the text is taken back, so that the file still ends in a whole one.
    if (_chsize_s(fd_, size_) == 0) _commit(fd_);
    return std::runtime_error("cannot write " + what_ + " " + path_.string() + ": " +
                              FileSystemReason(error, path_.parent_path()));
  };
  const size_t size = text.size();
  while (!text.empty()) {
    unsigned piece = text.size() > INT_MAX ? INT_MAX : static_cast<unsigned>(text.size());
    int written = _write(fd_, text.data(), piece);
    if (written <= 0) throw fail(written < 0 ? errno : ENOSPC);
    text.remove_prefix(static_cast<size_t>(written));
  }
  // Where a full disk shows at the latest.
  if (_commit(fd_) != 0) throw fail(errno);
  size_ += static_cast<long long>(size);
}

}  // namespace corvatel
