// The model check's side that needs an office: the office's results of every formula cell
// (check/model_check.h compares them with Excel's), the workbook's calculation settings
// applied in the office, and the warning a run's start gives when the office cannot compute
// cells the program depends on.
#ifndef CORVATEL_CHECK_OFFICE_CHECK_H_
#define CORVATEL_CHECK_OFFICE_CHECK_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "check/model_check.h"
#include "host/model_workbook.h"

namespace corvatel {

// Compares every formula cell of `model_file` (the file, for Excel's saved results) with the
// office's results for `workbook` (that file open in `host`): applies the file's calculation
// settings where the office can, recalculates everything, traces what the program depends on
// through the engine's graph of the file. Throws HostError or FileFormatError, and
// engine::EngineError, naming the engine's message and saying that the cells the program depends
// on could not be traced, when the engine cannot read the file.
ModelComparison CompareModel(host::Application& host, host::Workbook& workbook,
                             const std::filesystem::path& model_file);

// Applies the calculation settings of `model_file` (iteration, precision as displayed, the 1904
// date system) to `workbook`, that file open in an office, where the office did not apply them
// itself on opening; says what became of each. Every office that computes a run gets them, so
// that every part of a batch computes under the same settings.
// Throws HostError or FileFormatError.
std::vector<std::string> ApplyCalcSettings(host::Workbook& workbook,
                                           const std::filesystem::path& model_file);

// The warning line of a run's start when the office cannot compute cells the program depends
// on ("Warning: this office cannot compute 3 cells the program depends on: ..."), naming the
// first few; none when it can. `workbook` is `model_file` open in `host`; it is recalculated.
// REQUIRES: ApplyCalcSettings(workbook, model_file) was called.
std::optional<std::string> CannotComputeWarning(host::Application& host, host::Workbook& workbook,
                                                const std::filesystem::path& model_file);

}  // namespace corvatel

#endif  // CORVATEL_CHECK_OFFICE_CHECK_H_
