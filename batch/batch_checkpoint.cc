#include "batch/batch_checkpoint.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "io/replace_file.h"
#include "run/cell_reading.h"

namespace corvatel {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

// The file is a journal: its first line the part's place, date stamp and fingerprint, then one
// line a finished run, in the order the runs finished.
constexpr char kFormat[] = "corvatel batch part 2";
// Files written before they grew by appending are one document with the rows in it, written
// whole after every run; they are still read, and a resume writes them again as a journal.
constexpr char kEarlierFormat[] = "corvatel batch part 1";
constexpr char kWhat[] = "the batch part file";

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

// A row's line. Numbers are written with as many digits as bring them back exactly; a text's
// line breaks are escaped, so that the line is one.
std::string RowLine(const ShardRow& row) {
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
  return value.dump() + "\n";
}

std::string HeaderLine(const ShardFile& file) {
  json parts = json::array();
  for (const FingerprintPart& part : file.fingerprint.parts)
    parts.push_back({{"what", part.what}, {"file", part.file}, {"sha256", part.sha256}});
  json header = {{"format", kFormat},
                 {"part", file.shard.index},
                 {"parts", file.shard.count},
                 {"runs", file.runs},
                 {"first", file.range.begin},
                 {"end", file.range.end},
                 {"date", file.TimeOut},
                 {"fingerprint", {{"digest", file.fingerprint.digest}, {"parts", parts}}}};
  return header.dump() + "\n";
}

// The part's place, date stamp and fingerprint from the header (or the earlier document).
void ReadHeader(const json& header, ShardFile& file) {
  file.shard = {header.at("part").get<int>(), header.at("parts").get<int>()};
  file.runs = header.at("runs").get<size_t>();
  file.range = {header.at("first").get<size_t>(), header.at("end").get<size_t>()};
  file.TimeOut = header.at("date").get<std::string>();
  std::vector<FingerprintPart> parts;
  for (const json& part : header.at("fingerprint").at("parts"))
    parts.push_back({part.at("what").get<std::string>(), part.at("file").get<std::string>(),
                     part.at("sha256").get<std::string>()});
  file.fingerprint = MakeFingerprint(std::move(parts));
  if (file.fingerprint.digest != header.at("fingerprint").at("digest").get<std::string>())
    throw std::runtime_error("its fingerprint does not match the files it lists");
  if (file.shard.index < 1 || file.shard.index > file.shard.count ||
      file.range.begin > file.range.end || file.range.end > file.runs)
    throw std::runtime_error("its part and runs do not fit together");
}

ShardRow ReadRow(const json& row) {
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
  // Files written before each run's inputs were kept lack them.
  if (row.contains("inputs"))
    for (const auto& [header, cell] : row.at("inputs").items())
      read.inputs.emplace_back(header, InputFromJson(cell));
  return read;
}

// A part file as read, with what a resume needs to know to append to it.
struct ReadPart {
  ShardFile file;
  bool earlier_format = false;
  size_t intact_bytes = 0;  // the file up to the end of its last whole line
  bool torn = false;        // its last line was cut off as it was written, and is dropped
};

void ReadEarlierDocument(const std::string& text, ReadPart& read) {
  json document = json::parse(text);
  if (document.at("format") != kEarlierFormat)
    throw std::runtime_error("it is not a batch part file of this program");
  ReadHeader(document, read.file);
  size_t next = read.file.range.begin;
  for (const json& row : document.at("rows")) {
    read.file.rows.push_back(ReadRow(row));
    size_t position = read.file.rows.back().position;
    if (position < next || position >= read.file.range.end)
      throw std::runtime_error("its rows are not in the order of its runs");
    next = position + 1;
  }
  read.earlier_format = true;
  read.intact_bytes = text.size();
}

// Throws json::exception or std::runtime_error saying what is wrong, without the file's name.
ReadPart ReadPartText(const std::string& text) {
  ReadPart read;
  size_t end = text.find('\n');
  std::string_view first(text.data(), end == std::string::npos ? text.size() : end);
  json header = json::parse(first, nullptr, false);
  if (header.is_discarded() || !header.is_object() || !header.contains("format") ||
      header.at("format") != kFormat) {
    ReadEarlierDocument(text, read);
    return read;
  }
  if (end == std::string::npos) throw std::runtime_error("its first line is not complete");
  ReadHeader(header, read.file);
  read.intact_bytes = end + 1;
  std::vector<ShardRow>& rows = read.file.rows;
  std::vector<size_t> line_of;  // each row's line, from 1
  size_t line = 1;
  for (size_t begin = end + 1; begin < text.size(); begin = end + 1) {
    ++line;
    end = text.find('\n', begin);
    std::string_view row_text(text.data() + begin,
                              (end == std::string::npos ? text.size() : end) - begin);
    json row = json::parse(row_text, nullptr, false);
    // A crash while a run's line was appended leaves it cut off: the run is lost, not the file.
    bool last = end == std::string::npos || end + 1 == text.size();
    if (last && (end == std::string::npos || row.is_discarded())) {
      read.torn = true;
      break;
    }
    try {
      if (row.is_discarded()) row = json::parse(row_text);  // for the parser's account of it
      rows.push_back(ReadRow(row));
    } catch (const std::exception& e) {
      throw std::runtime_error("its line " + std::to_string(line) +
                               " is not a finished run's row (" + e.what() + ")");
    }
    const size_t position = rows.back().position;
    if (position < read.file.range.begin || position >= read.file.range.end)
      throw std::runtime_error("its line " + std::to_string(line) + " holds run " +
                               std::to_string(position + 1) +
                               " of the batch's serial order, which is not among the part's");
    line_of.push_back(line);
    read.intact_bytes = end + 1;
  }
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return rows[a].position < rows[b].position; });
  std::vector<ShardRow> sorted;
  sorted.reserve(rows.size());
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && rows[order[i]].position == rows[order[i - 1]].position)
      throw std::runtime_error("its lines " + std::to_string(line_of[order[i - 1]]) + " and " +
                               std::to_string(line_of[order[i]]) + " hold the same run");
    sorted.push_back(std::move(rows[order[i]]));
  }
  rows = std::move(sorted);
  return read;
}

