#include "run/run_record.h"

#include <cmath>
#include <ctime>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "generation/pv_sim.h"
#include "generation/weather.h"
#include "io/earlier_outputs.h"
#include "io/replace_file.h"
#include "io/sha256.h"
#include "run/data_folder.h"
#include "valuation/avoided_cost.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

json CellJson(const cells::Value& cell) {
  if (cell.is_number()) return cell.number();
  if (cell.is_text()) return cell.text();
  return nullptr;
}

std::string Relative(const fs::path& path, const std::string& data_folder) {
  std::string text = path.generic_string();
  std::string folder = fs::path(data_folder).generic_string();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (text.rfind(folder, 0) == 0) return text.substr(folder.size());
  return text;
}

// A batch's runs read the same model and input files over and over; each is hashed again only
// when its size or time changed.
struct Digest {
  std::uintmax_t size;
  fs::file_time_type time;
  std::string sha256;
};

std::pair<std::string, std::optional<std::uintmax_t>> HashOf(const fs::path& path) {
  static std::map<std::string, Digest> digests;
  std::error_code error;
  auto size = fs::file_size(path, error);
  auto time = error ? fs::file_time_type() : fs::last_write_time(path, error);
  if (!error) {
    auto known = digests.find(path.string());
    if (known != digests.end() && known->second.size == size && known->second.time == time)
      return {known->second.sha256, size};
  }
  std::string sha = FileSha256(path);
  if (sha == "missing" || error) return {sha, std::nullopt};
  digests[path.string()] = {size, time, sha};
  return {sha, size};
}

}  // namespace

std::string LocalIso(std::chrono::system_clock::time_point when) {
  std::tm local = LocalTime(when);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string iso = text;
  if (iso.size() > 5) iso.insert(iso.size() - 2, ":");
  return iso;
}

std::vector<RecordedFile> RunFiles(const RunContext& context, const std::string& Utility,
                                   const std::string& CZ, const Technology& technology) {
  std::vector<RecordedFile> files;
  files.push_back({"the model workbook", fs::path(context.data_folder) / kModelWorkbookName});
  files.push_back({"the load-shape workbook", context.load_shape_file});
  try {
    files.push_back(
        {"the avoided-cost file", AvoidedCostPath(context.data_folder_rev, Utility, CZ)});
  } catch (const std::exception&) {
  }
  if (technology.WXFileName)
    files.push_back(
        {"the weather file", WeatherPath(context.data_folder_rev, *technology.WXFileName)});
  if (technology.Tech.find("Solar PV") != std::string::npos)
    files.push_back(
        {"the PV module workbook", WeatherPath(context.data_folder_rev, kPvModuleFile)});
  return files;
}

std::vector<RecordedFile> SingleCaseFiles(const RunContext& context) {
  return RunFiles(context, context.Utility, context.CZ, context.technology);
}

fs::path SingleCaseRecordPath(const RunContext& context) {
  return fs::path(context.data_folder) / kBillOutputFolder /
         (context.CaseDesc + "_Record_" + context.TimeOut + ".json");
}

json RecordObject(const RunRecord& record, const std::string& data_folder) {
  json files = json::array();
  for (const RecordedFile& file : record.files) {
    auto [sha, size] = HashOf(file.path);
    files.push_back({{"what", file.what},
                     {"file", Relative(file.path, data_folder)},
                     {"sha256", sha},
                     {"size", size ? json(*size) : json(nullptr)}});
  }
  json cells = json::object();
  for (const auto& [name, value] : record.cells) cells[name] = CellJson(value);
  json outcome = {{"outcome", record.outcome}};
  if (!record.reason.empty()) outcome["reason"] = record.reason;
  json document = {
      {"program", record.program},
      {"host", record.host},
      {"files", std::move(files)},
      {"cells", std::move(cells)},
      {"started", LocalIso(record.started)},
      {"ended", LocalIso(record.ended)},
      {"host_seconds", std::round(record.host_seconds * 1000) / 1000},
      {"program_seconds", std::round(record.program_seconds * 1000) / 1000},
      {"result", std::move(outcome)},
  };
  if (!record.summary.is_null()) document["summary"] = record.summary;
  if (!record.engine_choice.empty() || !record.audit.empty()) {
    json ordered;
    for (auto& [key, value] : document.items()) {
      ordered[key] = value;
      if (key == "host" && !record.engine_choice.empty())
        ordered["engine_choice"] = record.engine_choice;
      if (key == "host" && !record.audit.empty()) ordered["audit"] = record.audit;
    }
    return ordered;
  }
  return document;
}

std::string RecordJson(const RunRecord& record, const std::string& data_folder) {
  return RecordObject(record, data_folder).dump(1) + "\n";
}

void WriteSingleCaseRecord(const RunContext& context, const std::string& text, std::ostream& out) {
  fs::path path = SingleCaseRecordPath(context);
  WriteRecordFile(path, text, context.earlier_outputs.KeptName(path));
  if (std::string line = context.earlier_outputs.Line(path); !line.empty()) out << line << std::endl;
}

void WriteRecordFile(const fs::path& path, const std::string& text,
                     const fs::path& keep_earlier_as) {
  FileReplacement replacement(path, "the run record");
  if (!keep_earlier_as.empty()) replacement.KeepEarlierAs(keep_earlier_as);
  {
    std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw replacement.Fail("the file could not be written (is the disk full?)");
  }
  replacement.Commit();
}

}  // namespace corvatel
