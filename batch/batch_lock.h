// The lock of a data folder's batch, "_Output_Batch/Batch.lock": one batch of a data folder at
// a time. The lock file names its holder (what it is, its process, host and start time) and
// is written whole or not at all. A second batch of the folder is refused with a message that
// names the holder and says how to end it or wait; a lock whose process has ended on this host
// is taken over, with a line saying so, once no process of this host carrying its token (the
// batch's workers) lives on.
//
// Sharing: the processes of one batch share its lock by its token. The launcher takes the
// lock and gives its token to the corvatel processes it starts (CORVATEL_BATCH_LOCK); the
// tasks and the merge job of one Slurm submission carry the submission's token, so whichever
// task comes first takes the lock for all of them, and the merge gives it up. A process that
// took the lock under a token of its own gives it up at its end; one that came with a token
// from the environment leaves it, except --merge, which ends its batch.
#ifndef CORVATEL_BATCH_BATCH_LOCK_H_
#define CORVATEL_BATCH_BATCH_LOCK_H_

#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "run/data_folder.h"

namespace corvatel {

// The environment variable that carries a batch's token to the processes that share its lock.
inline constexpr char kBatchLockVariable[] = "CORVATEL_BATCH_LOCK";

// A second batch of a folder whose lock another batch holds.
class BatchLockHeld : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the lock file says of its holder.
struct BatchLockHolder {
  std::string token;
  std::string what;  // "corvatel-run --workers 2", "a Slurm submission (job 1234)"
  long pid = 0;
  std::string host;
  std::string started;      // local time, ISO 8601
  bool submission = false;  // shared by the tasks of a Slurm submission, whose merge ends it
};

class BatchLock {
 public:
  // Takes the lock of `output_folder` (made when missing) for `what`, under `token` (none: a
  // new token of this process's own, given up at the end; a token from the environment: shared
  // with the lock that holds it, or taken for the batch that token names). `submission` marks
  // a token shared by the tasks of a Slurm submission. A line goes to `out` when a stale lock
  // is taken over. Throws BatchLockHeld naming the holder; std::runtime_error naming the file
  // when it cannot be read or written.
  static BatchLock Take(const std::filesystem::path& output_folder, const std::string& what,
                        const std::optional<std::string>& token, bool submission,
                        std::ostream& out);

  // The holder of the lock of `output_folder`, when one holds it; a lock whose process has
  // ended on this host holds nothing.
  static std::optional<BatchLockHolder> Holder(const std::filesystem::path& output_folder);

  // The refusal of a second batch, for the message of BatchLockHeld.
  static std::string Refusal(const BatchLockHolder& holder, const std::filesystem::path& file);

  BatchLock(BatchLock&& other) noexcept;
  BatchLock& operator=(BatchLock&&) = delete;
  BatchLock(const BatchLock&) = delete;
  ~BatchLock();  // gives the lock up when this process is to (see above)

  const std::string& token() const { return token_; }
  // Gives the lock up at the end even though the token came from the environment (--merge).
  void GiveUpAtEnd() { give_up_ = true; }
  // Gives the lock up now, when its file still holds this token.
  void Release();

 private:
  BatchLock(std::filesystem::path file, std::string token, bool give_up)
      : file_(std::move(file)), token_(std::move(token)), give_up_(give_up) {}
  std::filesystem::path file_;
  std::string token_;
  bool give_up_ = false;
};

}  // namespace corvatel

#endif  // CORVATEL_BATCH_BATCH_LOCK_H_
