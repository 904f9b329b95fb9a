// Prints, for one single case of a data folder on LibreOffice, the total time and the part
// of it spent inside host calls; the rest is the program's own work.
//
//   single_case_bench [DATA_FOLDER]   (default: example)
//
// The data folder is copied to a temporary folder first, so the run's outputs land there.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "app/run_program.h"
#include "host/libreoffice/office_installation.h"
#include "host/libreoffice/office_process.h"
#include "host/timing_host.h"
#include "host/libreoffice/uno_host.h"
#include "run/data_folder.h"

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  namespace fs = std::filesystem;
  using namespace corvatel;
  fs::path source = argc > 1 ? argv[1] : "example";
  fs::path folder = fs::temp_directory_path() / ("corvatel-single-bench-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::copy(source, folder, fs::copy_options::recursive);
  for (const char* output : kOutputFolders)
    fs::remove_all(folder / output);

  std::string pipe = "corvatel_single_bench_" + std::to_string(getpid());
  auto office = host::OfficeProcess::Start(pipe);
  host::LibreOfficeHost::Attach(pipe)->OpenHidden(folder / kModelWorkbookName);

  // RunProgram owns the application it attaches to; it gets a forwarder, so the timing
  // host and its sum outlive the run.
  std::unique_ptr<host::LibreOfficeHost> inner = host::LibreOfficeHost::Attach(pipe);
  host::TimingApplication timing(*inner);
  std::ostringstream out;
  auto clock = [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  };
  Machine machine{out, std::cerr, [&] { return std::make_unique<host::ForwardingApplication>(timing); },
                  LocalDateStamp, clock, [](std::chrono::seconds) {}};
  double start = clock();
  int status = RunProgram(machine);
  double host_seconds = timing.host_seconds();
  double total = clock() - start;
  std::cout << out.str();
  std::printf("single case: %.2f s in all, %.2f s inside host calls, %.2f s (%.1f %%) the program's own\n",
              total, host_seconds, total - host_seconds, 100 * (total - host_seconds) / total);
  inner.reset();
  office.Stop();
  fs::remove_all(folder);
  return status;
}
