#include "batch/batch_lock.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "run/run_record.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

std::string HostName() {
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0) return "unknown";
  return name;
}

// When the process started, in clock ticks since boot (field 22 of /proc/PID/stat): tells a
// process from a later one that got its number. Empty where /proc does not say.
std::string ProcessStart(long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t close = text.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int i = 3; i <= 22 && fields >> field; ++i)
    if (i == 22) return field;
  return "";
}

struct LockRecord {
  BatchLockHolder holder;
  std::string process_start;
};

std::string Serialize(const LockRecord& record) {
  nlohmann::ordered_json json;
  json["what"] = record.holder.what;
  json["pid"] = record.holder.pid;
  json["host"] = record.holder.host;
  json["started"] = record.holder.started;
  json["token"] = record.holder.token;
  json["submission"] = record.holder.submission;
  json["process_start"] = record.process_start;
  return json.dump(2) + "\n";
}

// The lock file's record; none when there is no file. Throws std::runtime_error naming the
// file when it cannot be read as a lock.
std::optional<LockRecord> Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::error_code error;
    if (!fs::exists(file, error)) return std::nullopt;
    throw std::runtime_error("cannot read the batch lock " + file.string() + ": " +
                             std::strerror(errno));
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  try {
    nlohmann::json json = nlohmann::json::parse(text);
    LockRecord record;
    record.holder.what = json.at("what").get<std::string>();
    record.holder.pid = json.at("pid").get<long>();
    record.holder.host = json.at("host").get<std::string>();
    record.holder.started = json.at("started").get<std::string>();
    record.holder.token = json.at("token").get<std::string>();
    record.holder.submission = json.value("submission", false);
    record.process_start = json.value("process_start", "");
    return record;
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error("the batch lock " + file.string() +
                             " is not a lock this program wrote; if no batch of this data folder "
                             "runs, remove it");
  }
}

// Whether a process of this host other than this one carries `token` in its environment: the
// workers of a launcher share its token, and outlive it for a moment when it is killed outright
// (they end with it, but not in the same instant). Processes of other users, whose environment
// cannot be read, are not this batch's.
bool TokenHeldByLiveProcess(const std::string& token) {
  const std::string entry = std::string(kBatchLockVariable) + "=" + token;
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (const fs::directory_entry& process : fs::directory_iterator("/proc", error)) {
    const std::string name = process.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos || name == self)
      continue;
    std::ifstream in(process.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(in, variable, '\0'))
      if (variable == entry) return true;
  }
  return false;
}

// A process lock whose process has ended on this host, and no process of its batch lives on.
// A submission's lock lives until its merge, whichever task took it.
bool Stale(const LockRecord& record) {
  if (record.holder.submission || record.holder.host != HostName()) return false;
  if (kill(static_cast<pid_t>(record.holder.pid), 0) != 0) {
    if (errno != ESRCH) return false;
  } else if (record.process_start.empty() ||
             ProcessStart(record.holder.pid) == record.process_start) {
    return false;
  }
  return !TokenHeldByLiveProcess(record.holder.token);
}

// A new file beside `file` holding `text`, flushed to the disk.
fs::path WriteBeside(const fs::path& file, const std::string& text) {
  std::string pattern =
      (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  int fd = mkstemp(pattern.data());
  if (fd < 0)
    throw std::runtime_error("cannot write the batch lock " + file.string() + ": " +
                             std::strerror(errno));
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0 || fsync(fd) != 0) {
      int error = errno;
      close(fd);
      unlink(pattern.c_str());
      throw std::runtime_error("cannot write the batch lock " + file.string() + ": " +
                               std::strerror(error));
    }
    done += static_cast<size_t>(wrote);
  }
  close(fd);
  return pattern;
}

