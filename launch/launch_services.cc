#include "launch/launch_services.h"

#include <malloc.h>
#include <signal.h>

#include <iostream>

#include "check/engine_check.h"
#include "host/libreoffice/pipe_name.h"
#include "host/libreoffice/uno_host.h"
#include "host/model_workbook.h"
#include "run/run_context.h"
#include "launch/corvatel_process.h"

namespace corvatel {
namespace {

class OfficeLaunchServices final : public LaunchServices {
 public:
  std::string NewPipeName(const std::string& role) override { return host::NewPipeName(role); }
  void StartOffices(std::vector<Worker>& workers, const std::filesystem::path& model) override {
    StartWorkerOffices(workers, model);
  }
  void ApplySettings(Worker& worker, const std::filesystem::path& model) override {
    auto host = host::LibreOfficeHost::Attach(worker.pipe);
    ApplyCalcSettingsOf(model, host->GetWorkbook(kModelWorkbookName));
  }
  void WarnOfCellsTheOfficeCannotCompute(Worker& worker,
                                         const std::filesystem::path& model) override {
    corvatel::WarnOfCellsTheOfficeCannotCompute(worker, model);
  }
  std::optional<std::string> CheckEngine(const std::filesystem::path& model) override {
    std::optional<std::string> refusal = CheckModelForEngine(model, std::cerr);
    ReturnFreedMemory();
    return refusal;
  }
  pid_t StartCorvatel(const std::filesystem::path& program, const std::vector<std::string>& args,
                      int out_fd, int err_fd, const Worker& worker) override {
    return corvatel::StartCorvatel(program, args, out_fd, err_fd,
                                   worker.office ? worker.office->pid() : 0);
  }
  int WaitForCorvatel(pid_t pid) override { return corvatel::WaitForCorvatel(pid); }
  void EndCorvatel(pid_t pid) override {
    kill(pid, SIGTERM);
    // A stopped process takes the signal only once it goes on.
    kill(pid, SIGCONT);
  }
  void KillCorvatel(pid_t pid) override { kill(pid, SIGKILL); }
  void EndWorkers(std::vector<Worker>& workers) override { corvatel::EndWorkers(workers); }
};

}  // namespace

void ReturnFreedMemory() { malloc_trim(0); }

LaunchServices& MachineLaunchServices() {
  static OfficeLaunchServices services;
  return services;
}

}  // namespace corvatel
