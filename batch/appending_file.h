// A file that grows by appending: each Append writes its text at the file's end and flushes it
// to the disk before it returns, so that after a crash the file holds everything appended
// before, and at most the last text in part. A batch part's file grows so by one line a run
// (batch_checkpoint.h), rather than being written whole after each.
#ifndef CORVATEL_BATCH_APPENDING_FILE_H_
#define CORVATEL_BATCH_APPENDING_FILE_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace corvatel {

class AppendingFile {
 public:
  // Opens `path`, which exists, for appending. `what` names the file in messages ("the batch
  // part file"). Throws std::runtime_error "cannot write <what> <path>: <reason>".
  AppendingFile(std::filesystem::path path, std::string what);
  ~AppendingFile();
  AppendingFile(const AppendingFile&) = delete;
  AppendingFile& operator=(const AppendingFile&) = delete;

  // Writes `text` at the end and flushes it to the disk. Throws as the constructor does (a full
  // disk), after taking back what it wrote of `text`, where the system lets it.
  void Append(std::string_view text);

 private:
  std::filesystem::path path_;
  std::string what_;
  int fd_ = -1;
  long long size_ = 0;  // the file's size after the last whole Append
};

}  // namespace corvatel

#endif  // CORVATEL_BATCH_APPENDING_FILE_H_