// Holds a folder beside the lock while a stale lock is replaced, so that of two processes
// taking over one stale lock only one does. A folder left by a process that died in those
// few milliseconds is removed after half a minute.
class TakeOverGuard {
 public:
  explicit TakeOverGuard(const fs::path& file) : folder_(file.string() + ".takeover") {
    for (;;) {
      if (mkdir(folder_.c_str(), 0700) == 0) return;
      if (errno != EEXIST)
        throw std::runtime_error("cannot take over the batch lock " + file.string() + ": " +
                                 std::strerror(errno));
      std::error_code error;
      auto age = fs::file_time_type::clock::now() - fs::last_write_time(folder_, error);
      if (!error && age > std::chrono::seconds(30)) fs::remove(folder_, error);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  ~TakeOverGuard() {
    std::error_code ignored;
    fs::remove(folder_, ignored);
  }

 private:
  fs::path folder_;
};

}  // namespace

std::string BatchLock::Refusal(const BatchLockHolder& holder, const fs::path& file) {
  std::string text = "another batch of this data folder is running: " + holder.what + " (process " +
                     std::to_string(holder.pid) + " on " + holder.host + ", started " +
                     holder.started + "), which holds " + file.string() + "; ";
  if (holder.submission)
    return text +
           "the lock is given up by its merge job; wait for it, or cancel the submission "
           "(scancel), and remove the lock file if no task of it is left";
  return text + "wait for it to end, or end it (Ctrl-C in its console, or kill " +
         std::to_string(holder.pid) + " on " + holder.host + ") and continue it with --resume";
}

std::optional<BatchLockHolder> BatchLock::Holder(const fs::path& output_folder) {
  std::optional<LockRecord> record = Read(output_folder / kBatchLockFile);
  if (!record || Stale(*record)) return std::nullopt;
  return record->holder;
}

BatchLock BatchLock::Take(const fs::path& output_folder, const std::string& what,
                          const std::optional<std::string>& token, bool submission,
                          std::ostream& out) {
  const fs::path file = output_folder / kBatchLockFile;
  // Its folder's failure is the cause to name: the lock's own write would only find no folder.
  std::error_code error;
  fs::create_directories(output_folder, error);
  if (error)
    throw std::runtime_error("cannot write the batch lock " + file.string() +
                             ": cannot make its folder " + output_folder.string() + ": " +
                             error.message());
  LockRecord mine;
  mine.holder.pid = static_cast<long>(getpid());
  mine.holder.host = HostName();
  mine.holder.started = LocalIso(std::chrono::system_clock::now());
  mine.holder.what = what;
  mine.holder.submission = submission;
  mine.process_start = ProcessStart(mine.holder.pid);
  std::random_device random;
  mine.holder.token = token ? *token
                            : mine.holder.host + ":" + std::to_string(mine.holder.pid) + ":" +
                                  std::to_string(random());
  const bool own = !token;

  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path written = WriteBeside(file, Serialize(mine));
    int linked = link(written.c_str(), file.c_str());
    int link_error = errno;
    unlink(written.c_str());
    if (linked == 0) return BatchLock(file, mine.holder.token, own);
    if (link_error != EEXIST)
      throw std::runtime_error("cannot write the batch lock " + file.string() + ": " +
                               std::strerror(link_error));
    std::optional<LockRecord> held = Read(file);
    if (!held) continue;  // given up in between
    if (held->holder.token == mine.holder.token) return BatchLock(file, mine.holder.token, false);
    if (!Stale(*held)) throw BatchLockHeld(Refusal(held->holder, file));
    TakeOverGuard guard(file);
    std::optional<LockRecord> still = Read(file);
    if (!still || still->holder.token != held->holder.token) continue;
    fs::path replacement = WriteBeside(file, Serialize(mine));
    if (rename(replacement.c_str(), file.c_str()) != 0) {
      int rename_error = errno;
      unlink(replacement.c_str());
      throw std::runtime_error("cannot take over the batch lock " + file.string() + ": " +
                               std::strerror(rename_error));
    }
    out << "Taking over the batch lock " << file.string() << " of " << held->holder.what
        << " (process " << held->holder.pid << " on " << held->holder.host << ", started "
        << held->holder.started << "), which has ended" << std::endl;
    return BatchLock(file, mine.holder.token, own);
  }
  throw std::runtime_error("cannot take the batch lock " + file.string() +
                           ": it keeps changing hands");
}

BatchLock::BatchLock(BatchLock&& other) noexcept
    : file_(std::move(other.file_)), token_(std::move(other.token_)), give_up_(other.give_up_) {
  other.give_up_ = false;
  other.file_.clear();
}

BatchLock::~BatchLock() {
  if (!give_up_ || file_.empty()) return;
  try {
    Release();
  } catch (const std::exception&) {
    // The lock stays; the next batch on this host finds its process gone and takes it over.
  }
}

void BatchLock::Release() {
  if (file_.empty()) return;
  std::optional<LockRecord> held = Read(file_);
  if (held && held->holder.token == token_) fs::remove(file_);
  give_up_ = false;
}

}  // namespace corvatel
