// corvatel-run: does on Linux what the model's macro does in Excel. Starts a headless
// LibreOffice of its own, opens the model workbook in it, runs corvatel against it and returns
// corvatel's exit status. Every office it started is gone when it returns, on success,
// failure and Ctrl-C alike, with its profile and model copy.
//
//   corvatel-run MODEL.xlsm                  a single case; a batch with the default workers
//   corvatel-run --workers K MODEL.xlsm      a batch in K parts at once, then merged
//   corvatel-run --shard I/N MODEL.xlsm      part I of N of a batch only (another machine, a
//                                            cluster task); --merge puts the parts together
//   corvatel-run --resume ...                keeps the runs the parts' checkpoints hold
//   corvatel-run --merge MODEL.xlsm          the batch workbook from the parts' files
//   corvatel-run --serial MODEL.xlsm         a batch as the model's macro runs it: one office,
//                                            no parts, no checkpoint
//   corvatel-run --check N MODEL.xlsm        the checks a batch makes before its first run,
//                                            and its split into N parts; no run
//
// A batch part runs in an office of its own (profile and pipe in the temporary folder) on a
// copy of the model, so that parts never share a document; the data folder stays the model's.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "host/office_installation.h"
#include "host/office_process.h"
#include "host/uno_host.h"
#include "io/xlsx_reader.h"
#include "run/batch_checkpoint.h"
#include "app/version.h"
#include "run/batch_run.h"
#include "run/batch_shards.h"
#include "run/progress_report.h"

namespace {

namespace fs = std::filesystem;
using corvatel::ShardSpec;
using corvatel::host::LibreOfficeHost;
using corvatel::host::OfficeProcess;

constexpr int kMaxChildren = 256;
volatile sig_atomic_t children[kMaxChildren];
volatile sig_atomic_t child_count = 0;
volatile sig_atomic_t interrupted = 0;

// A Ctrl-C or a kill of the launcher reaches every corvatel; the launcher lives on to end the
// offices.
void Forward(int signal_number) {
  interrupted = 1;
  for (int i = 0; i < child_count; ++i)
    if (children[i] > 0) kill(children[i], signal_number);
}

struct Options {
  fs::path model;
  std::optional<int> workers;
  std::optional<ShardSpec> shard;
  bool resume = false;
  bool merge = false;
  bool serial = false;
  std::optional<int> check;  // the parts to show
};

constexpr char kUsage[] =
    "usage: corvatel-run [--workers K | --shard I/N] [--resume] MODEL.xlsm\n"
    "       corvatel-run --merge MODEL.xlsm\n"
    "       corvatel-run --serial MODEL.xlsm\n"
    "       corvatel-run --check N MODEL.xlsm\n"
    "       corvatel-run --help | --version\n"
    "Opens the model workbook in a headless LibreOffice and runs corvatel on it. A batch runs\n"
    "in K parts at once (by default one per core, as memory allows), each in an office of its\n"
    "own, and is merged into _Output_Batch/Batch_output_<date>.xlsx; --shard runs one part\n"
    "only, --merge merges the parts, --resume keeps the runs the parts already finished;\n"
    "--serial runs a batch in one office without parts, as the model's macro does; --check\n"
    "makes the checks a batch makes before its first run and shows its split into N parts.\n";

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    // The value of `arg`, a whole number from 1 to `most` of `what`.
    auto count = [&](long most, const char* what) {
      std::string text = value();
      char* end = nullptr;
      long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || n < 1 || n > most)
        throw std::invalid_argument(arg + " takes a number of " + what + " from 1 to " +
                                    std::to_string(most) + ", not \"" + text + "\"");
      return static_cast<int>(n);
    };
    if (arg == "--workers") {
      options.workers = count(64, "offices");
    } else if (arg == "--shard") {
      options.shard = corvatel::ParseShard(value());
    } else if (arg == "--resume") {
      options.resume = true;
    } else if (arg == "--merge") {
      options.merge = true;
    } else if (arg == "--serial") {
      options.serial = true;
    } else if (arg == "--check") {
      options.check = count(9999, "parts");
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option \"" + arg + "\"");
    } else if (options.model.empty()) {
      options.model = fs::absolute(arg);
    } else {
      throw std::invalid_argument("one model workbook only");
    }
  }
  if (options.model.empty()) throw std::invalid_argument("no model workbook given");
  if (options.workers && options.shard)
    throw std::invalid_argument("--workers and --shard exclude each other");
  if (options.merge && (options.workers || options.shard || options.resume))
    throw std::invalid_argument("--merge takes the model workbook alone");
  if (options.serial && (options.workers || options.shard || options.resume || options.merge))
    throw std::invalid_argument("--serial takes the model workbook alone");
  if (options.check && (options.workers || options.shard || options.resume || options.merge ||
                        options.serial))
    throw std::invalid_argument("--check takes the number of parts and the model workbook alone");
  return options;
}

