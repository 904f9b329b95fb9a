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

json CellJson(const cells::Value& cell) {
  if (cell.is_number()) return cell.number();
  if (cell.is_text()) return cell.text();
  return nullptr;
}

// An input cell: a boolean and an error value too, which no result field holds.
json InputJson(const cells::Value& cell) {
  if (cell.is_boolean()) return cell.boolean();
  if (cell.is_error()) return {{"error", std::string(cells::ErrorText(cell.error()))}};
  return CellJson(cell);
}

cells::Value InputFromJson(const json& value) {
  if (value.is_boolean()) return cells::Value::Boolean(value.get<bool>());
  if (value.is_object()) {
    if (auto error = cells::ErrorFromText(value.at("error").get<std::string>())) return *error;
    throw std::runtime_error("an input cell holds an unknown error value");
  }
  if (value.is_null()) return {};
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  throw std::runtime_error("an input cell is neither empty, a number, a text, a boolean nor an error");
}

cells::Value CellFromJson(const json& value) {
  if (value.is_null()) return {};
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return value.get<std::string>();
  throw std::runtime_error("a result field is neither empty, a number nor a text");
}

// A row as the file holds it: the row's JSON as dump(1) lays it out two levels deep, where a
// row stands in the file.
std::string ShardRowText(const ShardRow& row) {
  json fields = json::array();
  for (const cells::Value& cell : row.fields) fields.push_back(CellJson(cell));
  json value = {{"position", row.position},
                {"sheet_row", row.sheet_row},
                {"without_results", row.without_results},
                {"fields", std::move(fields)},
                {"technology", row.technology},
                {"record", row.record}};
  json inputs = json::object();
  for (const auto& [header, cell] : row.inputs) inputs[header] = InputJson(cell);
  value["inputs"] = std::move(inputs);
  // Numbers are written with as many digits as bring them back exactly.
  std::string text = value.dump(1);
  std::string placed = "  ";
  placed.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    placed += c;
    if (c == '\n') placed += "  ";
  }
  return placed;
}

// Writes the file from its rows' texts, as WriteShardFile writes it: the whole document laid
// out by dump(1), the rows written as they were laid out when each was added, so that a part
// of 1,999 runs is not laid out again row by row after every run.
void WriteShardText(const fs::path& path, const ShardFile& file,
                    const std::vector<std::string>& row_texts) {
  json parts = json::array();
  for (const FingerprintPart& part : file.fingerprint.parts)
    parts.push_back({{"what", part.what}, {"file", part.file}, {"sha256", part.sha256}});
  json document = {{"format", kFormat},
                   {"part", file.shard.index},
                   {"parts", file.shard.count},
                   {"runs", file.runs},
                   {"first", file.range.begin},
                   {"end", file.range.end},
                   {"date", file.TimeOut},
                   {"fingerprint", {{"digest", file.fingerprint.digest}, {"parts", parts}}},
                   {"rows", json::array()}};
  // The rows are the document's last member: its text ends in "[]\n}".
  std::string head = document.dump(1);
  const std::string empty_rows = "[]\n}";
  if (head.size() < empty_rows.size() ||
      head.compare(head.size() - empty_rows.size(), empty_rows.size(), empty_rows) != 0)
    throw std::logic_error("the batch part file's rows are not its last member");
  head.resize(head.size() - empty_rows.size());
  FileReplacement replacement(path, "the batch part file");
  {
    std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
    out << head;
    if (row_texts.empty()) {
      out << "[]";
    } else {
      out << "[\n";
      for (size_t i = 0; i < row_texts.size(); ++i) out << (i ? ",\n" : "") << row_texts[i];
      out << "\n ]";
    }
    out << "\n}\n";
    out.flush();
    if (!out) throw replacement.Fail("the file could not be written (is the disk full?)");
  }
  replacement.Commit();
}

}  // namespace

void WriteShardFile(const fs::path& path, const ShardFile& file) {
  std::vector<std::string> row_texts;
  row_texts.reserve(file.rows.size());
  for (const ShardRow& row : file.rows) row_texts.push_back(ShardRowText(row));
  WriteShardText(path, file, row_texts);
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
      if (row.contains("inputs"))
        for (const auto& [header, cell] : row.at("inputs").items())
          read.inputs.emplace_back(header, InputFromJson(cell));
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
  for (const ShardRow& row : file_.rows) row_texts_.push_back(ShardRowText(row));
  WriteShardText(path_, file_, row_texts_);
}

void ShardCheckpoint::Add(const ShardRow& finished) {
  // Rows kept from an earlier file may lie after it.
  auto at = std::upper_bound(file_.rows.begin(), file_.rows.end(), finished.position,
                             [](size_t p, const ShardRow& other) { return p < other.position; });
  row_texts_.insert(row_texts_.begin() + (at - file_.rows.begin()), ShardRowText(finished));
  file_.rows.insert(at, finished);
  WriteShardText(path_, file_, row_texts_);
}

std::string ShardCheckpoint::Salvage() const {
  return "; the result rows of the " + std::to_string(file_.rows.size()) + " of " +
         std::to_string(file_.range.size()) + " runs of part " + std::to_string(file_.shard.index) +
         " of " + std::to_string(file_.shard.count) + " finished so far are kept in " +
         path_.string() + "; run the part again with --resume to continue it";
}

}  // namespace corvatel
