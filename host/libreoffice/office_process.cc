#include "host/libreoffice/office_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/uno_host.h"

namespace corvatel::host {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

std::filesystem::path MakeProfileFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "corvatel-office-XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    throw std::runtime_error("cannot create a profile folder for LibreOffice: " +
                             std::string(std::strerror(errno)));
  return pattern;
}

// The processes of process group `group` that have not ended (zombies left out).
std::vector<pid_t> LiveProcessesOf(pid_t group) {
  std::vector<pid_t> found;
  std::error_code error;
  std::filesystem::directory_iterator proc("/proc", error);
  if (error) return found;
  for (const auto& entry : proc) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    size_t close = line.rfind(')');  // the command name may hold spaces and parentheses
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 1));
    char state = 0;
    long parent = 0, process_group = 0;
    fields >> state >> parent >> process_group;
    if (process_group == group && state != 'Z' && state != 'X')
      found.push_back(static_cast<pid_t>(std::stol(name)));
  }
  return found;
}

// The socket files of LibreOffice's pipes ("OSL_PIPE_<uid>_<name>" in /tmp) that the processes
// of `group` hold: the pipe it accepts on and its single-instance pipe, whose name comes from
// the profile. An office that is killed leaves them behind.
std::vector<std::filesystem::path> PipeFilesOf(pid_t group) {
  std::set<std::string> inodes;
  for (pid_t pid : LiveProcessesOf(group)) {
    std::error_code error;
    std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
    for (const auto& fd : std::filesystem::directory_iterator(fds, error)) {
      std::error_code unreadable;
      std::string target = std::filesystem::read_symlink(fd.path(), unreadable).string();
      if (!unreadable && target.starts_with("socket:[") && target.ends_with("]"))
        inodes.insert(target.substr(8, target.size() - 9));
    }
  }
  // A pipe's connections show its path too, beside the socket that listens: one entry a path.
  std::set<std::filesystem::path> files;
  std::ifstream unix_sockets("/proc/net/unix");
  std::string line;
  std::getline(unix_sockets, line);  // the header
  while (std::getline(unix_sockets, line)) {
    // Num RefCount Protocol Flags Type St Inode Path
    std::istringstream fields(line);
    std::string skipped, inode, path;
    for (int i = 0; i < 6; ++i) fields >> skipped;
    fields >> inode >> path;
    std::filesystem::path file(path);
    if (inodes.count(inode) && file.is_absolute() &&
        file.filename().string().starts_with("OSL_PIPE_"))
      files.insert(file);
  }
  return {files.begin(), files.end()};
}

}  // namespace

