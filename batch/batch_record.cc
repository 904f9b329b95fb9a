#include "batch/batch_record.h"

#include <chrono>

#include "run/run_record.h"

namespace corvatel {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

fs::path BatchCompanionPath(const fs::path& workbook, const std::string& kind,
                            const std::string& extension) {
  std::string stem = workbook.stem().string();
  const std::string prefix = "Batch_output_";
  if (stem.rfind(prefix, 0) == 0) stem = stem.substr(prefix.size());
  return workbook.parent_path() / ("Batch_" + kind + "_" + stem + extension);
}

std::string BatchRecordJson(const std::vector<ShardRow>& runs, const std::string& program,
                            const std::string& workbook_name) {
  json entries = json::array();
  for (const ShardRow& run : runs) {
    json entry = {{"position", run.position + 1}, {"sheet_row", run.sheet_row}};
    if (run.record.is_object())
      for (const auto& [key, value] : run.record.items()) entry[key] = value;
    else
      entry["record"] = nullptr;
    entries.push_back(std::move(entry));
  }
  json document = {{"program", program},
                   {"written", LocalIso(std::chrono::system_clock::now())},
                   {"batch_workbook", workbook_name},
                   {"runs", std::move(entries)}};
  return document.dump(1) + "\n";
}

}  // namespace corvatel