ReadPart ReadPartFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the batch part file " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  try {
    return ReadPartText(text.str());
  } catch (const json::exception& e) {
    throw std::runtime_error("the batch part file " + path.string() + " is damaged: " + e.what());
  } catch (const std::runtime_error& e) {
    throw std::runtime_error("the batch part file " + path.string() + " is damaged: " + e.what());
  }
}

}  // namespace

void WriteShardFile(const fs::path& path, const ShardFile& file) {
  FileReplacement replacement(path, kWhat);
  {
    std::ofstream out(replacement.temporary(), std::ios::binary | std::ios::trunc);
    out << HeaderLine(file);
    for (const ShardRow& row : file.rows) out << RowLine(row);
    out.flush();
    if (!out) throw replacement.Fail("the file could not be written (is the disk full?)");
  }
  replacement.Commit();
}

ShardFile ReadShardFile(const fs::path& path) { return ReadPartFile(path).file; }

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
  bool write_whole = true;
  if (resume && exists) {
    ReadPart earlier = ReadPartFile(path_);
    if (!(earlier.file.fingerprint == file_.fingerprint))
      throw InputError("the checkpoint " + path_.string() + " of " + name + " cannot be resumed: " +
                       FingerprintChanges(earlier.file.fingerprint, file_.fingerprint) +
                       " since it was written; run without --resume to start the part afresh");
    if (earlier.file.shard.index != shard.index || earlier.file.shard.count != shard.count ||
        earlier.file.range.begin != range.begin || earlier.file.range.end != range.end)
      throw InputError("the checkpoint " + path_.string() +
                       " holds another part of the batch than its name says; remove it or run "
                       "without --resume");
    file_.TimeOut = earlier.file.TimeOut;
    file_.rows = std::move(earlier.file.rows);
    out << "Resuming " << name << ": " << file_.rows.size() << " of " << range.size()
        << " runs kept from " << path_.string() << std::endl;
    if (earlier.torn)
      out << "The last line of " << path_.string()
          << " was cut off as it was written (the part ended while writing it): the run it "
             "held is evaluated again"
          << std::endl;
    // A journal grows from where its last whole line ends; an earlier file is written again
    // once, as a journal.
    write_whole = earlier.earlier_format;
    if (!write_whole && earlier.torn) {
      fs::resize_file(path_, earlier.intact_bytes, error);
      if (error)
        throw std::runtime_error("cannot write the batch part file " + path_.string() + ": " +
                                 FileSystemReason(error.value(), path_.parent_path()));
    }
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
  if (write_whole) WriteShardFile(path_, file_);
  journal_.emplace(path_, kWhat);
}

void ShardCheckpoint::Add(const ShardRow& finished) {
  journal_->Append(RowLine(finished));
  // Rows kept from an earlier file may lie after it.
  auto at = std::upper_bound(file_.rows.begin(), file_.rows.end(), finished.position,
                             [](size_t p, const ShardRow& other) { return p < other.position; });
  file_.rows.insert(at, finished);
}

std::string ShardCheckpoint::Salvage() const {
  return "; the result rows of the " + std::to_string(file_.rows.size()) + " of " +
         std::to_string(file_.range.size()) + " runs of part " + std::to_string(file_.shard.index) +
         " of " + std::to_string(file_.shard.count) + " finished so far are kept in " +
         path_.string() + "; run the part again with --resume to continue it";
}

}  // namespace corvatel