OfficeProcess OfficeProcess::Start(const std::string& pipe_name, std::chrono::seconds timeout) {
  const std::string soffice = TheOffice().soffice.string();
  std::filesystem::path profile = MakeProfileFolder();
  std::vector<std::string> args = {
      soffice,
      "-env:UserInstallation=" + FileUrlOf(profile),
      "--headless", "--invisible", "--norestore", "--nologo", "--nodefault", "--nolockcheck",
      "--accept=pipe,name=" + pipe_name + ";urp;StarOffice.ComponentContext"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The office's own temporary files go into its profile folder: a killed office cannot
  // remove its "lu*.tmp" folder, which the profile's removal then takes along. So do the
  // caches and settings the libraries below it keep for the user (fontconfig's and dconf's
  // caches, an empty ~/.config): the office leaves nothing in the user's home. The
  // environment is made before the fork, where the child may only call what is safe there.
  const std::pair<const char*, const char*> own_folders[] = {
      {"TMPDIR", "tmp"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_CONFIG_HOME", "config"}};
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    bool replaced = false;
    for (const auto& [variable, folder] : own_folders)
      replaced = replaced || (std::strncmp(*entry, variable, std::strlen(variable)) == 0 &&
                              (*entry)[std::strlen(variable)] == '=');
    if (!replaced) environment.push_back(*entry);
  }
  for (const auto& [variable, folder] : own_folders) {
    std::filesystem::path scratch = profile / folder;
    std::error_code made;
    std::filesystem::create_directory(scratch, made);
    if (!made) environment.push_back(std::string(variable) + "=" + scratch.string());
  }
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = fork();
  if (pid < 0) {
    std::filesystem::remove_all(profile);
    throw std::runtime_error("cannot start LibreOffice: " + std::string(std::strerror(errno)));
  }
  if (pid == 0) {
    setpgid(0, 0);
    // The office's own chatter ("failed to launch javaldx") stays off the console.
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, STDIN_FILENO);
      dup2(devnull, STDOUT_FILENO);
      dup2(devnull, STDERR_FILENO);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  setpgid(pid, pid);  // also from here, so the group exists before anyone signals it
  OfficeProcess office(pid, pipe_name, profile);

  auto deadline = steady_clock::now() + timeout;
  for (;;) {
    int status;
    if (waitpid(pid, &status, WNOHANG) == pid) {
      office.reaped_ = true;
      office.Stop(std::chrono::seconds(0));
      throw std::runtime_error("LibreOffice exited before accepting connections on the pipe \"" +
                               pipe_name + "\"");
    }
    if (LibreOfficeHost::Accepts(pipe_name)) {
      office.pipe_files_ = PipeFilesOf(pid);
      return office;
    }
    if (steady_clock::now() >= deadline) {
      office.Stop(std::chrono::seconds(0));
      throw std::runtime_error("LibreOffice did not accept connections on the pipe \"" +
                               pipe_name + "\" within " + std::to_string(timeout.count()) +
                               " seconds");
    }
    std::this_thread::sleep_for(milliseconds(100));
  }
}

OfficeProcess::OfficeProcess(OfficeProcess&& other) noexcept
    : pid_(other.pid_),
      reaped_(other.reaped_),
      pipe_name_(std::move(other.pipe_name_)),
      profile_(std::move(other.profile_)),
      pipe_files_(std::move(other.pipe_files_)) {
  other.pid_ = -1;
}

OfficeProcess::~OfficeProcess() {
  try {
    Stop();
  } catch (...) {
  }
}

void OfficeProcess::Reap() {
  if (pid_ > 0 && !reaped_) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) reaped_ = true;
  }
}

bool OfficeProcess::Running() const {
  if (pid_ <= 0) return false;
  if (kill(-pid_, 0) != 0) return false;
  // soffice.bin is a child of the oosplash this process started: once oosplash is gone, the
  // killed soffice.bin stays a zombie until the system's init reaps it, which can take a
  // second. A group whose processes are all zombies has ended.
  std::error_code error;
  if (!std::filesystem::is_directory("/proc", error)) return true;
  return !LiveProcessesOf(pid_).empty();
}

bool OfficeProcess::WaitGone(milliseconds limit) {
  auto deadline = steady_clock::now() + limit;
  for (;;) {
    Reap();
    if (!Running()) return true;
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(50));
  }
}

void OfficeProcess::Stop(std::chrono::seconds grace) {
  if (pid_ <= 0) return;
  Reap();
  std::thread polite;
  if (Running() && grace.count() > 0) {
    // Documents closed unsaved leave no lock files beside them; once none is open, nothing of
    // the office is worth keeping (its profile is thrown away), so it is killed rather than
    // asked to quit, which would cost it seconds of tidying. An office that no longer answers
    // would block the closing for ever: it runs on a thread of its own, which the kill below
    // sets free, since a call into an office that is gone fails.
    auto closed = std::make_shared<std::promise<void>>();
    std::future<void> done = closed->get_future();
    std::string pipe = pipe_name_;
    polite = std::thread([pipe, closed] {
      try {
        if (LibreOfficeHost::Accepts(pipe)) LibreOfficeHost::Attach(pipe)->CloseAllDocuments();
      } catch (...) {
      }
      closed->set_value();
    });
    auto deadline = steady_clock::now() + grace;
    while (done.wait_for(milliseconds(20)) != std::future_status::ready &&
           steady_clock::now() < deadline) {
      Reap();
      if (!Running()) break;
    }
  }
  if (Running()) {
    kill(-pid_, SIGKILL);
    WaitGone(milliseconds(5000));
  }
  Reap();
  if (polite.joinable()) polite.join();
  std::error_code ignored;
  if (!profile_.empty()) std::filesystem::remove_all(profile_, ignored);
  if (!Running())
    for (const auto& file : pipe_files_)
      if (std::filesystem::is_socket(std::filesystem::symlink_status(file, ignored)))
        std::filesystem::remove(file, ignored);
  pid_ = -1;
}

}  // namespace corvatel::host
