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
#include "host/libreoffice/uno_host.h"
#include "host/timing_host.h"
#include "run/data_folder.h"

namespace {

double Clock() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The program on the bench's office. RunProgram owns the application it attaches to; it gets a
// forwarder, so the timing host and its sum outlive the run.
class BenchServices final : public corvatel::ProgramServices {
 public:
  BenchServices(std::ostream& out, corvatel::host::Application& timing)
      : ProgramServices(out, std::cerr), timing_(timing) {}
  std::unique_ptr<corvatel::host::Application> Attach() override {
    return std::make_unique<corvatel::host::ForwardingApplication>(timing_);
  }
  std::string LocalDate() override { return corvatel::LocalDateStamp(); }
  double Seconds() override { return Clock(); }
  void Pause(std::chrono::seconds) override {}

 private:
  corvatel::host::Application& timing_;
};

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  namespace fs = std::filesystem;
  using namespace corvatel;
  fs::path source = argc > 1 ? argv[1] : "example";
  fs::path folder =
      fs::temp_directory_path() / ("corvatel-single-bench-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::copy(source, folder, fs::copy_options::recursive);
  for (const char* output : kOutputFolders) fs::remove_all(folder / output);

  std::string pipe = "corvatel_single_bench_" + std::to_string(getpid());
  auto office = host::OfficeProcess::Start(pipe);
  host::LibreOfficeHost::Attach(pipe)->OpenHidden(folder / kModelWorkbookName);

  std::unique_ptr<host::LibreOfficeHost> inner = host::LibreOfficeHost::Attach(pipe);
  host::TimingApplication timing(*inner);
  std::ostringstream out;
  BenchServices services(out, timing);
  double start = Clock();
  int status = RunProgram(services);
  double host_seconds = timing.host_seconds();
  double total = Clock() - start;
  std::cout << out.str();
  std::printf(
      "single case: %.2f s in all, %.2f s inside host calls, %.2f s (%.1f %%) the program's own\n",
      total, host_seconds, total - host_seconds, 100 * (total - host_seconds) / total);
  inner.reset();
  office.Stop();
  fs::remove_all(folder);
  return status;
}