// What the model file says of its mode and batch table, without an office: Lookups!Q2 and the
// number of filled rows of batchInputs. Unknown when the file cannot be read so; the program
// itself then decides, as it always does, from what the office shows.
struct ModelPeek {
  std::optional<std::string> mode;
  int filled_rows = 0;
};

ModelPeek Peek(const fs::path& model) {
  ModelPeek peek;
  try {
    corvatel::XlsxWorkbook book(model);
    book.ReadSheet("Lookups", [&](int row, const std::vector<corvatel::XlsxCell>& cells) {
      if (row == 2 && cells.size() > 16 && cells[16].kind == corvatel::XlsxCell::Kind::kText)
        peek.mode = cells[16].text;
    });
    if (peek.mode == "Y")
      book.ReadSheet("batchInputs", [&](int row, const std::vector<corvatel::XlsxCell>& cells) {
        if (row < 2 || row > 2000) return;
        size_t width = std::min<size_t>(cells.size(), 110);
        if (std::any_of(cells.begin(), cells.begin() + width,
                        [](const corvatel::XlsxCell& cell) { return !cell.empty(); }))
          ++peek.filled_rows;
      });
  } catch (const std::exception&) {
    peek.mode.reset();
  }
  return peek;
}

// One office per core, as long as each can have about 600 MB of the memory available, and no
// more offices than runs.
int DefaultWorkers(int filled_rows) {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  long available_mb = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long value;
  std::string unit;
  while (meminfo >> key >> value >> unit)
    if (key == "MemAvailable:") available_mb = value / 1024;
  long workers = std::max(1L, cores);
  if (available_mb > 0) workers = std::min(workers, std::max(1L, available_mb / 600));
  if (filled_rows > 0) workers = std::min<long>(workers, filled_rows);
  return static_cast<int>(std::clamp(workers, 1L, 64L));
}

int ExitStatus(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return 1;
}

pid_t StartCorvatel(const fs::path& program, const std::vector<std::string>& args, int out_fd,
                    int err_fd) {
  std::vector<std::string> all = {program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("cannot start corvatel: " + std::string(std::strerror(errno)));
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, STDOUT_FILENO);
    if (err_fd >= 0) dup2(err_fd, STDERR_FILENO);
    execv(argv[0], argv.data());
    std::cerr << "corvatel-run: cannot run " << program << ": " << std::strerror(errno) << "\n";
    _exit(127);
  }
  if (child_count < kMaxChildren) children[child_count++] = pid;
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  for (int i = 0; i < child_count; ++i)
    if (children[i] == pid) children[i] = 0;
  return ExitStatus(status);
}

// The single case, a --serial batch, and a model the file does not show the mode of, as the
// model's macro runs them: one office on the fixed pipe, the model itself open in it.
int RunPlain(const Options& options, const fs::path& program) {
  const std::string pipe = corvatel::host::kDefaultPipeName;
  if (LibreOfficeHost::Accepts(pipe)) {
    std::cerr << "corvatel-run: another LibreOffice already listens on the pipe \"" << pipe
              << "\"; end it (or its corvatel run) first\n";
    return 2;
  }
  OfficeProcess office = OfficeProcess::Start(pipe);
  if (interrupted) return 130;
  {
    auto host = LibreOfficeHost::Attach(pipe);
    host->OpenHidden(options.model);
  }
  int status = Wait(StartCorvatel(program, {"--no-pause"}, -1, -1));
  office.Stop();
  return status;
}

