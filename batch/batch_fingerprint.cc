#include "batch/batch_fingerprint.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

#include "generation/pv_sim.h"
#include "generation/weather.h"
#include "io/sha256.h"
#include "valuation/avoided_cost.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;

std::string TableSha256(const host::Block& block) {
  Sha256 hash;
  for (const auto& row : block) {
    hash.Add("row");
    for (const cells::Value& cell : row) {
      if (cell.is_number()) {
        double number = cell.number();
        hash.Add("n");
        hash.Add(&number, sizeof number);
      } else if (cell.is_text()) {
        hash.Add("t" + cell.text());
      } else {
        hash.Add("e");
      }
    }
  }
  return hash.Hex();
}

// The path relative to the data folder, with forward slashes.
std::string Relative(const std::string& path, const std::string& data_folder_rev) {
  std::string text = path;
  for (char& c : text)
    if (c == '\\') c = '/';
  std::string folder = data_folder_rev;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (text.rfind(folder, 0) == 0) return text.substr(folder.size());
  return text;
}

}  // namespace

BatchFingerprint MakeFingerprint(std::vector<FingerprintPart> parts) {
  Sha256 hash;
  for (const FingerprintPart& part : parts) {
    hash.Add(part.what);
    hash.Add(part.file);
    hash.Add(part.sha256);
  }
  return {std::move(parts), hash.Hex()};
}

BatchFingerprint FingerprintBatch(const RunContext& context, const BatchPlan& plan) {
  std::vector<FingerprintPart> parts;
  parts.push_back({std::string("the model workbook ") + kModelWorkbookName, kModelWorkbookName,
                   FileSha256(fs::path(context.data_folder) / kModelWorkbookName)});
  parts.push_back({"the batch table batchInputs!A1:DF2000", "", TableSha256(context.batch_block)});
  // Parts computed by the office name no engine, as they did before there was a choice.
  if (context.engine != Engine::kOffice)
    parts.push_back({kEnginePart, "", std::string(EngineName(context.engine))});

  // Each file once, by its name relative to the data folder.
  std::map<std::string, std::string> files;  // relative name -> what
  files[Relative(context.load_shape_file, context.data_folder_rev)] = "the load-shape workbook";
  for (const BatchCase& c : plan.cases) {
    bool any = false;
    for (size_t r : c.runs) any = any || plan.runs[r].problem.empty();
    if (!any) continue;
    try {
      files[Relative(AvoidedCostPath(context.data_folder_rev, c.UtilityText, c.CZ),
                     context.data_folder_rev)] = "the avoided-cost file";
    } catch (const std::invalid_argument&) {
      // A name that leaves the folder is refused by the runs themselves.
    }
  }
  for (const BatchRun& run : plan.runs) {
    if (!run.problem.empty() || !run.technology.WXFileName) continue;
    if (run.technology.Tech.find("Solar PV") != std::string::npos)
      files[Relative(WeatherPath(context.data_folder_rev, kPvModuleFile),
                     context.data_folder_rev)] = "the PV module workbook";
    try {
      files[Relative(WeatherPath(context.data_folder_rev, *run.technology.WXFileName),
                     context.data_folder_rev)] = "the weather file";
    } catch (const std::exception&) {
    }
  }
  for (const auto& [file, what] : files)
    parts.push_back({what + " " + file, file, FileSha256(fs::path(context.data_folder) / file)});
  return MakeFingerprint(std::move(parts));
}

BatchFingerprint RehashFiles(const BatchFingerprint& was, const fs::path& data_folder) {
  std::vector<FingerprintPart> parts = was.parts;
  for (FingerprintPart& part : parts)
    if (!part.file.empty()) part.sha256 = FileSha256(data_folder / part.file);
  return MakeFingerprint(std::move(parts));
}

Engine FingerprintEngine(const BatchFingerprint& fingerprint) {
  for (const FingerprintPart& part : fingerprint.parts)
    if (part.what == kEnginePart) return ParseEngine(part.sha256).value_or(Engine::kOffice);
  return Engine::kOffice;
}

std::string FingerprintChanges(const BatchFingerprint& was, const BatchFingerprint& now) {
  std::string changes;
  auto add = [&](const std::string& text) { changes += (changes.empty() ? "" : "; ") + text; };
  Engine engine_was = FingerprintEngine(was), engine_now = FingerprintEngine(now);
  if (engine_was != engine_now)
    add("the one was computed by " + std::string(EngineDescription(engine_was)) +
        ", the other by " + std::string(EngineDescription(engine_now)));
  std::map<std::string, const FingerprintPart*> before;
  for (const FingerprintPart& part : was.parts)
    if (part.what != kEnginePart) before[part.what] = &part;
  for (const FingerprintPart& part : now.parts) {
    if (part.what == kEnginePart) continue;
    auto it = before.find(part.what);
    if (it == before.end()) {
      add(part.what + " is new to the batch");
      continue;
    }
    if (it->second->sha256 != part.sha256)
      add(part.what + (part.sha256 == "missing"          ? " is missing now"
                       : it->second->sha256 == "missing" ? " was missing then"
                                                         : " changed"));
    before.erase(it);
  }
  for (const auto& [what, part] : before) add(what + " is no longer read by the batch");
  if (changes.empty() && !(was == now)) changes = "the batch's fingerprint differs";
  return changes;
}

}  // namespace corvatel
