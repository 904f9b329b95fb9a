#include "batch/batch_checkpoint.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "io/replace_file.h"
#include "run/cell_reading.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr char kFormat[] = "corvatel batch part 1";

json CellJson(const host::CellValue& cell) {
  if (cell.is_number()) return cell.number();
  if (cell.is_text()) return cell.text();
  return nullptr;
}

host::CellValue CellFromJson(const json& value) {
  if (value.is_null()) return {};
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  throw std::runtime_error("a result field is neither empty, a number nor a text");
}

}  // namespace

void WriteShardFile(const fs::path& path, const ShardFile& file) {
  json parts = json::array();
  for (const FingerprintPart& part : file.fingerprint.parts)
    parts.push_back({{"what", part.what}, {"file", part.file}, {"sha256", part.sha256}});
  json rows = json::array();
  for (const ShardRow& row : file.rows) {
    json fields = json::array();
    for (const host::CellValue& cell : row.fields) fields.push_back(CellJson(cell));
    rows.push_back({{"position", row.position},
                    {"sheet_row", row.sheet_row},
                    {"without_results", row.without_results},
                    {"fields", std::move(fields)},
                    {"technology", row.technology},
                    {"record", row.record}});
  }
  json document = {{"format", kFormat},
                   {"part", file.shard.index},
                   {"parts", file.shard.count},
                   {"runs", file.runs},
                   {"first", file.range.begin},
                   {"end", file.range.end},
                   {"date", file.TimeOut},
                   {"fingerprint", {{"digest", file.fingerprint.digest}, {"parts", parts}}},
                   {"rows", std::move(rows)}};
  // Numbers are written with as many digits as bring them back exactly.
  std::string text = document.dump(1);
  FileReplacement replacement(path, "the batch part file");
  {
    std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
    out << text << "\n";
    out.flush();
    if (!out) throw replacement.Fail("the file could not be written (is the disk full?)");
  }
  replacement.Commit();
}

ShardFile ReadShardFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the batch part file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  ShardFile file;
  try {
    json document = json::parse(text.str());
    if (document.at("format") != kFormat)
      throw std::runtime_error("it is not a batch part file of this program");
    file.shard = {document.at("part").get<int>(), document.at("parts").get<int>()};
    file.runs = document.at("runs").get<size_t>();
    file.range = {document.at("first").get<size_t>(), document.at("end").get<size_t>()};
    file.TimeOut = document.at("date").get<std::string>();
    std::vector<FingerprintPart> parts;
    for (const json& part : document.at("fingerprint").at("parts"))
      parts.push_back({part.at("what").get<std::string>(), part.at("file").get<std::string>(),
                       part.at("sha256").get<std::string>()});
    file.fingerprint = MakeFingerprint(std::move(parts));
    if (file.fingerprint.digest != document.at("fingerprint").at("digest").get<std::string>())
      throw std::runtime_error("its fingerprint does not match the files it lists");
    if (file.shard.index < 1 || file.shard.index > file.shard.count ||
        file.range.begin > file.range.end || file.range.end > file.runs)
      throw std::runtime_error("its part and runs do not fit together");
    size_t next = file.range.begin;
    for (const json& row : document.at("rows")) {
      ShardRow read;
      read.position = row.at("position").get<size_t>();
      read.sheet_row = row.at("sheet_row").get<int>();
      read.without_results = row.at("without_results").get<bool>();
      const json& fields = row.at("fields");
      if (fields.size() != kBatchFieldCount)
        throw std::runtime_error("a row holds " + std::to_string(fields.size()) + " fields, not " +
                                 std::to_string(kBatchFieldCount));
      for (size_t f = 0; f < kBatchFieldCount; ++f) read.fields[f] = CellFromJson(fields[f]);
      // Files written before technologies and records were kept have neither.
      if (row.contains("technology")) read.technology = row.at("technology").get<std::string>();
      if (row.contains("record")) read.record = row.at("record");
      if (read.position < next || read.position >= file.range.end)
        throw std::runtime_error("its rows are not in the order of its runs");
      next = read.position + 1;
      file.rows.push_back(std::move(read));
    }
  } catch (const json::exception& e) {
    throw std::runtime_error("the batch part file " + path.string() + " is damaged: " + e.what());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("the batch part file " + path.string() + " is damaged: " + e.what());
  }
  return file;
}

std::vector<fs::path> ShardFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.rfind("Batch_shard_", 0) == 0 && name.size() > 5 &&
        name.compare(name.size() - 5, 5, ".json") == 0 && name.find("_of_") != std::string::npos)
      files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

ShardCheckpoint::ShardCheckpoint(const fs::path& output_folder, ShardFile file, bool resume,
                                 std::ostream& out)
    : path_(output_folder / ShardFileName(file.shard)), writer_(path_), file_(std::move(file)) {
  const ShardSpec shard = file_.shard;
  const ShardRange range = file_.range;
  std::string name = "part " + std::to_string(shard.index) + " of " + std::to_string(shard.count);
  std::error_code error;
  bool exists = fs::exists(path_, error);
  if (resume && exists) {
    ShardFile earlier = ReadShardFile(path_);
    if (!(earlier.fingerprint == file_.fingerprint))
      throw InputError("the checkpoint " + path_.string() + " of " + name + " cannot be resumed: " +
                       FingerprintChanges(earlier.fingerprint, file_.fingerprint) +
                       " since it was written; run without --resume to start the part afresh");
    if (earlier.shard.index != shard.index || earlier.shard.count != shard.count ||
        earlier.range.begin != range.begin || earlier.range.end != range.end)
      throw InputError("the checkpoint " + path_.string() +
                       " holds another part of the batch than its name says; remove it or run "
                       "without --resume");
    file_.TimeOut = earlier.TimeOut;
    file_.rows = earlier.rows;
    out << "Resuming " << name << ": " << file_.rows.size() << " of " << range.size()
        << " runs kept from " << path_.string() << std::endl;
  } else if (resume) {
    out << "No checkpoint of " << name << " to resume (" << path_.string() << "); all its "
        << range.size() << " runs are evaluated" << std::endl;
  } else if (exists) {
    std::string finished;
    try {
      ShardFile earlier = ReadShardFile(path_);
      finished = " (" + std::to_string(earlier.rows.size()) + " of " +
                 std::to_string(earlier.range.size()) + " runs finished)";
    } catch (const std::exception&) {
    }
    out << "Starting " << name << " afresh: the earlier checkpoint " << path_.string() << finished
        << " is replaced" << std::endl;
  }
  WriteShardFile(path_, file_);
}

void ShardCheckpoint::Add(const ShardRow& finished) {
  // Rows kept from an earlier file may lie after it.
  auto at = std::upper_bound(file_.rows.begin(), file_.rows.end(), finished.position,
                             [](size_t p, const ShardRow& other) { return p < other.position; });
  file_.rows.insert(at, finished);
  WriteShardFile(path_, file_);
}

std::string ShardCheckpoint::Salvage() const {
  return "; the result rows of the " + std::to_string(file_.rows.size()) + " of " +
         std::to_string(file_.range.size()) + " runs of part " + std::to_string(file_.shard.index) +
         " of " + std::to_string(file_.shard.count) + " finished so far are kept in " +
         path_.string() + "; run the part again with --resume to continue it";
}

}  // namespace corvatel