// A batch part in an office of its own, on a copy of the model in a folder of its own.
struct Worker {
  ShardSpec shard;
  std::string pipe;
  fs::path folder;
  std::optional<OfficeProcess> office;
  pid_t pid = -1;
  int out = -1, err = -1;  // the launcher's ends of the child's output pipes
  std::string out_line, err_line;
  int status = 0;
};

void StartWorkerOffices(std::vector<Worker>& workers, const fs::path& model) {
  std::vector<std::future<OfficeProcess>> starting;
  for (Worker& worker : workers) {
    std::string pattern = (fs::temp_directory_path() / "corvatel-part-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("cannot create a folder for a model copy: " +
                               std::string(std::strerror(errno)));
    worker.folder = pattern;
    fs::copy_file(model, worker.folder / corvatel::kModelWorkbookName);
    starting.push_back(std::async(std::launch::async, [pipe = worker.pipe] {
      return OfficeProcess::Start(pipe);
    }));
  }
  std::string failure;
  for (size_t i = 0; i < workers.size(); ++i) {
    try {
      workers[i].office.emplace(starting[i].get());
    } catch (const std::exception& e) {
      failure = e.what();
    }
  }
  if (!failure.empty()) throw std::runtime_error(failure);
  for (Worker& worker : workers) {
    auto host = LibreOfficeHost::Attach(worker.pipe);
    host->OpenHidden(worker.folder / corvatel::kModelWorkbookName);
  }
}

void EndWorkers(std::vector<Worker>& workers) {
  std::vector<std::thread> stopping;
  for (Worker& worker : workers)
    if (worker.office) stopping.emplace_back([&worker] { worker.office->Stop(); });
  for (std::thread& thread : stopping) thread.join();
  for (Worker& worker : workers) {
    std::error_code ignored;
    if (!worker.folder.empty()) fs::remove_all(worker.folder, ignored);
  }
}

// Passes the workers' output on line by line, so that lines of different workers never mix;
// their progress lines go into `report`, one status for the whole batch.
void Relay(std::vector<Worker>& workers, corvatel::ProgressReport* report) {
  for (;;) {
    std::vector<pollfd> fds;
    std::vector<std::pair<Worker*, bool>> owners;  // worker, is standard error
    for (Worker& worker : workers) {
      if (worker.out >= 0) fds.push_back({worker.out, POLLIN, 0}), owners.push_back({&worker, false});
      if (worker.err >= 0) fds.push_back({worker.err, POLLIN, 0}), owners.push_back({&worker, true});
    }
    if (fds.empty()) return;
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      auto [worker, is_err] = owners[i];
      std::string& line = is_err ? worker->err_line : worker->out_line;
      std::ostream& to = is_err ? std::cerr : std::cout;
      char buffer[4096];
      ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (!line.empty()) to << line << std::endl;
        line.clear();
        close(fds[i].fd);
        (is_err ? worker->err : worker->out) = -1;
        continue;
      }
      line.append(buffer, static_cast<size_t>(got));
      size_t end;
      while ((end = line.find('\n')) != std::string::npos) {
        if (is_err && report && report->TakeWorkerLine(line.substr(0, end))) {
          line.erase(0, end + 1);
          continue;
        }
        if (is_err && report) report->Clear();
        to << line.substr(0, end + 1) << std::flush;
        if (is_err && report) report->Redraw();
        line.erase(0, end + 1);
      }
    }
  }
}

