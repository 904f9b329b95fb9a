#include "run/run_setup.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "loads/load_shapes.h"
#include "run/cell_reading.h"
#include "run/model_cells.h"
#include "run/single_case_inputs.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

void AttachSheets(RunContext& context) {
  host::Workbook& workbook = *context.wbkCacl;
  using namespace model_sheets;
  context.wksLoad = &workbook.GetSheet(kHourlyProfile);
  context.wksInputs = &workbook.GetSheet(kInputs);
  context.wksCalc = &workbook.GetSheet(kBills);
  context.wksCoS = &workbook.GetSheet(kCostOfService);
  context.wksResults = &workbook.GetSheet(kProFormaResults);
  context.wksTOU = &workbook.GetSheet(kRatesHours);
  context.wksBatch = &workbook.GetSheet(kBatchInputs);
  context.wksLookups = &workbook.GetSheet(kLookups);
  context.wksAC = &workbook.GetSheet(kAvoidCosts);
}

void ReadMode(RunContext& context) {
  cells::Value mode = context.wksLookups->ReadCell(model_cells::kRunMode.cells);
  if (!(mode.is_text() && (mode.text() == "Y" || mode.text() == "N")))
    throw InputError(CellLabel(*context.wksLookups, model_cells::kRunMode) + " holds " +
                     host::Describe(mode) +
                     "; expected \"Y\" (batch run) or \"N\" (single case), in capitals");
  context.BatchMode = mode.text();
}

void MakeOutputFolders(const RunContext& context) {
  for (const char* name : kOutputFolders) {
    fs::path folder = fs::path(context.data_folder) / name;
    std::error_code error;
    if (fs::exists(fs::symlink_status(folder, error))) continue;
    if (!fs::create_directory(folder, error) && error)
      throw std::runtime_error("cannot create the output folder " + folder.string() + ": " +
                               error.message());
  }
}

}  // namespace

std::string DataFolderOf(const std::string& full_name) {
  size_t separator = full_name.find_last_of("/\\");
  if (separator == std::string::npos)
    throw host::HostError("the model workbook reports no folder in its path \"" + full_name +
                          "\"; it must be saved in the data folder");
  if (separator == 0) return full_name.substr(0, 1);  // a file in the root folder
  return full_name.substr(0, separator);
}

std::string LocalDateStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  char stamp[16];
  std::strftime(stamp, sizeof stamp, "%Y%m%d", &local);
  return stamp;
}

void StartUp(RunContext& context, host::Application& application,
             const std::optional<std::string>& data_folder) {
  context.ExcelApp = &application;
  context.wbkCacl = &application.GetWorkbook(kModelWorkbookName);
  AttachSheets(context);
  context.data_folder = DataFolderOf(context.wbkCacl->FullName());
  if (data_folder) context.data_folder = *data_folder;
  context.data_folder_rev = context.data_folder;
  for (char& c : context.data_folder_rev)
    if (c == '\\') c = '/';

  ReadMode(context);
  context.tou_block = context.wksTOU->Read(model_cells::kRateHours.cells);
  context.IntvlLength = context.wksCalc->ReadCell(model_cells::kIntervalLength.cells);

  if (context.BatchMode == "Y") {
    context.LoadID = "All";
    context.batch_block = context.wksBatch->Read(model_cells::kBatchTable.cells);
  } else {
    ReadSingleCaseInputs(context);
  }

  LoadShapeFile shapes =
      ReadLoadShapes(fs::path(context.data_folder) / kLoadShapeFile, context.LoadID);
  context.InputData = std::move(shapes.InputData);
  context.load_shape_file = shapes.file.string();
  context.year = shapes.year;

  context.TOUHours = BuildTOUHours(context.tou_block);
  context.BackBone = BuildCalendar(context.year);

  MakeOutputFolders(context);
}

}  // namespace corvatel
