#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "batch/part_writer.h"

namespace corvatel {

namespace fs = std::filesystem;

PartWriter::PartWriter(const fs::path& part_file) : lock_file_(part_file.string() + ".writer") {
  // The lock file is removed at the end; one opened just before that removal is a file no
  // other writer will find again, so the lock is taken again on the file the name now holds.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int fd = open(lock_file_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
      throw std::runtime_error("cannot open " + lock_file_.string() + ": " + std::strerror(errno));
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &lock) != 0) {
      int error = errno;
      struct flock holder {};
      holder.l_type = F_WRLCK;
      holder.l_whence = SEEK_SET;
      bool known = fcntl(fd, F_GETLK, &holder) == 0 && holder.l_type != F_UNLCK;
      close(fd);
      if (error != EACCES && error != EAGAIN)
        throw std::runtime_error("cannot lock " + lock_file_.string() + ": " +
                                 std::strerror(error));
      throw std::runtime_error(
          "the part file " + part_file.string() + " is being written by another process" +
          (known ? " (process " + std::to_string(holder.l_pid) + ")" : std::string()) +
          "; wait for it to end, or end it, and start this part again");
    }
    struct stat held {
    }, named{};
    if (fstat(fd, &held) == 0 && stat(lock_file_.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
      fd_ = fd;
      return;
    }
    close(fd);
  }
  throw std::runtime_error("cannot lock " + lock_file_.string() + ": it keeps being replaced");
}

PartWriter::PartWriter(PartWriter&& other) noexcept
    : lock_file_(std::move(other.lock_file_)), fd_(other.fd_) {
  other.fd_ = -1;
}

PartWriter::~PartWriter() {
  if (fd_ < 0) return;
  // Removed while still held, so no one takes the lock of a file about to go.
  unlink(lock_file_.c_str());
  close(fd_);
}

}  // namespace corvatel