// The checks of a batch's start in an office of its own, on a copy of the model: nothing is
// written to the model and no run is evaluated.
int RunCheck(const Options& options, const fs::path& program) {
  std::vector<Worker> workers;
  workers.push_back({ShardSpec{1, 1}});
  workers[0].pipe = "corvatel_model_" + std::to_string(getpid()) + "_check";
  int status = 130;
  try {
    StartWorkerOffices(workers, options.model);
    if (!interrupted)
      status = Wait(StartCorvatel(
          program,
          {"--pipe", workers[0].pipe, "--data-folder", options.model.parent_path().string(),
           "--check", std::to_string(*options.check), "--worker"},
          -1, -1));
  } catch (...) {
    EndWorkers(workers);
    throw;
  }
  EndWorkers(workers);
  return status;
}

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int RunParts(const Options& options, const fs::path& program, int count) {
  const bool show_progress = corvatel::ProgressSetting(std::getenv("CORVATEL_PROGRESS"));
  const fs::path data_folder = options.model.parent_path();
  const fs::path output = data_folder / "_Output_Batch";
  const bool whole = !options.shard;  // all parts here, then merged
  double start = Now();
  if (whole) std::cout << "Processing starts..." << std::endl;

  std::vector<Worker> workers;
  if (options.shard) {
    workers.push_back({*options.shard});
  } else {
    std::vector<fs::path> earlier = corvatel::ShardFiles(output);
    for (const fs::path& file : earlier) {
      if (!options.resume) continue;
      corvatel::ShardFile part = corvatel::ReadShardFile(file);
      if (part.shard.count != count) {
        std::cerr << "corvatel-run: the checkpoint in " << output.string() << " splits the batch "
                  << "into " << part.shard.count << " parts (" << file.filename().string()
                  << "); resume it with --workers " << part.shard.count << "\n";
        return 2;
      }
    }
    if (!options.resume && !earlier.empty()) {
      for (const fs::path& file : earlier) fs::remove(file);
      std::cout << "Starting afresh: the earlier checkpoint (" << earlier.size()
                << (earlier.size() == 1 ? " part file" : " part files") << " in "
                << output.string() << ") is replaced" << std::endl;
    }
    for (int k = 1; k <= count; ++k) workers.push_back({ShardSpec{k, count}});
  }
  for (size_t i = 0; i < workers.size(); ++i)
    workers[i].pipe = "corvatel_model_" + std::to_string(getpid()) + "_" + std::to_string(i + 1);

  // One status for all the workers, from the progress lines they send; a part run alone
  // (--shard) shows its own.
  std::optional<corvatel::ProgressReport> report;
  std::optional<corvatel::ClearingStreambuf> clearing;
  std::streambuf* plain_out = std::cout.rdbuf();
  if (whole && show_progress) {
    report.emplace(std::cerr,
                   isatty(STDERR_FILENO) ? corvatel::ProgressStyle::kLive
                                         : corvatel::ProgressStyle::kLines,
                   [] { return Now(); });
    if (isatty(STDOUT_FILENO) && isatty(STDERR_FILENO)) {
      clearing.emplace(plain_out, *report);
      std::cout.rdbuf(&*clearing);
    }
  }
  struct PutBack {
    std::optional<corvatel::ProgressReport>& report;
    std::streambuf* out;
    ~PutBack() {
      if (report) report->Finish();
      std::cout.flush();
      std::cout.rdbuf(out);
    }
  } put_back{report, plain_out};

  int result = 0;
  try {
    StartWorkerOffices(workers, options.model);
    if (!interrupted) {
      for (Worker& worker : workers) {
        std::vector<std::string> args = {
            "--pipe", worker.pipe, "--data-folder", data_folder.string(), "--shard",
            std::to_string(worker.shard.index) + "/" + std::to_string(worker.shard.count)};
        if (options.resume) args.push_back("--resume");
        args.push_back(whole ? "--worker" : "--no-pause");
        int out[2] = {-1, -1}, err[2] = {-1, -1};
        if (whole && (pipe(out) != 0 || pipe(err) != 0))
          throw std::runtime_error("cannot make a pipe: " + std::string(std::strerror(errno)));
        worker.pid = StartCorvatel(program, args, out[1], err[1]);
        if (whole) {
          close(out[1]);
          close(err[1]);
          worker.out = out[0];
          worker.err = err[0];
        }
      }
      Relay(workers, report ? &*report : nullptr);
      for (Worker& worker : workers) worker.status = Wait(worker.pid);
    }
  } catch (const std::exception& e) {
    if (report) report->Finish();
    for (Worker& worker : workers)
      if (worker.pid > 0) kill(worker.pid, SIGTERM);
    for (Worker& worker : workers)
      if (worker.pid > 0) Wait(worker.pid);
    EndWorkers(workers);
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return 2;
  }
  EndWorkers(workers);
  if (report) report->Finish();

  if (!whole) return interrupted ? 130 : workers.front().status;
  std::string failed;
  for (const Worker& worker : workers)
    if (worker.status != 0)
      failed += (failed.empty() ? "" : ", ") + std::to_string(worker.shard.index);
  if (interrupted || !failed.empty()) {
    std::string saved;
    try {
      saved = corvatel::SaveUnmergedRows(data_folder.string());
    } catch (const std::exception& e) {
      saved = std::string("the finished rows could not be saved: ") + e.what();
    }
    std::cerr << "corvatel-run: the batch ended early ("
              << (interrupted ? std::string("interrupted")
                              : (failed.find(',') == std::string::npos ? "part " : "parts ") +
                                    failed + " of " + std::to_string(count) + " failed")
              << ")" << (saved.empty() ? "" : "; " + saved)
              << "; corvatel-run --resume " << (options.workers ? "--workers " + std::to_string(count) + " " : "")
              << options.model.string() << " continues it\n";
    return interrupted ? 130 : 1;
  }
  try {
    corvatel::MergeBatch(data_folder.string(), std::cout,
                         "corvatel-run " + corvatel::VersionText());
  } catch (const std::exception& e) {
    std::cerr << "Error during merging the batch's parts: " << e.what() << "\n";
    return 1;
  }
  for (const fs::path& file : corvatel::ShardFiles(output)) fs::remove(file);
  std::cout << corvatel::ProcessingTimeLine(Now() - start) << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help") {
      std::cout << kUsage
                << "Settings: CORVATEL_HOST_TIMEOUT (seconds a call of an office may take, 600 "
                   "by default),\nCORVATEL_RECALC=full (a hard recalculation at every refresh). "
                   "See README.md.\n";
      return 0;
    }
    if (std::string(argv[i]) == "--version") {
      std::cout << "corvatel-run " << corvatel::VersionText() << std::endl;
      try {
        std::cout << "office: " << corvatel::host::Describe(corvatel::host::TheOffice())
                  << std::endl;
      } catch (const std::exception& e) {
        std::cout << "office: none: " << e.what() << std::endl;
      }
      return 0;
    }
  }
  Options options;
  try {
    options = ParseOptions(argc, argv);
  } catch (const std::invalid_argument& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n" << kUsage;
    return 2;
  }
  std::error_code error;
  if (!fs::is_regular_file(options.model, error)) {
    std::cerr << "corvatel-run: the model workbook " << options.model << " does not exist\n";
    return 2;
  }
  fs::path program = fs::canonical("/proc/self/exe").parent_path() / "corvatel";

  struct sigaction action {};
  action.sa_handler = Forward;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);

  try {
    if (options.merge) {
      std::string workbook = corvatel::MergeBatch(options.model.parent_path().string(), std::cout,
                                                  "corvatel-run " + corvatel::VersionText());
      std::cout << "The batch workbook of the merged parts: " << workbook << std::endl;
      return 0;
    }
    if (options.serial) return RunPlain(options, program);
    ModelPeek peek = Peek(options.model);
    if (options.check) {
      if (peek.mode && *peek.mode != "Y") {
        std::cerr << "corvatel-run: Lookups!Q2 of " << options.model.string() << " holds \""
                  << *peek.mode << "\", not a batch run (\"Y\"); --check checks batches only\n";
        return 2;
      }
      return RunCheck(options, program);
    }
    bool batch_flags = options.workers || options.shard || options.resume;
    if (peek.mode && *peek.mode != "Y") {
      if (batch_flags) {
        std::cerr << "corvatel-run: Lookups!Q2 of " << options.model.string() << " holds \""
                  << *peek.mode << "\", not a batch run (\"Y\"); --workers, --shard and "
                  << "--resume apply to batches only\n";
        return 2;
      }
      return RunPlain(options, program);
    }
    if (!peek.mode && !batch_flags) return RunPlain(options, program);
    int count = options.workers ? *options.workers : DefaultWorkers(peek.filled_rows);
    return RunParts(options, program, count);
  } catch (const std::exception& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return options.merge ? 1 : 2;
  }
}
