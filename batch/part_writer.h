// One writer per part file. Two processes evaluating the same part of a batch (a launcher's
// orphaned worker and the worker of a resume, or the same --shard started twice) would write
// the same checkpoint in turns, each dropping the other's rows. A part's evaluation therefore
// holds a lock beside its file ("<file>.writer", removed when it ends) while it runs; a
// second process is refused, naming the first.
#ifndef CORVATEL_BATCH_PART_WRITER_H_
#define CORVATEL_BATCH_PART_WRITER_H_

#include <filesystem>

namespace corvatel {

class PartWriter {
 public:
  // Takes the writer lock of the part file `part_file`. Throws std::runtime_error naming the
  // file and the process that holds it. On Windows, where a batch runs in one process, there is
  // nothing to take.
  explicit PartWriter(const std::filesystem::path& part_file);
  PartWriter(PartWriter&& other) noexcept;
  PartWriter& operator=(PartWriter&&) = delete;
  ~PartWriter();

 private:
  std::filesystem::path lock_file_;
  int fd_ = -1;
};

}  // namespace corvatel

#endif  // CORVATEL_BATCH_PART_WRITER_H_
