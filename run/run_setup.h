// The start sequence of every run: attaches to the model workbook and its sheets, reads the
// mode and the settings every later step shares (the Inputs cells of a single case, the batch
// table of a batch, the TOU grid, the load shapes and the calendar of their year) into the run
// context, and makes the output folders.
#ifndef CORVATEL_RUN_RUN_SETUP_H_
#define CORVATEL_RUN_RUN_SETUP_H_

#include <optional>
#include <string>

#include "host/model_workbook.h"
#include "run/run_context.h"

namespace corvatel {

// Attaches to the model and its sheets and reads the settings and mode inputs into `context`,
// then makes the output folders. Throws on every failure, naming what was at fault.
// `data_folder`, when given, stands in for the folder of the workbook's path.
void StartUp(RunContext& context, host::Application& application,
             const std::optional<std::string>& data_folder = std::nullopt);

// The folder part of the workbook's full path, with the separators the host reports.
// Throws HostError when the path has no folder part.
std::string DataFolderOf(const std::string& full_name);

// The local date of the machine as yyyymmdd.
std::string LocalDateStamp();

}  // namespace corvatel

#endif  // CORVATEL_RUN_RUN_SETUP_H_
