#include "run/start_up.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "loads/load_shapes.h"
#include "run/cell_reading.h"
#include "run/single_case_inputs.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

void AttachSheets(RunContext& context) {
  host::Workbook& workbook = *context.wbkCacl;
  context.wksLoad = &workbook.GetSheet("HourlyProfile");
  context.wksInputs = &workbook.GetSheet("Inputs");
  context.wksCalc = &workbook.GetSheet("byMonthBills");
  context.wksCoS = &workbook.GetSheet("byMonthCoS");
  context.wksResults = &workbook.GetSheet("ProFormaResults");
  context.wksTOU = &workbook.GetSheet("Rates_Hours");
  context.wksBatch = &workbook.GetSheet("batchInputs");
  context.wksLookups = &workbook.GetSheet("Lookups");
  context.wksAC = &workbook.GetSheet("AvoidCosts");
}

void ReadMode(RunContext& context) {
  host::CellValue mode = context.wksLookups->ReadCell("Q2");
  if (!(mode.is_text() && (mode.text() == "Y" || mode.text() == "N")))
    throw InputError(CellLabel(*context.wksLookups, "Q2", "run mode") + " holds " +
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
  context.tou_block = context.wksTOU->Read("D2:AD1000");
  context.IntvlLength = context.wksCalc->ReadCell("D5");

  if (context.BatchMode == "Y") {
    context.LoadID = "All";
    context.batch_block = context.wksBatch->Read("A1:DF2000");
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
